#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#include "data/reader/Extensions.h"
#include "data/spectra/IScanAveragePlus.h"
#include "tests/capi/CapiFixture.h"
#include "tests/support/ExampleRawFile.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::Business::Device;
using Corvane::Mirevo::NativeApi;

using HandleTableTest = CapiTest;

TEST_F(HandleTableTest, HandlesGrowByOneAndAreNeverReused) {
  const int first = Open(MakeFile());
  const int second = Open(MakeFile());
  ASSERT_GT(first, 0);
  EXPECT_EQ(second, first + 1);
  close_raw_file(first);
  EXPECT_EQ(Open(MakeFile()), second + 1);
  EXPECT_EQ(is_open(first), 0);
}

TEST_F(HandleTableTest, OpeningAFileRegistersTheAveragerForTheDataLayer) {
  const int handle = Open(MakeFile());
  auto state = NativeApi::Find(handle);
  ASSERT_NE(state, nullptr);
  EXPECT_NE(Corvane::Data::Extensions::CreateScanAverager(state->RawFile), nullptr);
}

TEST_F(HandleTableTest, MissingPathsGiveMinusOne) {
  EXPECT_EQ(StderrOf([] { EXPECT_EQ(open_raw_file(nullptr), -1); }), "");
  EXPECT_EQ(StderrOf([] { EXPECT_EQ(open_raw_file(""), -1); }), "");
  EXPECT_EQ(StderrOf([] { EXPECT_EQ(open_raw_file("   "), -1); }),
            ExceptionLine("OpenRawFile", "File path is empty or null!"));
}

TEST_F(HandleTableTest, AFileThatCannotBeReadStillGetsAHandle) {
  const int handle = open_raw_file(kUnreadablePath);
  handles_.push_back(handle);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(is_open(handle), 0);
  EXPECT_EQ(is_error(handle), 1);
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_first_scan(handle), -1); }),
            ExceptionLine("get_first_scan", "No open raw file."));
  EXPECT_EQ(get_instrument_method_count(handle), 0);
}

TEST_F(HandleTableTest, AFactoryThatGivesNoReaderFailsTheOpenWithoutALine) {
  EXPECT_EQ(StderrOf([] { EXPECT_EQ(open_raw_file(kNoReaderPath), -1); }), "");
}

// The loader itself, on files written by the fixture builders.
TEST_F(HandleTableTest, TheLoaderReportsHowAFileOpened) {
  NativeApi::SetReaderFactory(nullptr);
  const ExampleRawFile example(8);
  const TempFile good(example.Build());
  const TempFile wrongChecksum(example.Build(false));
  const std::string missing = TempFile::MissingPath();
  struct Case {
    const char* what;
    std::string path;
    int open, error, instruments, lastScan;
  } const cases[] = {
      {"a whole file", good.Path(), 1, 0, 2, 8},
      // The loader builds no devices for a file whose checksum is wrong, so none is selected;
      // the controller table still counts them.
      {"a wrong checksum", wrongChecksum.Path(), 1, 1, 2, -1},
      {"a missing file", missing, 0, 1, -1, -1},
  };
  for (const Case& c : cases) {
    const int handle = open_raw_file(c.path.c_str());
    handles_.push_back(handle);
    ASSERT_GT(handle, 0) << c.what;
    EXPECT_EQ(is_open(handle), c.open) << c.what;
    EXPECT_EQ(is_error(handle), c.error) << c.what;
    StderrOf([&] {
      EXPECT_EQ(get_instrument_count(handle), c.instruments) << c.what;
      EXPECT_EQ(get_last_scan(handle), c.lastScan) << c.what;
    });
  }
  EXPECT_EQ(StderrOf([] { EXPECT_EQ(open_raw_file(" "), -1); }),
            ExceptionLine("OpenRawFile", "File path is empty or null!"));
}

TEST_F(HandleTableTest, OpeningSelectsTheFirstMsElseTheFirstUvDevice) {
  auto uvOnly = MakeFile();
  uvOnly->Devices[0].Type = Device::UV;
  const int uv = Open(uvOnly);
  EXPECT_EQ(get_last_scan(uv), 6);
  EXPECT_EQ(has_ms_data(uv), 0);
  EXPECT_EQ(get_instrument_count_of_type(uv, 3), 1);

  auto none = MakeFile();
  none->Devices[0].Type = Device::Analog;
  const int handle = Open(none);
  EXPECT_EQ(is_open(handle), 1);
  EXPECT_EQ(get_instrument_count(handle), 1);
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_first_scan(handle), -1); }), ExceptionLine("get_first_scan", "RunHeader"));
  char buffer[16] = "untouched";
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_instrument_model(handle, buffer, 16), -1); }),
            ExceptionLine("GetInstrumentModel", "GetInstrumentData"));
  EXPECT_STREQ(buffer, "untouched");
}

TEST_F(HandleTableTest, OpeningCachesTheSampleAndMethodValues) {
  const int handle = Open(MakeFile());
  auto state = NativeApi::Find(handle);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->CachedMethodCount, 2);
  EXPECT_EQ(state->CachedSampleType, 2);
  EXPECT_EQ(state->CachedSampleRow, 7);
  EXPECT_DOUBLE_EQ(state->CachedSampleDilution, 2.5);
  EXPECT_EQ(get_instrument_method_count(handle), 2);

  // A file without a sample row still opens; its cached values are 0.
  auto bare = MakeFile();
  bare->SampleInformation = nullptr;
  auto bareState = NativeApi::Find(Open(bare));
  ASSERT_TRUE(bareState);
  EXPECT_EQ(bareState->CachedSampleRow, 0);
  EXPECT_EQ(bareState->CachedMethodCount, 2);
}

TEST_F(HandleTableTest, SelectInstrumentReportsAndKeepsThePreviousSelection) {
  const int handle = Open(MakeFile());
  EXPECT_EQ(StderrOf([&] { select_instrument(handle, 0, 0); }),
            ExceptionLine("SelectInstrument (ignored)", "Instrument index must be >= 1"));
  EXPECT_EQ(StderrOf([&] { select_instrument(handle, 3, 1); }),
            ExceptionLine("SelectInstrument (ignored)", "Instrument index not available for requested device"));
  EXPECT_EQ(get_last_scan(handle), 6);
  EXPECT_EQ(StderrOf([&] { select_instrument(handle, 0, 1); }), "");
  EXPECT_EQ(StderrOf([] { select_instrument(kBadHandle, 0, 1); }), BadHandleLine("SelectInstrument"));
}

TEST_F(HandleTableTest, ClosingIsQuietAndIdempotent) {
  const int handle = Open(MakeFile());
  EXPECT_EQ(StderrOf([&] {
              close_raw_file(handle);
              close_raw_file(handle);
              close_raw_file(kBadHandle);
            }),
            "");
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(is_error(handle), 1); }), BadHandleLine("IsError"));
}

TEST_F(HandleTableTest, ACallInProgressKeepsItsReaderAfterClose) {
  auto file = MakeFile();
  const int handle = Open(file);
  auto state = NativeApi::Find(handle);
  ASSERT_TRUE(state);
  close_raw_file(handle);
  // The table let go; the holder still reads, and the reader is disposed when it lets go.
  EXPECT_EQ(state->RawFile->RunHeader()->LastSpectrum(), 6);
  auto reader = state->RawFile;
  state.reset();
  EXPECT_FALSE(reader->IsOpen());
}

TEST_F(HandleTableTest, CallsRacingACloseSeeTheFileOrAnUnknownHandle) {
  const int shared = Open(MakeFile());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        if (t == 0) {
          close_raw_file(shared);
        } else {
          const int last = get_last_scan(shared);
          EXPECT_TRUE(last == 6 || last == -1);
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(get_last_scan(shared), -1);
}

// A reader whose time look-up waits, once armed, until the test lets it go.
class WaitingReader : public InMemoryRawData {
 public:
  using InMemoryRawData::InMemoryRawData;
  double RetentionTimeFromScanNumber(std::int32_t scanNumber) override {
    if (armed.exchange(false)) {
      inside.count_down();
      release.wait();
    }
    return InMemoryRawData::RetentionTimeFromScanNumber(scanNumber);
  }
  std::atomic<bool> armed{false};
  std::latch inside{1};
  std::latch release{1};
};

// A thread that called on a handle before holds it on its next call without the table; a close
// in the middle of that call leaves the reader to the call, which lets it go when it returns.
TEST_F(HandleTableTest, ACloseDuringARepeatedCallLeavesTheReaderToThatCall) {
  std::shared_ptr<WaitingReader> reader;
  NativeApi::SetReaderFactory([&](const std::string&) -> std::shared_ptr<Corvane::Data::Interfaces::IRawDataPlus> {
    reader = std::make_shared<WaitingReader>(MakeFile());
    return reader;
  });
  const int handle = open_raw_file("/data/waiting.raw");
  ASSERT_GT(handle, 0);
  const std::weak_ptr<WaitingReader> watched = reader;
  WaitingReader* const waiting = reader.get();
  reader.reset();
  double first = 0.0, second = 0.0;
  std::thread caller([&] {
    first = get_scan_rt(handle, 2);
    waiting->armed = true;
    second = get_scan_rt(handle, 3);
  });
  waiting->inside.wait();
  close_raw_file(handle);
  ASSERT_FALSE(watched.expired());
  EXPECT_TRUE(watched.lock()->IsOpen());
  waiting->release.count_down();
  caller.join();
  EXPECT_DOUBLE_EQ(first, 1.1);
  EXPECT_DOUBLE_EQ(second, 1.2);
  EXPECT_TRUE(watched.expired());
  EXPECT_EQ(StderrOf([&] { EXPECT_EQ(get_scan_rt(handle, 2), -1.0); }), BadHandleLine("GetScanRT"));
}

// Threads that keep calling on several handles while they are closed one by one: each call
// sees its file or an unknown handle, and once the threads are done no closed state is left
// behind by what a thread remembers of its last handle.
TEST_F(HandleTableTest, ClosedStatesAreLetGoWhileOtherThreadsKeepCalling) {
  std::vector<int> handles;
  std::vector<std::weak_ptr<Corvane::Mirevo::FileState>> states;
  for (int k = 0; k < 4; ++k) {
    handles.push_back(Open(MakeFile()));
    states.push_back(NativeApi::Find(handles.back()));
  }
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; !stop; ++i) {
        const int handle = handles[static_cast<std::size_t>((t + i / 7) % 4)];
        const int last = get_last_scan(handle);
        EXPECT_TRUE(last == 6 || last == -1);
        const double time = get_scan_rt(handle, 1);
        EXPECT_TRUE(time == 1.0 || time == -1.0);
      }
    });
  }
  StderrOf([&] {
    for (const int handle : handles) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      close_raw_file(handle);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    for (auto& thread : threads) thread.join();
  });
  for (const auto& state : states) EXPECT_TRUE(state.expired());
}

// A thread-local that a thread makes before its first call on the library, so that it is
// destroyed after the thread has given its slot back; its destructor still calls.
struct LateCaller {
  int handle = 0;
  double* seen = nullptr;
  ~LateCaller() {
    if (seen != nullptr) *seen = get_scan_rt(handle, 2);
  }
};
thread_local LateCaller lateCaller;

// A call made while the thread's own thread-locals are being destroyed reads its file through
// the table; the state is let go at close as ever, and threads after it call as before.
TEST_F(HandleTableTest, ACallFromALateThreadLocalDestructorStillFindsItsFile) {
  const int handle = Open(MakeFile());
  const std::weak_ptr<Corvane::Mirevo::FileState> watched = NativeApi::Find(handle);
  double during = 0.0, atExit = 0.0;
  std::thread first([&] {
    lateCaller.handle = handle;
    lateCaller.seen = &atExit;
    during = get_scan_rt(handle, 2);
    during += get_scan_rt(handle, 2);
  });
  first.join();
  EXPECT_DOUBLE_EQ(during, 2.2);
  EXPECT_DOUBLE_EQ(atExit, 1.1);
  double next = 0.0;
  std::thread second([&] {
    next = get_scan_rt(handle, 3);
    next += get_scan_rt(handle, 3);
  });
  second.join();
  EXPECT_DOUBLE_EQ(next, 2.4);
  close_raw_file(handle);
  EXPECT_TRUE(watched.expired());
}

}  // namespace
}  // namespace VelmorPexton::Testing
