#include <thread>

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

}  // namespace
}  // namespace VelmorPexton::Testing
