// A raw file that the library's own writers acquire in another process, followed by the reader
// while it grows: the access object refreshes to every scan published, the C functions show
// them on each open, many thread accessors read them at once, and a writer killed mid-run
// leaves the reader with what it published.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "capi/NativeApi.h"
#include "container/file/StoredFileHeader.h"
#include "container/shared/FieldNames.h"
#include "container/support/Utilities.h"
#include "data/reader/Device.h"
#include "data/reader/InstrumentSelection.h"
#include "data/records/IRunHeader.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/ScanStatistics.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/access/threads/ThreadManager.h"
#include "devices/loading/RawFileAccess.h"
#include "platform/NamedMutex.h"
#include "tests/capi/CapiFixture.h"
#include "tests/support/ReadWhileWriting.h"
#include "tests/support/TempFile.h"
#include "writer/file/RawFileWriter.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::Business::Device;
using Corvane::Data::Interfaces::IRawDataPlus;
using Corvane::Mirevo::Utilities;
using Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes;
using Corvane::Mirevo::Readers::RawFileAccess;

extern "C" char** environ;

constexpr const char* kNeverCompleted =
    "The file was being created by someone (who failed to release a mutex lock for writing the file) and was never "
    "completed.";

// The writer program (tests/capi/OwnAcquisitionWriterProgram.cpp), told one command at a time
// over a pipe; it answers once everything the command wrote is published.
class OwnWriter {
 public:
  explicit OwnWriter(const std::string& path, bool direct = false) {
    int toChild[2], fromChild[2];
    if (::pipe2(toChild, O_CLOEXEC) != 0 || ::pipe2(fromChild, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
    std::string program = VELMOR_OWN_ACQUISITION_WRITER;
    std::string target = path;
    std::string mode = "direct";
    char* argv[] = {program.data(), target.data(), direct ? mode.data() : nullptr, nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(toChild[0]);
    ::close(fromChild[1]);
    in_ = toChild[1];
    out_ = fromChild[0];
  }
  ~OwnWriter() {
    ::close(in_);
    ::close(out_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  OwnWriter(const OwnWriter&) = delete;
  OwnWriter& operator=(const OwnWriter&) = delete;

  // Sends the command without waiting for its answer.
  void Send(const std::string& command) {
    const std::string line = command + "\n";
    if (::write(in_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) throw std::runtime_error("write");
  }
  // The next answer line ("" when the writer is gone).
  std::string Answer() {
    std::string line;
    char c = 0;
    while (::read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }
  std::string Tell(const std::string& command) {
    Send(command);
    return Answer();
  }
  // Ends the writer's input: it runs the commands already sent, then ends.
  void EndInput() {
    ::close(in_);
    in_ = -1;
  }
  void Kill() {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
};

class OwnWriterAcquisitionTest : public ::testing::Test {
 protected:
  void TearDown() override { RemoveSharedNames(); }
  void RemoveSharedNames() const {
    RemoveAcquisitionSharedNames(raw_, {{VirtualDeviceTypes::MsDevice, 0}, {VirtualDeviceTypes::UvDevice, 1}});
  }

  std::shared_ptr<RawFileAccess> Open() const {
    auto reader = RawFileAccess::Create(raw_);
    EXPECT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
    return reader;
  }

  // The run header spans scans 1..count, the n-th at `step` n minutes.
  static void ExpectTimes(const Corvane::Data::Interfaces::IRunHeader& header, std::int32_t count, double step) {
    if (count == 0) return;
    EXPECT_EQ(header.FirstSpectrum(), 1);
    EXPECT_EQ(header.LastSpectrum(), count);
    EXPECT_DOUBLE_EQ(header.StartTime(), step);
    EXPECT_DOUBLE_EQ(header.EndTime(), step * count);
  }
  // The mass spectrometer shows scans 1..count as the writer wrote them: scan i at 0.1 i
  // minutes with the centroids (149 + i, 1000) and (249 + i, 10 i).
  static void ExpectMsScans(IRawDataPlus& reader, std::int32_t count) {
    reader.SelectInstrument(Device::MS, 1);
    const auto header = reader.RunHeaderEx();
    ASSERT_EQ(header->SpectraCount(), count);
    EXPECT_DOUBLE_EQ(header->ExpectedRunTime(), 10.0);
    EXPECT_DOUBLE_EQ(header->MassResolution(), 0.5);
    ExpectTimes(*header, count, 0.1);
    for (std::int32_t i = 1; i <= count; ++i) {
      EXPECT_DOUBLE_EQ(reader.RetentionTimeFromScanNumber(i), 0.1 * i) << i;
      const auto statistics = reader.GetScanStatsForScanNumber(i);
      EXPECT_EQ(statistics->PacketType() & 0xFFFF, 20) << i;
      EXPECT_DOUBLE_EQ(statistics->TIC(), 1000.0 + 10.0 * i) << i;
      EXPECT_EQ(statistics->CycleNumber(), i) << i;
      const auto centroids = reader.GetCentroidStream(i, false);
      ASSERT_EQ(centroids->Length(), 2) << i;
      EXPECT_DOUBLE_EQ((*centroids->Masses())[0], 149.0 + i) << i;
      EXPECT_DOUBLE_EQ((*centroids->Masses())[1], 249.0 + i) << i;
      EXPECT_DOUBLE_EQ((*centroids->Intensities())[1], 10.0 * i) << i;
    }
    EXPECT_THROW(reader.RetentionTimeFromScanNumber(count + 1), Corvane::Data::Exception);
  }
  // The records of the mass spectrometer's first `count` scans: the trailer extra and trailer
  // scan event of each, a status-log and an error-log entry per scan, and the tune data
  // written at the start.
  static void ExpectMsRecords(IRawDataPlus& reader, std::int32_t count) {
    reader.SelectInstrument(Device::MS, 1);
    EXPECT_EQ(reader.GetTuneDataCount(), 1);
    EXPECT_EQ(reader.GetTuneDataValues(0, true)->Values(), std::vector<std::string>{"3.50"});
    ASSERT_EQ(reader.GetStatusLogEntriesCount(), count);
    ASSERT_EQ(reader.RunHeaderEx()->ErrorLogCount(), count);
    EXPECT_EQ(reader.RunHeaderEx()->TrailerScanEventCount(), count);
    EXPECT_EQ(reader.RunHeaderEx()->TrailerExtraCount(), count);
    for (std::int32_t i = 1; i <= count; ++i) {
      EXPECT_EQ(reader.GetTrailerExtraValues(i, true), std::vector<std::string>{std::to_string(i)}) << i;
      EXPECT_EQ(reader.GetStatusLogValues(i - 1, true)->Values()[1], "Yes") << i;
      EXPECT_EQ(reader.GetErrorLogItem(i - 1)->Message(), "Scan " + std::to_string(i)) << i;
      // The scan's index names the method's event (50 to 2000); its own goes to the trailer.
      const auto event = reader.GetScanEventForScanNumber(i);
      ASSERT_EQ(event->MassRangeCount(), 1) << i;
      EXPECT_DOUBLE_EQ(event->GetMassRange(0).High(), 2000.0) << i;
      EXPECT_FLOAT_EQ(static_cast<float>(reader.GetErrorLogItem(i - 1)->RetentionTime()), static_cast<float>(0.1 * i));
    }
  }
  // The UV detector shows scans 1..count: scan n at 0.05 n minutes with the channel values
  // n and 2 n.
  static void ExpectUvScans(IRawDataPlus& reader, std::int32_t count) {
    reader.SelectInstrument(Device::UV, 1);
    const auto header = reader.RunHeaderEx();
    ASSERT_EQ(header->SpectraCount(), count);
    ExpectTimes(*header, count, 0.05);
    for (std::int32_t n = 1; n <= count; ++n) {
      EXPECT_DOUBLE_EQ(reader.RetentionTimeFromScanNumber(n), 0.05 * n) << n;
      EXPECT_DOUBLE_EQ(reader.GetScanStatsForScanNumber(n)->TIC(), 3.0 * n) << n;
      const auto scan = reader.GetSegmentedScanFromScanNumber(n, nullptr);
      ASSERT_EQ(scan->PositionCount(), 2) << n;
      EXPECT_DOUBLE_EQ((*scan->Intensities())[0], 1.0 * n) << n;
      EXPECT_DOUBLE_EQ((*scan->Intensities())[1], 2.0 * n) << n;
    }
    EXPECT_THROW(reader.RetentionTimeFromScanNumber(count + 1), Corvane::Data::Exception);
  }
  // The C functions have no refresh: each open shows the scans published by then.
  void ExpectThroughCFunctions(std::int32_t ms, std::int32_t uv, bool acquiring) const {
    const int h = open_raw_file(raw_.c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(is_error(h), 0);
    EXPECT_EQ(in_acquisition(h) != 0, acquiring);
    EXPECT_EQ(get_instrument_count(h), 2);
    EXPECT_EQ(get_num_scans(h), ms);
    std::vector<double> masses(8), intensities(8), baselines(8), noises(8), resolutions(8);
    std::vector<int> charges(8);
    for (int i = 1; i <= ms; ++i) {
      EXPECT_DOUBLE_EQ(get_scan_rt(h, i), 0.1 * i) << i;
      ASSERT_EQ(get_centroid_stream_full(h, i, masses.data(), intensities.data(), baselines.data(), noises.data(),
                                         charges.data(), resolutions.data(), 8),
                2)
          << i;
      EXPECT_DOUBLE_EQ(masses[1], 249.0 + i) << i;
      EXPECT_DOUBLE_EQ(intensities[1], 10.0 * i) << i;
    }
    select_instrument(h, static_cast<int>(Device::UV), 1);
    EXPECT_EQ(get_num_scans(h), uv);
    for (int n = 1; n <= uv; ++n) EXPECT_DOUBLE_EQ(get_scan_rt(h, n), 0.05 * n) << n;
    close_raw_file(h);
  }

  TempFolder folder_;
  // The raw-file writer puts the file, with its temporary streams, in a folder of its own.
  std::string raw_ = folder_.Path() + "/run/run.raw";
};

TEST_F(OwnWriterAcquisitionTest, RefreshShowsEveryPublishedScanAndTheFinishedFileReadsTheSame) {
  OwnWriter writer(folder_.Path() + "/run.raw");
  ASSERT_EQ(writer.Tell("start"), "ok " + raw_);

  auto reader = Open();
  EXPECT_TRUE(reader->InAcquisition());
  EXPECT_EQ(reader->InstrumentCount(), 2);
  ExpectMsScans(*reader, 0);
  ExpectMsRecords(*reader, 0);
  ExpectUvScans(*reader, 0);
  ExpectThroughCFunctions(0, 0, true);
  // Nothing new yet: the refresh succeeds and shows the same.
  EXPECT_TRUE(reader->RefreshViewOfFile());
  ExpectMsScans(*reader, 0);

  struct Step {
    std::vector<const char*> commands;
    std::int32_t ms, uv;
  } const steps[] = {
      {{"ms"}, 1, 0},
      {{"uv", "uv"}, 1, 2},
      // A partial save in the middle of the run rewrites the file-level records only.
      {{"ms", "save", "ms", "uv"}, 3, 3},
      {{"ms", "ms", "ms", "uv"}, 6, 4},
  };
  for (const auto& step : steps) {
    for (const char* command : step.commands) ASSERT_EQ(writer.Tell(command), "ok") << command;
    EXPECT_TRUE(reader->RefreshViewOfFile());
    ExpectMsScans(*reader, step.ms);
    ExpectMsRecords(*reader, step.ms);
    ExpectUvScans(*reader, step.uv);
    ExpectThroughCFunctions(step.ms, step.uv, true);
  }

  ASSERT_EQ(writer.Tell("finish"), "ok");
  // The writer is done: there is nothing to follow any more, and what was read stays.
  EXPECT_FALSE(reader->RefreshViewOfFile());
  ExpectMsScans(*reader, 6);
  ExpectMsRecords(*reader, 6);
  ExpectUvScans(*reader, 4);
  reader->Dispose();

  auto finished = Open();
  EXPECT_FALSE(finished->InAcquisition());
  ASSERT_EQ(finished->InstrumentCount(), 2);
  ExpectMsScans(*finished, 6);
  ExpectMsRecords(*finished, 6);
  EXPECT_EQ(finished->GetInstrumentData()->Name(), "Orbital trap");
  ExpectUvScans(*finished, 4);
  EXPECT_EQ(finished->GetInstrumentData()->Name(), "UV detector");
  finished->Dispose();
  ExpectThroughCFunctions(6, 4, false);
}

TEST_F(OwnWriterAcquisitionTest, BetweenTheDevicesEndAndTheFullSaveAReaderSeesEveryScan) {
  OwnWriter writer(folder_.Path() + "/run.raw");
  ASSERT_EQ(writer.Tell("start"), "ok " + raw_);
  auto before = Open();
  for (const char* command : {"ms", "ms", "uv", "ms", "uv", "end"}) ASSERT_EQ(writer.Tell(command), "ok") << command;

  // The devices have ended and the file is not saved yet: a reader that opens now, and one
  // that opened before and refreshes, both read every scan the devices wrote.
  auto during = Open();
  EXPECT_TRUE(during->InAcquisition());
  ExpectMsScans(*during, 3);
  ExpectMsRecords(*during, 3);
  ExpectUvScans(*during, 2);
  // Nothing more can come from devices that have ended.
  EXPECT_TRUE(during->RefreshViewOfFile());
  ExpectMsScans(*during, 3);
  EXPECT_TRUE(before->RefreshViewOfFile());
  ExpectMsScans(*before, 3);
  ExpectUvScans(*before, 2);
  ExpectThroughCFunctions(3, 2, true);
  before->Dispose();
  during->Dispose();

  ASSERT_EQ(writer.Tell("full"), "ok");
  ExpectThroughCFunctions(3, 2, false);
}

// The temporary streams of the library in `folder` (by the names it gives them).
std::set<std::string> LibraryTempFiles(const std::string& folder, bool fallbackNames) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    const bool fallback = name.size() == 16 && name.rfind("VARQ", 0) == 0 && entry.path().extension() == ".tmp";
    const bool stream = entry.path().extension() == ".tmp" && (name.rfind("MS_0_", 0) == 0 || name.rfind("UV_1_", 0) == 0);
    if (fallbackNames ? fallback : stream) names.insert(name);
  }
  return names;
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

TEST_F(OwnWriterAcquisitionTest, WhatAKilledWriterLeftGoesWhenTheNextWriterOfItsNameStarts) {
  const std::vector<std::pair<VirtualDeviceTypes, int>> devices{{VirtualDeviceTypes::MsDevice, 0},
                                                                {VirtualDeviceTypes::UvDevice, 1}};
  const std::string folder = folder_.Path() + "/run";
  {
    // While a writer lives, another writer of its name is refused and takes nothing away.
    OwnWriter live(folder_.Path() + "/run.raw");
    ASSERT_EQ(live.Tell("start"), "ok " + raw_);
    for (const char* command : {"ms", "uv"}) ASSERT_EQ(live.Tell(command), "ok");
    const auto files = LibraryTempFiles(folder, false);
    const std::size_t shared = CountAcquisitionSharedNames(raw_, devices);
    ASSERT_GT(files.size(), 10u);
    ASSERT_GT(shared, 20u);
    EXPECT_THROW(Corvane::Mirevo::Writers::RawFileWriterAdapter::GetRawFileWriter(folder_.Path() + "/run.raw", false,
                                                                                  false),
                 Corvane::Data::IOException);
    EXPECT_EQ(LibraryTempFiles(folder, false), files);
    EXPECT_EQ(CountAcquisitionSharedNames(raw_, devices), shared);
    ASSERT_EQ(live.Tell("finish"), "ok");
    ExpectThroughCFunctions(1, 1, false);
  }

  const std::string killedFolder = folder_.Path() + "/killed";
  const std::string killed = killedFolder + "/killed.raw";
  OwnWriter writer(folder_.Path() + "/killed.raw");
  ASSERT_EQ(writer.Tell("start"), "ok " + killed);
  for (const char* command : {"ms", "ms", "uv", "save"}) ASSERT_EQ(writer.Tell(command), "ok");
  EXPECT_GT(CountAcquisitionSharedNames(killed, devices), 20u);
  writer.Kill();
  // Files of the user's beside the streams are not the library's.
  WriteFile(killedFolder + "/notes.tmp", "mine");
  WriteFile(killedFolder + "/MS_0_SPECTRUM.txt", "mine too");
  // Left by the kill: every stream. (Its shared memory is held by nobody now, so a writer that
  // starts in another test may already be removing it.)
  EXPECT_GT(LibraryTempFiles(killedFolder, false).size(), 10u);

  // The next writer of that name removes every piece the dead one left; the name stays taken
  // by the raw file it left, which reads as never completed.
  try {
    Corvane::Mirevo::Writers::RawFileWriterAdapter::GetRawFileWriter(folder_.Path() + "/killed.raw", false, false);
    ADD_FAILURE() << "a folder holding a raw file was taken";
  } catch (const Corvane::Data::IOException& error) {
    EXPECT_STREQ(error.what(), "The file folder exists.");
  }
  EXPECT_TRUE(LibraryTempFiles(killedFolder, false).empty());
  EXPECT_EQ(CountAcquisitionSharedNames(killed, devices), 0u);
  EXPECT_TRUE(std::filesystem::exists(killedFolder + "/notes.tmp"));
  EXPECT_TRUE(std::filesystem::exists(killedFolder + "/MS_0_SPECTRUM.txt"));
  ASSERT_TRUE(std::filesystem::exists(killed));
  const int h = open_raw_file(killed.c_str());
  ASSERT_GT(h, 0);
  EXPECT_NE(is_error(h), 0);
  close_raw_file(h);
}

TEST_F(OwnWriterAcquisitionTest, WhatAKilledWriterLeftInTheFallbackFolderGoesWhenAnyWriterStarts) {
  // The fallback folder is in the home folder: a home of this test's own, for the writer
  // processes and for this one.
  const char* realHome = std::getenv("HOME");
  const std::string savedHome = realHome ? realHome : "";
  const std::string home = folder_.Path() + "/home";
  std::filesystem::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  const std::string fallback = home + "/Velmor_Scientific/Temp";
  const std::vector<std::pair<VirtualDeviceTypes, int>> devices{{VirtualDeviceTypes::MsDevice, 0},
                                                                {VirtualDeviceTypes::UvDevice, 1}};
  raw_ = folder_.Path() + "/live.raw";
  const std::string dead = folder_.Path() + "/dead.raw";
  {
    OwnWriter live(raw_, true);
    ASSERT_EQ(live.Tell("start"), "ok " + raw_);
    ASSERT_EQ(live.Tell("ms"), "ok");
    const auto liveFiles = LibraryTempFiles(fallback, true);
    ASSERT_GT(liveFiles.size(), 10u);
    const std::size_t liveShared = CountAcquisitionSharedNames(raw_, devices);

    OwnWriter killed(dead, true);
    ASSERT_EQ(killed.Tell("start"), "ok " + dead);
    for (const char* command : {"ms", "uv"}) ASSERT_EQ(killed.Tell(command), "ok");
    EXPECT_GT(CountAcquisitionSharedNames(dead, devices), 20u);
    killed.Kill();
    const auto all = LibraryTempFiles(fallback, true);
    EXPECT_GT(all.size(), liveFiles.size() + 10u);
    // Files of the user's in the folder are not the library's.
    WriteFile(fallback + "/notes.txt", "mine");
    WriteFile(fallback + "/VARQ-mine.tmp", "mine too");

    // Any writer that starts removes what the dead writer left, and nothing a live one holds.
    auto other = Corvane::Mirevo::Writers::RawFileWriterAdapter::GetRawFileWriter(folder_.Path() + "/other.raw",
                                                                                  false, true);
    EXPECT_EQ(LibraryTempFiles(fallback, true), liveFiles);
    EXPECT_EQ(CountAcquisitionSharedNames(dead, devices), 0u);
    EXPECT_EQ(CountAcquisitionSharedNames(raw_, devices), liveShared);
    EXPECT_TRUE(std::filesystem::exists(fallback + "/notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(fallback + "/VARQ-mine.tmp"));
    other->Dispose();

    ASSERT_EQ(live.Tell("uv"), "ok");
    ASSERT_EQ(live.Tell("finish"), "ok");
    ExpectThroughCFunctions(1, 1, false);
  }
  ::setenv("HOME", savedHome.c_str(), 1);
  RemoveAcquisitionSharedNames(dead, devices);
}

// Waits until another process holds the named mutex of the raw file `fileName`: each try
// either finds it held or takes it and lets go again at once.
bool WaitUntilHeldElsewhere(const std::string& fileName) {
  const auto mutex = Platform::NamedMutex::OpenOrCreate(
      "Global\\CBaseIO_" + Utilities::RemoveSlashes(Utilities::CorrectNameForEnvironment(fileName)));
  for (int attempt = 0; attempt < 100000; ++attempt) {
    if (mutex->Wait(std::chrono::milliseconds(1)) == Platform::MutexWaitResult::TimedOut) return true;
    mutex->Release();
    std::this_thread::yield();
  }
  return false;
}

TEST_F(OwnWriterAcquisitionTest, AKilledWriterLeavesTheReaderWithWhatItPublished) {
  for (const bool insideSave : {false, true}) {
    SCOPED_TRACE(insideSave ? "killed inside a save" : "killed between scans");
    const std::string name = insideSave ? "save" : "scans";
    raw_ = folder_.Path() + "/" + name + "/" + name + ".raw";
    OwnWriter writer(folder_.Path() + "/" + name + ".raw");
    ASSERT_EQ(writer.Tell("start"), "ok " + raw_);
    for (const char* command : {"ms", "ms", "uv"}) ASSERT_EQ(writer.Tell(command), "ok");
    auto reader = Open();
    ASSERT_EQ(writer.Tell("ms"), "ok");
    if (insideSave) {
      // The save takes the file's mutex, then the mutex of the shared information, which is
      // held here: the writer is stopped inside the save, holding the file's mutex.
      const std::string info = Utilities::MapName(raw_, "QRDL_RAWFILEINFO");
      const auto infoMutex = Utilities::CreateNamedMutexAndWait(
          std::string(Corvane::Mirevo::FileIoStructs::FieldNames::RawFileInfoMutexPrefix) + info, true, nullptr);
      ASSERT_TRUE(infoMutex);
      writer.Send("save");
      ASSERT_TRUE(WaitUntilHeldElsewhere(raw_));
      writer.Kill();
      infoMutex->Release();
    } else {
      writer.Kill();
    }

    // Nothing waits on the dead writer: the refresh returns with the scans it published.
    reader->RefreshViewOfFile();
    ExpectMsScans(*reader, 3);
    ExpectMsRecords(*reader, 3);
    ExpectUvScans(*reader, 1);
    reader->RefreshViewOfFile();
    ExpectMsScans(*reader, 3);
    EXPECT_NE(reader->FileError()->ErrorMessage().find(kNeverCompleted), std::string::npos)
        << reader->FileError()->ErrorMessage();
    {
      // The reader still holds what the dead writer published, but no writer does: another
      // open beside it is told what the reader was told.
      auto second = RawFileAccess::Create(raw_);
      EXPECT_TRUE(second->IsError());
      EXPECT_NE(second->FileError()->ErrorMessage().find(kNeverCompleted), std::string::npos)
          << second->FileError()->ErrorMessage();
      EXPECT_EQ(second->InstrumentCount(), 0);
      second->Dispose();
    }
    reader->Dispose();

    // Opened again once nobody holds what the writer published (its shared names are left as
    // the kill left them), the file is one its writer never completed: whether it died holding
    // the file's mutex or between two scans.
    auto reopened = RawFileAccess::Create(raw_);
    EXPECT_TRUE(reopened->IsError());
    EXPECT_NE(reopened->FileError()->ErrorMessage().find(kNeverCompleted), std::string::npos)
        << reopened->FileError()->ErrorMessage();
    EXPECT_EQ(reopened->InstrumentCount(), 0);
    const int h = open_raw_file(raw_.c_str());
    ASSERT_GT(h, 0);
    EXPECT_NE(is_error(h), 0);
    EXPECT_EQ(get_instrument_count(h), 0);
    close_raw_file(h);
    reopened->Dispose();
    RemoveSharedNames();
  }
}

TEST_F(OwnWriterAcquisitionTest, SixteenThreadAccessorsReadWhileTheFileGrows) {
  constexpr std::int32_t kScans = 24;
  OwnWriter writer(folder_.Path() + "/run.raw");
  ASSERT_EQ(writer.Tell("start"), "ok " + raw_);

  Corvane::Mirevo::Readers::ThreadManager manager(raw_, false, nullptr);
  bool written = true;
  const int faults = ReadWhileWriting(
      16,
      [&](int t) {
        // Half the threads read the mass spectrometer, half the UV detector, so the shared
        // reader keeps switching its device between callers.
        const bool ms = t % 2 == 0;
        const auto accessor = manager.CreateThreadAccessor();
        accessor->SelectInstrument(ms ? Device::MS : Device::UV, 1);
        return [accessor, ms, seen = 0](bool last) mutable {
          int faults = 0;
          accessor->RefreshViewOfFile();
          const std::int32_t count = accessor->RunHeaderEx()->SpectraCount();
          // A refresh never takes scans away.
          if (count < seen || count > kScans || (last && count != kScans)) ++faults;
          seen = count;
          // The writer publishes a scan before its trailer record, so a refresh between the two
          // shows the newest scan without one; only the trailer records published are read.
          const std::int32_t trailers = ms ? accessor->RunHeaderEx()->TrailerExtraCount() : 0;
          if (last && ms && trailers != kScans) ++faults;
          for (std::int32_t i = 1; i <= count; ++i) {
            if (ms) {
              const auto centroids = accessor->GetCentroidStream(i, false);
              if (accessor->RetentionTimeFromScanNumber(i) != 0.1 * i || centroids->Length() != 2 ||
                  (*centroids->Intensities())[1] != 10.0 * i ||
                  (i <= trailers &&
                   accessor->GetTrailerExtraValues(i, true) != std::vector<std::string>{std::to_string(i)})) {
                ++faults;
              }
            } else {
              const auto scan = accessor->GetSegmentedScanFromScanNumber(i, nullptr);
              if (accessor->RetentionTimeFromScanNumber(i) != 0.05 * i || scan->PositionCount() != 2 ||
                  (*scan->Intensities())[1] != 2.0 * i) {
                ++faults;
              }
            }
          }
          return faults;
        };
      },
      [&] {
        for (std::int32_t i = 0; i < kScans && written; ++i) {
          written = writer.Tell("ms") == "ok" && writer.Tell("uv") == "ok";
        }
      });
  EXPECT_TRUE(written);
  EXPECT_EQ(faults, 0);
  manager.Dispose();
  EXPECT_EQ(writer.Tell("finish"), "ok");
}

// The two ways a run is followed: one access object that refreshes, or the thread accessors of
// a thread manager, one refreshing while others read beside it.
enum class Form { AccessObject, ThreadAccessors };

const char* FormName(Form form) { return form == Form::AccessObject ? "access object" : "thread accessors"; }

// A follower of one run in either form; Reader() is the one that refreshes.
class Follower {
 public:
  Follower(const std::string& raw, Form form) {
    if (form == Form::AccessObject) {
      access_ = RawFileAccess::Create(raw);
      reader_ = access_;
    } else {
      manager_ = std::make_unique<Corvane::Mirevo::Readers::ThreadManager>(raw, false, nullptr);
      reader_ = manager_->CreateThreadAccessor();
    }
  }
  ~Follower() {
    if (access_) access_->Dispose();
    if (manager_) manager_->Dispose();
  }
  Follower(const Follower&) = delete;
  Follower& operator=(const Follower&) = delete;

  IRawDataPlus& Reader() { return *reader_; }
  // Another reader of the same view: a new thread accessor, or the access object itself.
  std::shared_ptr<IRawDataPlus> Another() {
    if (manager_) return manager_->CreateThreadAccessor();
    return access_;
  }
  bool Threaded() const { return manager_ != nullptr; }
  std::int32_t Scans(Device device) {
    reader_->SelectInstrument(device, 1);
    return reader_->RunHeaderEx()->SpectraCount();
  }

 private:
  std::shared_ptr<RawFileAccess> access_;
  std::unique_ptr<Corvane::Mirevo::Readers::ThreadManager> manager_;
  std::shared_ptr<IRawDataPlus> reader_;
};

// A scan of a device read while the file grows: a fault when it is not what the writer wrote.
int ScanFaults(IRawDataPlus& reader, std::int32_t count, bool ms) {
  if (ms) {
    const auto centroids = reader.GetCentroidStream(count, false);
    return centroids->Length() == 2 && (*centroids->Intensities())[1] == 10.0 * count ? 0 : 1;
  }
  const auto scan = reader.GetSegmentedScanFromScanNumber(count, nullptr);
  return scan->PositionCount() == 2 && (*scan->Intensities())[1] == 2.0 * count ? 0 : 1;
}

// The newest scan of the reader's device.
int NewestScanFaults(IRawDataPlus& reader, bool ms) {
  const std::int32_t count = reader.RunHeaderEx()->SpectraCount();
  return count < 1 ? 0 : ScanFaults(reader, count, ms);
}

TEST_F(OwnWriterAcquisitionTest, AFollowerThatRefreshesToTheEndHoldsTheFinishedFile) {
  // The writer writes its scans at full speed and finishes at once, so the last scans, trailer
  // records and log entries appear in the moments before the acquisition ends: a follower
  // that is not brought to the finished file at the end lacks some of them in many runs.
  constexpr std::int32_t kScans = 120;
  constexpr int kRuns = 8;
  for (const Form form : {Form::AccessObject, Form::ThreadAccessors}) {
    for (int run = 0; run < kRuns; ++run) {
      SCOPED_TRACE(std::string(FormName(form)) + ", run " + std::to_string(run));
      const std::string name = std::string(form == Form::AccessObject ? "object" : "threads") + std::to_string(run);
      raw_ = folder_.Path() + "/" + name + "/" + name + ".raw";
      OwnWriter writer(folder_.Path() + "/" + name + ".raw");
      ASSERT_EQ(writer.Tell("start"), "ok " + raw_);
      {
        Follower follower(raw_, form);
        IRawDataPlus& reader = follower.Reader();
        ASSERT_TRUE(reader.InAcquisition());
        reader.SelectInstrument(Device::MS, 1);
        writer.Send("scans " + std::to_string(kScans));
        writer.Send("finish");
        writer.EndInput();
        // Refreshes with no pause until the acquisition is over (or the file is in error, so
        // that a writer that failed ends the loop too), with readers beside it in the threaded
        // form.
        int faults = 0;
        const auto follow = [&] {
          std::int32_t read = 0;
          while (reader.InAcquisition() && !reader.IsError()) {
            reader.RefreshViewOfFile();
            // The access object reads every new scan itself.
            const std::int32_t count = follower.Threaded() ? 0 : reader.RunHeaderEx()->SpectraCount();
            for (; read < count; ++read) faults += ScanFaults(reader, read + 1, true);
          }
        };
        faults += follower.Threaded()
                      ? ReadWhileWriting(
                            8,
                            [&](int t) {
                              auto accessor = follower.Another();
                              accessor->SelectInstrument(t % 2 == 0 ? Device::MS : Device::UV, 1);
                              // A header handed out stays its holder's while the follower moves
                              // to the finished file.
                              const auto header = accessor->FileHeader();
                              const std::string creator = header->WhoCreatedId();
                              return [accessor, header, creator, ms = t % 2 == 0](bool) {
                                return NewestScanFaults(*accessor, ms) + (header->WhoCreatedId() == creator ? 0 : 1);
                              };
                            },
                            follow)
                      : (follow(), 0);
        EXPECT_EQ(faults, 0);
        EXPECT_EQ(writer.Answer(), "ok");
        EXPECT_EQ(writer.Answer(), "ok");
        ASSERT_FALSE(reader.IsError()) << reader.FileError()->ErrorMessage();
        EXPECT_FALSE(reader.InAcquisition());
        // The acquisition is over: there is nothing left to follow.
        EXPECT_FALSE(reader.RefreshViewOfFile());
        // What the follower holds at its end, through a reader of the same view, is what the
        // finished file holds.
        const auto view = follower.Another();
        ExpectMsScans(*view, kScans);
        ExpectMsRecords(*view, kScans);
        EXPECT_EQ(view->GetInstrumentData()->Name(), "Orbital trap");
        ExpectUvScans(*view, kScans);
      }
      RemoveSharedNames();
    }
  }
}

TEST_F(OwnWriterAcquisitionTest, AFollowerOfAKilledWriterIsToldTheFileWasNeverCompleted) {
  for (const Form form : {Form::AccessObject, Form::ThreadAccessors}) {
    SCOPED_TRACE(FormName(form));
    const std::string name = form == Form::AccessObject ? "object" : "threads";
    raw_ = folder_.Path() + "/" + name + "/" + name + ".raw";
    OwnWriter writer(folder_.Path() + "/" + name + ".raw");
    ASSERT_EQ(writer.Tell("start"), "ok " + raw_);
    {
      Follower follower(raw_, form);
      IRawDataPlus& reader = follower.Reader();
      // More scans than the writer gets to write: it is killed at full speed, mid-run.
      writer.Send("scans 1000000");
      std::int32_t seen = 0;
      while (seen < 10 && !reader.IsError()) {
        reader.RefreshViewOfFile();
        seen = follower.Scans(Device::MS);
      }
      ASSERT_FALSE(reader.IsError()) << reader.FileError()->ErrorMessage();

      // The writer dies; the next refresh reads what it published before and answers as a
      // fresh open does: the file was never completed.
      bool refreshed = true;
      const auto killAndRefresh = [&] {
        writer.Kill();
        refreshed = reader.RefreshViewOfFile();
      };
      if (follower.Threaded()) {
        // Readers beside the refresh ask for the file's error while it is recorded, and see it
        // once the refresh is done.
        constexpr int kReaders = 4;
        std::vector<std::shared_ptr<IRawDataPlus>> accessors;
        for (int t = 0; t < kReaders; ++t) {
          accessors.push_back(follower.Another());
          accessors.back()->SelectInstrument(t % 2 == 0 ? Device::MS : Device::UV, 1);
        }
        std::atomic<int> reading{0};
        const int faults = ReadWhileWriting(
            kReaders,
            [&](int t) {
              return [accessor = accessors[static_cast<std::size_t>(t)], ms = t % 2 == 0, &reading,
                      counted = false](bool last) mutable {
                if (!counted) {
                  counted = true;
                  ++reading;
                }
                const auto error = accessor->FileError();
                const bool told = error->HasError() && error->ErrorMessage().find(kNeverCompleted) != std::string::npos;
                return NewestScanFaults(*accessor, ms) + (last && !told ? 1 : 0);
              };
            },
            [&] {
              // Every reader is at work before the writer dies.
              while (reading.load() < kReaders) std::this_thread::yield();
              killAndRefresh();
            });
        EXPECT_EQ(faults, 0);
      } else {
        killAndRefresh();
      }
      EXPECT_FALSE(refreshed);
      ASSERT_TRUE(reader.IsError());
      const std::string message = reader.FileError()->ErrorMessage();
      EXPECT_NE(message.find(kNeverCompleted), std::string::npos) << message;
      const std::int32_t ms = follower.Scans(Device::MS);
      const std::int32_t uv = follower.Scans(Device::UV);
      EXPECT_GE(ms, seen);
      // Every later refresh keeps that view and the one error, and never answers true again.
      for (int again = 0; again < 3; ++again) {
        EXPECT_FALSE(reader.RefreshViewOfFile());
        EXPECT_EQ(follower.Scans(Device::MS), ms);
        EXPECT_EQ(follower.Scans(Device::UV), uv);
        EXPECT_EQ(reader.FileError()->ErrorMessage(), message);
      }
      const auto view = follower.Another();
      ExpectMsScans(*view, ms);
      ExpectUvScans(*view, uv);

      // A fresh open beside the follower is told the same.
      auto fresh = RawFileAccess::Create(raw_);
      EXPECT_TRUE(fresh->IsError());
      EXPECT_NE(fresh->FileError()->ErrorMessage().find(kNeverCompleted), std::string::npos)
          << fresh->FileError()->ErrorMessage();
      EXPECT_EQ(fresh->InstrumentCount(), 0);
      fresh->Dispose();
    }
    RemoveSharedNames();
  }
}

TEST_F(OwnWriterAcquisitionTest, AFinishedFileThatCannotBeReadLeavesTheFollowerWithWhatItFollowed) {
  OwnWriter writer(folder_.Path() + "/run.raw");
  ASSERT_EQ(writer.Tell("start"), "ok " + raw_);
  auto reader = Open();
  for (const char* command : {"ms", "ms", "uv"}) ASSERT_EQ(writer.Tell(command), "ok");
  EXPECT_TRUE(reader->RefreshViewOfFile());
  ASSERT_EQ(writer.Tell("ms"), "ok");
  ASSERT_EQ(writer.Tell("finish"), "ok");
  // The finished file is damaged before the follower looks at it again: its checksum fails.
  {
    std::fstream file(raw_, std::ios::binary | std::ios::in | std::ios::out);
    file.seekg(-1, std::ios::end);
    const char last = static_cast<char>(file.get());
    file.seekp(-1, std::ios::end);
    file.put(static_cast<char>(last ^ 0x5A));
  }

  EXPECT_FALSE(reader->RefreshViewOfFile());
  // The follower says why its view is not the finished file's, once, and keeps what it read.
  ASSERT_TRUE(reader->IsError());
  const std::string message = reader->FileError()->ErrorMessage();
  EXPECT_NE(message.find("CRC failed [file revision #: 66]"), std::string::npos) << message;
  EXPECT_FALSE(reader->InAcquisition());
  EXPECT_FALSE(reader->RefreshViewOfFile());
  EXPECT_EQ(reader->FileError()->ErrorMessage(), message);
  ExpectMsScans(*reader, 2);
  ExpectMsRecords(*reader, 2);
  ExpectUvScans(*reader, 1);
  reader->Dispose();
}

TEST_F(OwnWriterAcquisitionTest, AHeaderHandedOutDuringTheAcquisitionStaysAsItWasHandedOut) {
  OwnWriter writer(folder_.Path() + "/run.raw");
  ASSERT_EQ(writer.Tell("start"), "ok " + raw_);
  auto reader = Open();
  ASSERT_EQ(writer.Tell("ms"), "ok");
  EXPECT_TRUE(reader->RefreshViewOfFile());
  const auto during = reader->FileHeader();
  const auto* duringRecord = dynamic_cast<const Corvane::Mirevo::StructWrappers::FileHeader*>(during.get());
  ASSERT_NE(duringRecord, nullptr);
  // The partial saves of a run leave the checksum for the full save.
  EXPECT_EQ(duringRecord->CheckSum(), 0u);
  ASSERT_EQ(writer.Tell("finish"), "ok");

  EXPECT_FALSE(reader->RefreshViewOfFile());
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  // The follower now reads the finished file's header; the one handed out before is untouched.
  const auto after = reader->FileHeader();
  const auto* afterRecord = dynamic_cast<const Corvane::Mirevo::StructWrappers::FileHeader*>(after.get());
  ASSERT_NE(afterRecord, nullptr);
  EXPECT_NE(afterRecord->CheckSum(), 0u);
  EXPECT_EQ(duringRecord->CheckSum(), 0u);
  EXPECT_EQ(during->WhoCreatedId(), after->WhoCreatedId());
  reader->Dispose();
}

TEST_F(OwnWriterAcquisitionTest, OtherReadersOfTheFollowedFileMoveToTheFinishedFile) {
  OwnWriter writer(folder_.Path() + "/run.raw");
  ASSERT_EQ(writer.Tell("start"), "ok " + raw_);
  auto reader = Open();
  for (const char* command : {"ms", "ms"}) ASSERT_EQ(writer.Tell(command), "ok");
  EXPECT_TRUE(reader->RefreshViewOfFile());
  // Readers of the same loaded file, made while it was followed.
  const Corvane::Data::Business::InstrumentSelection ms(1, Device::MS);
  const auto refreshing =
      std::dynamic_pointer_cast<Corvane::Mirevo::Readers::RawFileAccessBase>(reader->GetDetectorReader(ms, false));
  const auto selecting =
      std::dynamic_pointer_cast<Corvane::Mirevo::Readers::RawFileAccessBase>(reader->GetDetectorReader(ms, false));
  ASSERT_TRUE(refreshing && selecting);
  ASSERT_EQ(writer.Tell("ms"), "ok");
  ASSERT_EQ(writer.Tell("finish"), "ok");

  EXPECT_FALSE(reader->RefreshViewOfFile());
  ExpectMsScans(*reader, 3);
  // Until they look again, the others read what was followed; then they read the finished file,
  // whether they refresh or choose their device again.
  EXPECT_EQ(refreshing->RunHeaderEx()->SpectraCount(), 2);
  EXPECT_FALSE(refreshing->RefreshViewOfFile());
  ExpectMsScans(*refreshing, 3);
  selecting->SelectInstrument(Device::MS, 1);
  ExpectMsScans(*selecting, 3);
  ExpectMsRecords(*selecting, 3);
  refreshing->Dispose();
  selecting->Dispose();
  reader->Dispose();
}

}  // namespace
}  // namespace VelmorPexton::Testing
