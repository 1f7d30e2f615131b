// Reading a raw file while another process acquires it: the reader opens the file in
// acquisition, refreshes to see each scan the writer publishes, keeps what it has when the
// writer dies or announces more than it wrote, and reads the finished file afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <any>
#include <array>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "base/Exceptions.h"
#include "data/spectra/CentroidStream.h"
#include "data/reader/Device.h"
#include "devices/access/threads/ThreadManager.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/support/AcquisitionWriter.h"
#include "tests/support/MsRawFileFixture.h"
#include "tests/support/ReadWhileWriting.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::Business::Device;
using Corvane::Mirevo::Readers::RawFileAccess;

// A writer process driven step by step: it runs one step when told and reports when done,
// so that the reader checks exactly what has been published.
class WriterProcess {
 public:
  // `steps[i]` runs on the i-th Step(); the child then waits for the next or for its end.
  WriterProcess(AcquisitionWriter& writer, std::vector<std::function<void(AcquisitionWriter&)>> steps) {
    if (::pipe(toChild_) != 0 || ::pipe(toParent_) != 0) throw std::runtime_error("pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild_[1]);
      ::close(toParent_[0]);
      int code = 0;
      try {
        for (auto& step : steps) {
          char go = 0;
          if (::read(toChild_[0], &go, 1) != 1) break;
          step(writer);
          const char done = 1;
          if (::write(toParent_[1], &done, 1) != 1) break;
        }
        char end = 0;
        [[maybe_unused]] const auto ignored = ::read(toChild_[0], &end, 1);
      } catch (...) {
        code = 1;
      }
      ::_exit(code);
    }
    ::close(toChild_[0]);
    ::close(toParent_[1]);
  }
  ~WriterProcess() {
    ::close(toChild_[1]);
    ::close(toParent_[0]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  // Runs the next step in the writer; false when the writer did not report it done.
  bool Step() {
    const char go = 1;
    if (::write(toChild_[1], &go, 1) != 1) return false;
    char done = 0;
    return ::read(toParent_[0], &done, 1) == 1;
  }
  // Kills the writer where it stands.
  void Kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int toChild_[2]{-1, -1};
  int toParent_[2]{-1, -1};
};

class AcquisitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_);
    // Scans 1..4 with the centroids of the three-scan device, continued.
    fixture_ = MsRawFileFixture::ThreeScans();
    auto fourth = fixture_.scans.back();
    fourth.startTime = 0.4;
    fourth.packet.Centroids = {{{153.0, 1000.0f}, {253.0, 2000.0f}}};
    fixture_.scans.push_back(fourth);
  }
  void TearDown() override {
    AcquisitionWriter(path_, folder_, fixture_).RemoveSharedMemory();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    std::filesystem::remove(path_, ignored);
  }

  std::shared_ptr<RawFileAccess> Open() const {
    auto reader = RawFileAccess::Create(path_);
    reader->SelectInstrument(Device::MS, 1);
    return reader;
  }
  // The reader shows scans 1..count with the values the writer stored.
  void ExpectScans(RawFileAccess& reader, std::int32_t count) const {
    const auto header = reader.RunHeaderEx();
    ASSERT_EQ(header->SpectraCount(), count);
    for (std::int32_t scan = 1; scan <= count; ++scan) {
      const auto& stored = fixture_.scans[static_cast<std::size_t>(scan - 1)];
      EXPECT_DOUBLE_EQ(reader.RetentionTimeFromScanNumber(scan), stored.startTime) << scan;
      const auto centroids = reader.GetCentroidStream(scan, false);
      ASSERT_EQ(centroids->Length(), 2) << scan;
      EXPECT_DOUBLE_EQ((*centroids->Masses())[1], stored.packet.Centroids[0][1].Mass) << scan;
      EXPECT_DOUBLE_EQ((*centroids->Intensities())[1], stored.packet.Centroids[0][1].Intensity) << scan;
    }
    EXPECT_THROW(reader.RetentionTimeFromScanNumber(count + 1), Corvane::Data::Exception);
  }
  // The UV detector shows scans 1..count; the reader is left on the MS device.
  static void ExpectUvScans(RawFileAccess& reader, std::int32_t count) {
    reader.SelectInstrument(Device::UV, 1);
    EXPECT_EQ(reader.RunHeaderEx()->SpectraCount(), count);
    for (std::int32_t scan = 1; scan <= count; ++scan) {
      EXPECT_DOUBLE_EQ(reader.RetentionTimeFromScanNumber(scan), 0.05 * (scan - 1)) << scan;
    }
    EXPECT_THROW(reader.RetentionTimeFromScanNumber(count + 1), Corvane::Data::Exception);
    reader.SelectInstrument(Device::MS, 1);
  }

  std::string folder_ = TempFile::MissingPath("-streams");
  std::string path_ = TempFile::MissingPath(".raw");
  MsRawFileFixture fixture_;
};

TEST_F(AcquisitionTest, RefreshShowsEveryPublishedScanAndTheFinishedFileReadsTheSame) {
  AcquisitionWriter writer(path_, folder_, fixture_);
  auto publish = [](AcquisitionWriter& w) { w.AddScan(), w.AddUvScan(), w.AddUvScan(); };
  WriterProcess process(writer, {[](AcquisitionWriter& w) { w.Start(); }, publish, publish,
                                 [](AcquisitionWriter& w) { w.AddScan(), w.AddScan(), w.AddUvScan(); },
                                 [](AcquisitionWriter& w) { w.Finish(); }});
  ASSERT_TRUE(process.Step());

  auto reader = Open();
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  EXPECT_TRUE(reader->InAcquisition());
  EXPECT_EQ(reader->InstrumentCount(), 2);
  ExpectScans(*reader, 0);
  ExpectUvScans(*reader, 0);
  // Nothing new yet: the refresh succeeds and shows the same.
  EXPECT_TRUE(reader->RefreshViewOfFile());
  ExpectScans(*reader, 0);

  const std::pair<std::int32_t, std::int32_t> published[] = {{1, 2}, {2, 4}, {4, 5}};
  for (const auto& [ms, uv] : published) {
    ASSERT_TRUE(process.Step());
    EXPECT_TRUE(reader->RefreshViewOfFile());
    reader->SelectInstrument(Device::MS, 1);
    ExpectScans(*reader, ms);
    ExpectUvScans(*reader, uv);
  }

  ASSERT_TRUE(process.Step());
  // The writer is done: there is nothing to follow any more, and what was read stays.
  EXPECT_FALSE(reader->RefreshViewOfFile());
  ExpectScans(*reader, 4);
  ExpectUvScans(*reader, 5);
  reader->Dispose();

  auto finished = Open();
  ASSERT_FALSE(finished->IsError()) << finished->FileError()->ErrorMessage();
  EXPECT_FALSE(finished->InAcquisition());
  EXPECT_EQ(finished->InstrumentCount(), 2);
  ExpectScans(*finished, 4);
  ExpectUvScans(*finished, 5);
}

TEST_F(AcquisitionTest, AScanAnnouncedBeforeItsRecordIsNotShownUntilItIsWritten) {
  AcquisitionWriter writer(path_, folder_, fixture_);
  WriterProcess process(writer, {[](AcquisitionWriter& w) { w.Start(), w.AddScan(); },
                                 [](AcquisitionWriter& w) { w.AnnounceUnwrittenScan(); },
                                 [](AcquisitionWriter& w) { w.AddScan(); }});
  ASSERT_TRUE(process.Step());
  auto reader = Open();
  ExpectScans(*reader, 1);

  ASSERT_TRUE(process.Step());
  EXPECT_FALSE(reader->RefreshViewOfFile());
  reader->SelectInstrument(Device::MS, 1);
  ExpectScans(*reader, 1);

  ASSERT_TRUE(process.Step());
  EXPECT_TRUE(reader->RefreshViewOfFile());
  reader->SelectInstrument(Device::MS, 1);
  ExpectScans(*reader, 2);
}

TEST_F(AcquisitionTest, AWriterKilledMidRunLeavesTheReaderWithWhatWasPublished) {
  for (const bool holdingMutex : {true, false}) {
    SCOPED_TRACE(holdingMutex ? "killed while writing, holding the file's mutex" : "killed between scans");
    AcquisitionWriter writer(path_, folder_, fixture_);
    WriterProcess process(writer, {[](AcquisitionWriter& w) { w.Start(), w.AddScan(); },
                                   [holdingMutex](AcquisitionWriter& w) {
                                     w.AddScan();
                                     if (holdingMutex) w.HoldFileMutex();
                                   }});
    ASSERT_TRUE(process.Step());
    auto reader = Open();
    ASSERT_TRUE(process.Step());
    process.Kill();

    // Nothing waits on the dead writer: the refresh returns with the scans it published.
    reader->RefreshViewOfFile();
    reader->SelectInstrument(Device::MS, 1);
    ExpectScans(*reader, 2);
    reader->RefreshViewOfFile();
    ExpectScans(*reader, 2);
    EXPECT_TRUE(reader->IsError());
    {
      // The reader still holds what the writer published, but no writer does: a second reader
      // is told the file was never completed, as the first was on its refresh.
      auto second = RawFileAccess::Create(path_);
      EXPECT_TRUE(second->IsError());
      EXPECT_NE(second->FileError()->ErrorMessage().find(reader->FileError()->ErrorMessage()), std::string::npos)
          << second->FileError()->ErrorMessage();
      EXPECT_EQ(second->InstrumentCount(), 0);
      second->Dispose();
    }
    reader->Dispose();

    // Opened again once nobody holds what the writer published (its names were left behind),
    // the file is one its writer never completed.
    auto reopened = RawFileAccess::Create(path_);
    EXPECT_TRUE(reopened->IsError());
    EXPECT_NE(reopened->FileError()->ErrorMessage().find(
                  "The file was being created by someone (who failed to release a mutex lock for writing the file) "
                  "and was never completed."),
              std::string::npos)
        << reopened->FileError()->ErrorMessage();
    EXPECT_EQ(reopened->InstrumentCount(), 0);
    reopened->Dispose();
    TearDown();
    SetUp();
  }
}

// ---- status log, error log, trailer extra, tune data and trailer scan events ----

using Records = AcquisitionWriter::Records;
constexpr std::array<Records, 5> kAllRecords = {Records::StatusLog, Records::ErrorLog, Records::TrailerExtra,
                                                Records::TuneData, Records::TrailerScanEvents};

// What a reader shows of the MS device's records beside its scans.
struct Shown {
  std::int32_t scans = 0;
  // The run header's status-log, error-log, trailer-extra, tune-data and trailer-event counts.
  std::vector<std::int32_t> counts;
  std::vector<float> statusTimes;
  std::vector<double> statusVoltages;
  std::vector<std::string> errors;
  // Trailer extra "Charge State:" of scans 1, 2, ... as far as they have a record.
  std::vector<std::int32_t> charges;
  std::vector<double> sprayVoltages;
  // Per trailer position, its distinct event.
  std::vector<std::int32_t> trailerEvents;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
  *os << "scans " << s.scans << ", status " << s.statusTimes.size() << ", errors " << s.errors.size()
      << ", trailer " << s.charges.size() << ", tune " << s.sprayVoltages.size() << ", events "
      << s.trailerEvents.size() << ", counts";
  for (const auto c : s.counts) *os << " " << c;
}

Shown ShownBy(RawFileAccess& reader) {
  reader.SelectInstrument(Device::MS, 1);
  Shown shown;
  const auto header = reader.RunHeaderEx();
  shown.scans = header->SpectraCount();
  shown.counts = {header->StatusLogCount(), header->ErrorLogCount(), header->TrailerExtraCount(),
                  header->TuneDataCount(), header->TrailerScanEventCount()};
  for (std::int32_t i = 0; i < reader.GetStatusLogEntriesCount(); ++i) {
    const auto entry = reader.GetStatusLogEntry(i);
    shown.statusTimes.push_back(entry->Time());
    shown.statusVoltages.push_back(std::get<double>(entry->Values().at(1)));
  }
  for (std::int32_t i = 0; i < header->ErrorLogCount(); ++i)
    shown.errors.push_back(reader.GetErrorLogItem(i)->Message());
  for (std::int32_t scan = 1; scan <= shown.scans; ++scan) {
    try {
      shown.charges.push_back(std::get<std::int32_t>(reader.GetTrailerExtraValue(scan, 0)));
    } catch (const Corvane::Data::Exception&) {
      break;
    }
  }
  for (std::int32_t i = 0; i < reader.GetTuneDataCount(); ++i) {
    shown.sprayVoltages.push_back(std::get<double>(reader.GetTuneDataValues(i).at(0)));
  }
  shown.trailerEvents = std::any_cast<std::vector<std::int32_t>>(reader.GetTrailerScanEventIndicesInfo().at(1));
  return shown;
}

class AcquisitionRecordsTest : public AcquisitionTest {
 protected:
  void SetUp() override {
    AcquisitionTest::SetUp();
    // Three scans with status, error, trailer-extra and tune records, and four trailer events
    // of which the first and the third are the same.
    fixture_ = MsRawFileFixture::WithLogs();
    for (const char* name : {"alpha", "beta", "alpha", "gamma"}) {
      auto event = fixture_.segments.at(0).at(0);
      fixture_.trailerEvents.push_back(event.Name(name));
    }
  }

  // The records published so far, as the reader should show them: `published` per kind
  // (kAllRecords order), the scans being `scans`.
  Shown Expected(std::int32_t scans, const std::array<std::int32_t, 5>& published) const {
    Shown shown;
    shown.scans = scans;
    shown.counts.assign(published.begin(), published.end());
    for (std::int32_t i = 0; i < published[0]; ++i) {
      shown.statusTimes.push_back(fixture_.statusRecords[static_cast<std::size_t>(i)].first);
      shown.statusVoltages.push_back(std::array{4.5, 4.52, 4.49}[static_cast<std::size_t>(i)]);
    }
    for (std::int32_t i = 0; i < published[1]; ++i)
      shown.errors.push_back(fixture_.errorLog[static_cast<std::size_t>(i)].second);
    for (std::int32_t k = 0; k < std::min(scans, published[2]); ++k) shown.charges.push_back(2 + k);
    for (std::int32_t i = 0; i < published[3]; ++i)
      shown.sprayVoltages.push_back(std::array{3.5, 4.25}[static_cast<std::size_t>(i)]);
    const std::int32_t distinct[] = {0, 1, 0, 2};
    shown.trailerEvents.assign(distinct, distinct + published[4]);
    return shown;
  }

  // A writer step that publishes scans up to `scans` and each kind of record up to its
  // count in `published`.
  static std::function<void(AcquisitionWriter&)> PublishUpTo(std::int32_t scans,
                                                             const std::array<std::int32_t, 5>& published) {
    return [scans, published](AcquisitionWriter& w) {
      while (w.Published() < scans) w.AddScan();
      for (std::size_t k = 0; k < kAllRecords.size(); ++k) {
        while (w.PublishedOf(kAllRecords[k]) < published[k]) w.Add(kAllRecords[k]);
      }
    };
  }
};

TEST_F(AcquisitionRecordsTest, EachRefreshShowsExactlyTheRecordsPublishedAndTheFinishedFileTheSame) {
  struct Step {
    std::int32_t scans;
    std::array<std::int32_t, 5> published;  // status, error, trailer extra, tune, trailer events
  };
  const Step steps[] = {
      {0, {1, 0, 0, 1, 0}},  // records before any scan
      {1, {1, 1, 1, 1, 2}},
      {2, {3, 1, 1, 1, 3}},  // a scan whose trailer extra is not published yet
      {3, {3, 2, 3, 2, 4}},
  };
  std::vector<std::function<void(AcquisitionWriter&)>> writerSteps = {[](AcquisitionWriter& w) { w.Start(); }};
  for (const auto& step : steps) writerSteps.push_back(PublishUpTo(step.scans, step.published));
  writerSteps.push_back([](AcquisitionWriter& w) { w.Finish(); });
  AcquisitionWriter writer(path_, folder_, fixture_);
  WriterProcess process(writer, writerSteps);
  ASSERT_TRUE(process.Step());

  auto reader = Open();
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  EXPECT_EQ(ShownBy(*reader), Expected(0, {0, 0, 0, 0, 0}));
  EXPECT_TRUE(reader->RefreshViewOfFile());
  EXPECT_EQ(ShownBy(*reader), Expected(0, {0, 0, 0, 0, 0}));
  for (const auto& step : steps) {
    ASSERT_TRUE(process.Step());
    EXPECT_TRUE(reader->RefreshViewOfFile());
    EXPECT_EQ(ShownBy(*reader), Expected(step.scans, step.published)) << step.scans;
  }
  const Shown last = ShownBy(*reader);
  ASSERT_TRUE(process.Step());
  reader->Dispose();

  auto finished = Open();
  ASSERT_FALSE(finished->IsError()) << finished->FileError()->ErrorMessage();
  EXPECT_FALSE(finished->InAcquisition());
  EXPECT_EQ(ShownBy(*finished), last);
}

// A count announced before its record, a stream gone and one shorter than its count: the
// refresh answers false and the reader keeps what it showed, scans included; once the record
// is there, it shows up.
TEST_F(AcquisitionRecordsTest, ARecordNotWhollyThereShowsNothingNew) {
  enum class Damage { Announced, Removed, Shortened };
  for (const Records kind : kAllRecords) {
    for (const Damage damage : {Damage::Announced, Damage::Removed, Damage::Shortened}) {
      SCOPED_TRACE(::testing::Message() << "kind " << static_cast<int>(kind) << ", damage "
                                        << static_cast<int>(damage));
      AcquisitionRecordsTest::TearDown();
      std::filesystem::create_directories(folder_);
      AcquisitionWriter writer(path_, folder_, fixture_);
      WriterProcess process(writer, {[kind](AcquisitionWriter& w) { w.Start(), w.AddScan(), w.Add(kind); },
                                     [kind, damage](AcquisitionWriter& w) {
                                       w.AddScan();
                                       if (damage == Damage::Announced) {
                                         w.AnnounceUnwritten(kind);
                                       } else {
                                         w.Add(kind);
                                         w.CutStream(kind, damage == Damage::Removed ? -1 : 1);
                                       }
                                     }});
      ASSERT_TRUE(process.Step());
      auto reader = Open();
      std::array<std::int32_t, 5> one{};
      one[static_cast<std::size_t>(kind)] = 1;
      const Shown before = ShownBy(*reader);
      ASSERT_EQ(before, Expected(1, one));

      ASSERT_TRUE(process.Step());
      EXPECT_FALSE(reader->RefreshViewOfFile());
      EXPECT_EQ(ShownBy(*reader), before);
      EXPECT_FALSE(reader->RefreshViewOfFile());
      EXPECT_EQ(ShownBy(*reader), before);
      reader->Dispose();
    }
  }
}

TEST_F(AcquisitionRecordsTest, AnAnnouncedRecordShowsOnceItIsWritten) {
  AcquisitionWriter writer(path_, folder_, fixture_);
  WriterProcess process(writer, {[](AcquisitionWriter& w) { w.Start(), w.AddScan(); },
                                 [](AcquisitionWriter& w) {
                                   for (const Records kind : kAllRecords) w.AnnounceUnwritten(kind);
                                 },
                                 [](AcquisitionWriter& w) {
                                   for (const Records kind : kAllRecords) w.Add(kind);
                                 }});
  ASSERT_TRUE(process.Step());
  auto reader = Open();
  ASSERT_TRUE(process.Step());
  EXPECT_FALSE(reader->RefreshViewOfFile());
  EXPECT_EQ(ShownBy(*reader), Expected(1, {0, 0, 0, 0, 0}));
  ASSERT_TRUE(process.Step());
  EXPECT_TRUE(reader->RefreshViewOfFile());
  EXPECT_EQ(ShownBy(*reader), Expected(1, {1, 1, 1, 1, 1}));
}

// The refresh at open meets a scan announced before its record: the reader holds no scan and
// no trailer event yet and says so, instead of the counts it found before it read anything.
TEST_F(AcquisitionRecordsTest, AFirstRefreshThatFailsCountsNothingRead) {
  AcquisitionWriter writer(path_, folder_, fixture_);
  WriterProcess process(writer, {[](AcquisitionWriter& w) {
                                   w.Start(), w.AddScan(), w.Add(Records::TrailerScanEvents), w.AddUvScan();
                                   w.AnnounceUnwrittenScan(), w.AnnounceUnwrittenUvScan();
                                 },
                                 [](AcquisitionWriter& w) {
                                   w.AddScan(), w.Add(Records::TrailerScanEvents), w.AddUvScan();
                                 }});
  ASSERT_TRUE(process.Step());
  auto reader = Open();
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  EXPECT_EQ(ShownBy(*reader), Expected(0, {0, 0, 0, 0, 0}));
  ExpectUvScans(*reader, 0);

  ASSERT_TRUE(process.Step());
  EXPECT_TRUE(reader->RefreshViewOfFile());
  EXPECT_EQ(ShownBy(*reader), Expected(2, {0, 0, 0, 0, 2}));
  ExpectUvScans(*reader, 2);
}

TEST_F(AcquisitionTest, SixteenThreadAccessorsReadWhileTheFileGrows) {
  constexpr std::int32_t kScans = 40;
  constexpr std::int32_t kPerStep = 5;
  const auto pattern = fixture_.scans[0];
  fixture_.scans.clear();
  for (std::int32_t i = 1; i <= kScans; ++i) {
    auto scan = pattern;
    scan.startTime = 0.1 * i;
    scan.packet.Centroids = {{{149.0 + i, 1000.0f}, {249.0 + i, 10.0f * static_cast<float>(i)}}};
    fixture_.scans.push_back(scan);
  }
  AcquisitionWriter writer(path_, folder_, fixture_);
  std::vector<std::function<void(AcquisitionWriter&)>> steps = {[](AcquisitionWriter& w) { w.Start(); }};
  for (std::int32_t k = 0; k < kScans / kPerStep; ++k) {
    steps.push_back([](AcquisitionWriter& w) {
      for (std::int32_t i = 0; i < kPerStep; ++i) w.AddScan();
    });
  }
  WriterProcess process(writer, steps);
  ASSERT_TRUE(process.Step());

  Corvane::Mirevo::Readers::ThreadManager manager(path_, false, nullptr);
  bool stepped = true;
  const int faults = ReadWhileWriting(
      16,
      [&](int) {
        const auto accessor = manager.CreateThreadAccessor();
        accessor->SelectInstrument(Device::MS, 1);
        return [accessor, seen = 0](bool last) mutable {
          int faults = 0;
          accessor->RefreshViewOfFile();
          const std::int32_t count = accessor->RunHeaderEx()->SpectraCount();
          // A refresh never takes scans away.
          if (count < seen || count > kScans || (last && count != kScans)) ++faults;
          seen = count;
          for (std::int32_t scan = 1; scan <= count; ++scan) {
            const auto centroids = accessor->GetCentroidStream(scan, false);
            if (accessor->RetentionTimeFromScanNumber(scan) != 0.1 * scan || centroids->Length() != 2 ||
                (*centroids->Intensities())[1] != 10.0f * static_cast<float>(scan)) {
              ++faults;
            }
          }
          return faults;
        };
      },
      [&] {
        for (std::size_t k = 1; k < steps.size() && stepped; ++k) stepped = process.Step();
      });
  EXPECT_TRUE(stepped);
  EXPECT_EQ(faults, 0);
  manager.Dispose();
}

}  // namespace
}  // namespace VelmorPexton::Testing
