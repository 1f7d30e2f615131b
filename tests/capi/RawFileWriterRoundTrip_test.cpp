// Files written through the raw-file writer and its device writers, read back through the
// reader: every value that went in comes out.
#include <zlib.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Exceptions.h"
#include "capi/NativeApi.h"
#include "base/LittleEndian.h"
#include "container/support/Utilities.h"
#include "data/core/SharedArray.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventsBuilder.h"
#include "data/records/HeaderItem.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/records/MsInstrumentData.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/capi/CapiFixture.h"
#include "tests/capi/WriterSession.h"
#include "tests/support/CompoundFileBuilder.h"
#include "tests/support/TempFile.h"
#include "data/spectra/AnalogScanIndex.h"
#include "data/spectra/PdaScanIndex.h"
#include "data/spectra/UvScanIndex.h"
#include "tests/support/ByteBuilder.h"
#include "writer/channel/MsDataPacker.h"
#include "writer/channel/ReceivedDataWriters.h"
#include "writer/channel/ReceivedMsDataWriter.h"
#include "writer/devices/MassSpecDeviceWriter.h"
#include "writer/devices/PdaDeviceWriter.h"
#include "writer/devices/UvDeviceWriter.h"
#include "platform/LocalDateTime.h"
#include "platform/SharedMemory.h"
#include "writer/file/RawFileWriter.h"
#include "writer/records/RawFileInfoExtension.h"

namespace VelmorPexton::Testing {
namespace {

namespace fs = std::filesystem;
namespace LE = Corvane::Mirevo::FileIoStructs::LittleEndian;
using Corvane::Data::GenericDataTypes;
using Corvane::Data::MakeSharedArray;
using Corvane::Data::Business::CentroidStream;
using Corvane::Data::Business::HeaderItem;
using Corvane::Data::Business::MsInstrumentData;
using Corvane::Data::Business::Range;
using Corvane::Data::Business::ScanEventBuilder;
using Corvane::Data::Business::ScanStatistics;
using Corvane::Data::Business::SegmentedScan;
using Corvane::Mirevo::Readers::RawFileAccess;
using Corvane::Data::Business::Device;
using Corvane::Mirevo::Writers::MassSpecDeviceWriter;
using Corvane::Mirevo::Writers::PdaDeviceWriter;
using Corvane::Mirevo::Writers::UvDeviceWriter;
using Corvane::Mirevo::Writers::RawFileInfoExtension;
using Corvane::Mirevo::Writers::RawFileWriterAdapter;
using Corvane::Mirevo::Writers::IRawFileWriter;
using Corvane::Mirevo::Writers::MsDataPacker;
using Corvane::Mirevo::Writers::ReceivedMsDataWriter;
using Corvane::Mirevo::Writers::ReceivedUvDataWriter;

// A fresh folder in the scratch folder, removed with everything in it.
struct ScratchFolder {
  // The member initializer runs before the constructor body, so the path is settled by the time
  // the folder is made.
  std::string path = TempFile::MissingPath("");
  ScratchFolder() { fs::create_directories(path); }
  ~ScratchFolder() {
    // The error_code overload reports a failed removal instead of throwing, which matters because
    // an exception leaving a destructor would end the test program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

// The checksum the header must carry, computed with zlib: Adler-32 from 0 over the header with
// its checksum field zeroed, continued over the data up to 10 MiB.
std::uint32_t ExpectedChecksum(std::vector<std::uint8_t> file) {
  // The vector arrives by value, so zeroing bytes 148 to 151 leaves the caller's bytes as they
  // were. The file must hold at least the 1356 header bytes.
  std::fill(file.begin() + 148, file.begin() + 152, 0);
  // The running sum starts at 0 here, not at the 1 that zlib hands out as its usual initial value;
  // starting from 1 would give a different checksum for the same bytes.
  uLong sum = adler32(0L, file.data(), 1356);
  // The limit is an offset in the file, not a length of data: for a file longer than 10485760
  // bytes the second call covers 10485760 - 1356 = 10484404 bytes. Whatever lies beyond has no
  // influence on the sum.
  const std::size_t end = std::min<std::size_t>(file.size(), 10485760);
  return static_cast<std::uint32_t>(adler32(sum, file.data() + 1356, static_cast<uInt>(end - 1356)));
}

// Stream buffer iterators take each byte as it is, without skipping whitespace, and the binary
// mode keeps line ends untouched. A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The scans of PrepareAndWriteScans as the reader gives them back.
void ExpectScans(RawFileAccess& reader) {
  // The selection stays in force after the return, and the tests lean on that: what they ask of
  // the reader right after this helper is answered for the mass spectrometer.
  reader.SelectInstrument(Corvane::Data::Business::Device::MS, 1);
  EXPECT_EQ(reader.RunHeader()->LastSpectrum(), 3);
  for (std::int32_t scan = 1; scan <= 3; ++scan) {
    // Scan numbers start at 1 while the table starts at 0, so scan 3 is compared with entry 2.
    const auto& s = kSessionScans[static_cast<std::size_t>(scan - 1)];
    const auto stats = reader.GetScanStatsForScanNumber(scan);
    EXPECT_DOUBLE_EQ(stats->StartTime(), s.time) << scan;
    // Just the low 16 bits are compared with the type that was written; the upper half of the
    // value may differ.
    EXPECT_EQ(stats->PacketType() & 0xFFFF, s.packetType) << scan;
    EXPECT_EQ(stats->CycleNumber(), scan) << scan;
    // Profiles may come back with zero points around their runs: the points that carry signal
    // are the ones written.
    const auto segmented = reader.GetSegmentedScanFromScanNumber(scan, stats);
    // Collects position and intensity pairs with a positive intensity. A profile returned as 0,
    // 500, 0 would count as one point, so padding does not disturb the comparison of counts below.
    std::vector<std::pair<double, double>> got;
    for (std::int32_t k = 0; k < segmented->PositionCount(); ++k) {
      const double intensity = (*segmented->Intensities())[static_cast<std::size_t>(k)];
      if (intensity > 0) got.emplace_back((*segmented->Positions())[static_cast<std::size_t>(k)], intensity);
    }
    // The loop below indexes both lists by the same k, so the counts must agree first. A failed
    // ASSERT leaves this helper and skips the remaining scans, but the calling test goes on.
    ASSERT_EQ(got.size(), s.points.size()) << scan;
    for (std::size_t k = 0; k < s.points.size(); ++k) {
      EXPECT_NEAR(got[k].first, s.points[k].first, 1e-6) << scan;
      EXPECT_NEAR(got[k].second, s.points[k].second, 1e-3) << scan;
    }
    // Scans written without labels are not asked for a centroid stream. For the others the length
    // and the first mass are compared, with a tighter tolerance than the profile positions above.
    if (s.withLabels) {
      const auto stream = reader.GetCentroidStream(scan, false);
      ASSERT_EQ(stream->Length(), static_cast<std::int32_t>(s.points.size())) << scan;
      EXPECT_NEAR((*stream->Masses())[0], s.points[0].first, 1e-9) << scan;
    }
    // The one trailer value of a scan is its number plus one, as text: scan 1 gives "2" and scan 3
    // gives "4". The channel test sends 2 + i for its zero-based i to arrive at the same values.
    EXPECT_EQ(reader.GetTrailerExtraValues(scan, true), (std::vector<std::string>{std::to_string(1 + scan)})) << scan;
  }
}

// Runs the whole life of a file: file-level records first, then one device, a save refused while
// the device is attached, the full save after its disposal, and two ways of reading back. The
// file-level values are set before the device exists because later growth of those records can be
// refused.
TEST(RawFileWriterRoundTripTest, MassSpectrometerFileReadsBackWhole) {
  ScratchFolder folder;
  const std::string methodPath = folder.path + "/method.meth";
  MethodFileFixture method;
  method.Device("Pump", u"Flow 0.3 ml/min");
  const auto methodBytes = method.Build();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // method file before the writer is asked to store it.
  std::ofstream(methodPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(methodBytes.data()), static_cast<std::streamsize>(methodBytes.size()));

  auto writer = RawFileWriterAdapter::GetRawFileWriter(folder.path + "/run.raw", false, false);
  ASSERT_FALSE(writer->HasError()) << writer->ErrorMessage();
  // With false as the last factory argument the file lands in a subfolder named after it,
  // run/run.raw. Writers created with true there keep the path they were given.
  EXPECT_EQ(writer->RawFileName(), folder.path + "/run/run.raw");
  ASSERT_TRUE(writer->UpdateUserLabels({"Study", "Client"}));
  const Platform::LocalDateTime changed{2025, 6, 30, 14, 5, 9};
  ASSERT_TRUE(writer->AddAuditEntry(changed, 3, "Vial position corrected"));
  // An empty comment must survive as an entry of its own and not be dropped, so the trail read
  // back has two entries.
  ASSERT_TRUE(writer->AddAuditEntry(changed, 4, ""));
  const std::vector<std::string> names{"Pump"}, descriptions{"LC pump"};
  ASSERT_TRUE(writer->StoreInstrumentMethod(methodPath, &names, &descriptions, false)) << writer->ErrorMessage();

  {
    // The device finds its raw file by the name the writer reports, not by the name originally
    // asked for, since the two differ here.
    MassSpecDeviceWriter ms(-1, writer->RawFileName(), true, 66, 24, 1);
    ASSERT_FALSE(ms.HasError()) << ms.ErrorMessage();
    // The helper returns an empty string on success and a text otherwise, so a failure shows its
    // reason in the test output.
    EXPECT_EQ(PrepareAndWriteScans(ms), "");
    ASSERT_TRUE(ms.WriteTuneData({Corvane::Data::DynamicValue(3.5)})) << ms.ErrorMessage();
    // The two values follow the order of the status log fields; the boolean is second and is
    // looked up at index 1 after reading.
    ASSERT_TRUE(ms.WriteStatusLog(0.1f, {Corvane::Data::DynamicValue(1.5e-5), Corvane::Data::DynamicValue(true)}))
        << ms.ErrorMessage();
    ASSERT_TRUE(ms.WriteErrorLog(0.3f, "Spray unstable")) << ms.ErrorMessage();
    // The full save waits for the device.
    EXPECT_FALSE(writer->SaveRawFile(false));
    EXPECT_EQ(writer->ErrorCode(), -100);
    EXPECT_EQ(writer->ErrorMessage(), "Instrument still in acquisition: MsDevice-0");
    ms.Dispose();
  }
  ASSERT_TRUE(writer->SaveRawFile(false)) << writer->ErrorMessage();
  // Checksum and name are copied out before Dispose, and the later checks work from these copies
  // and the bytes on disk.
  const std::uint32_t checksum = writer->CheckSum();
  const std::string path = writer->RawFileName();
  writer->Dispose();

  const auto bytes = ReadAll(path);
  // Compares the field stored in the header with an independent computation; the next line does
  // the same for the value the writer reported, so the two cannot drift apart unnoticed.
  EXPECT_EQ(LE::Load<std::uint32_t>(bytes.data() + 148), ExpectedChecksum(bytes));
  EXPECT_EQ(checksum, ExpectedChecksum(bytes));

  auto reader = RawFileAccess::Create(path);
  ASSERT_TRUE(reader->IsOpen());
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  // There are five label slots, and those never set read back as empty strings after the two that
  // were.
  EXPECT_EQ(reader->UserLabel(), (std::vector<std::string>{"Study", "Client", "", "", ""}));
  ASSERT_TRUE(reader->HasInstrumentMethod());
  EXPECT_EQ(reader->InstrumentMethodsCount(), 1);
  EXPECT_EQ(reader->GetInstrumentMethod(0), "Flow 0.3 ml/min");
  ExpectScans(*reader);
  // The audit trail follows the last device.
  const auto trail = reader->Loader()->AuditTrailInfo()->AuditDataInfo();
  ASSERT_EQ(trail.size(), 2u);
  EXPECT_EQ(trail[0]->Comment(), "Vial position corrected");
  EXPECT_EQ(trail[0]->WhatChanged(), 3);
  EXPECT_EQ(trail[0]->TimeChanged().DateAndTime(), changed);
  EXPECT_EQ(trail[1]->Comment(), "");
  EXPECT_EQ(trail[1]->WhatChanged(), 4);
  EXPECT_EQ(reader->GetInstrumentData()->Name(), "Orbital trap");
  EXPECT_EQ(reader->GetInstrumentData()->SerialNumber(), "SN-42");
  EXPECT_EQ(reader->RunHeader()->FirstSpectrum(), 1);
  EXPECT_DOUBLE_EQ(reader->RunHeader()->StartTime(), 0.25);
  EXPECT_DOUBLE_EQ(reader->RunHeader()->EndTime(), 0.75);
  EXPECT_EQ(reader->GetTuneDataCount(), 1);
  // Values come back as formatted text: the 3.5 that was written reads "3.50", and the status flag
  // true reads "Yes".
  EXPECT_EQ(reader->GetTuneDataValues(0, true)->Values()[0], "3.50");
  EXPECT_EQ(reader->GetStatusLogEntriesCount(), 1);
  EXPECT_EQ(reader->GetStatusLogValues(0, true)->Values()[1], "Yes");
  ASSERT_EQ(reader->RunHeaderEx()->ErrorLogCount(), 1);
  EXPECT_EQ(reader->GetErrorLogItem(0)->Message(), "Spray unstable");
  // The time was written as the float 0.3f, which is not the double 0.3, so the comparison is made
  // in float.
  EXPECT_FLOAT_EQ(static_cast<float>(reader->GetErrorLogItem(0)->RetentionTime()), 0.3f);
  // Lets go of the C++ reader before the same file is opened again through the C functions.
  reader.reset();

  // The same values through the C functions.
  const int h = open_raw_file(path.c_str());
  ASSERT_GT(h, 0);
  EXPECT_EQ(get_num_scans(h), 3);
  for (std::int32_t scan = 1; scan <= 3; ++scan) {
    const auto& s = kSessionScans[static_cast<std::size_t>(scan - 1)];
    EXPECT_DOUBLE_EQ(get_scan_rt(h, scan), s.time) << scan;
  }
  std::vector<double> masses(16), intensities(16);
  // The last argument is the capacity of both arrays, and the result is the number of points
  // filled in: 2 of 16 for scan 2.
  ASSERT_EQ(get_spectrum(h, 2, masses.data(), intensities.data(), 16), 2);
  EXPECT_NEAR(masses[1], 250.5, 1e-9);
  EXPECT_NEAR(intensities[1], 500.0, 1e-3);
  close_raw_file(h);
  // The writer's temporary streams are gone; the method file it was not asked to delete stays.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path + "/run"), fs::directory_iterator()), 1);
  EXPECT_TRUE(fs::exists(methodPath));
}


// A writer whose file-level records are saved, with a mass-spectrometer device attached behind
// them that has written its scans and let go.
struct MsRun {
  // Declaration order matters. The writer's initializer needs the folder's path, and destruction
  // runs in reverse: first the device, then the writer, and the folder last, when nothing is
  // writing in it any more.
  ScratchFolder folder;
  std::unique_ptr<IRawFileWriter> writer =
      RawFileWriterAdapter::GetRawFileWriter(folder.path + "/run.raw", false, true);
  std::unique_ptr<MassSpecDeviceWriter> ms;

  // EXPECT is used throughout because a constructor cannot contain the ASSERT macros, which return
  // from the enclosing function. A failed step is recorded and the remaining ones still run.
  MsRun() {
    EXPECT_TRUE(writer->UpdateUserLabels({"Study"}));
    // The argument true saves the file-level records alone. It has to come before the device
    // attaches, because the device's data is placed behind them and they cannot grow afterwards.
    EXPECT_TRUE(writer->SaveRawFile(true)) << writer->ErrorMessage();
    ms = std::make_unique<MassSpecDeviceWriter>(-1, writer->RawFileName(), true, 66, 24, 1);
    // The raw-file writer follows the device while it is attached.
    EXPECT_TRUE(writer->RefreshViewOfFile()) << writer->ErrorMessage();
    EXPECT_EQ(PrepareAndWriteScans(*ms), "");
  }
  // Ends the run, disposing both device and writer, so it must be the last use of them in a test.
  // The path is copied first because the reader is opened after the writer has gone.
  void ExpectIntactAfterFullSave() {
    ms->Dispose();
    ASSERT_TRUE(writer->SaveRawFile(false)) << writer->ErrorMessage();
    const std::string path = writer->RawFileName();
    writer->Dispose();
    auto reader = RawFileAccess::Create(path);
    ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
    ExpectScans(*reader);
  }
};

TEST(RawFileWriterGuardsTest, GrownFileRecordsNeverOverwriteTheSpectra) {
  MsRun run;
  // The label grows from the 5 characters of "Study" to 31, which would push the end of the
  // records into the spectra behind them.
  ASSERT_TRUE(run.writer->UpdateUserLabel("a much longer label than before", 0));
  EXPECT_FALSE(run.writer->SaveRawFile(true));
  EXPECT_EQ(run.writer->ErrorCode(), -100);
  EXPECT_NE(run.writer->ErrorMessage().find("the save is refused so that no data is overwritten"), std::string::npos)
      << run.writer->ErrorMessage();
  // Refused, not renamed: the records go back to their length and the file completes.
  EXPECT_TRUE(fs::exists(run.writer->RawFileName()));
  // "Short" has 5 characters like "Study", so the records fit their old space again and the full
  // save can go through.
  ASSERT_TRUE(run.writer->UpdateUserLabel("Short", 0));
  run.ExpectIntactAfterFullSave();
}

// The refusal happens in the constructor: the second device reports an error and stays in its new
// state. Disposing it must leave the first device's registration and data alone, which the final
// full save confirms.
TEST(RawFileWriterGuardsTest, ASecondMassSpectrometerIsRefused) {
  MsRun run;
  MassSpecDeviceWriter second(-1, run.writer->RawFileName(), true, 66, 24, 1);
  EXPECT_TRUE(second.HasError());
  EXPECT_EQ(second.ErrorMessage(), "A raw file can hold the data of only one mass-spectrometer device.");
  EXPECT_EQ(second.Status(), Corvane::Mirevo::Writers::VirtualDeviceAcquireStatus::DeviceStatusNew);
  second.Dispose();
  run.ExpectIntactAfterFullSave();
}

// Storing a method touches the same shared information in which the device registered. The refused
// call must not reset that information, so the device list is read afresh afterwards.
TEST(RawFileWriterGuardsTest, AMethodStoredAfterADeviceRegisteredKeepsTheDevice) {
  MsRun run;
  const std::string methodPath = run.folder.path + "/method.meth";
  MethodFileFixture method;
  method.Device("Pump", u"Flow");
  const auto bytes = method.Build();
  std::ofstream(methodPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The method is refused (it would grow the records over the spectra) and the shared
  // information keeps the device's controller.
  EXPECT_FALSE(run.writer->StoreInstrumentMethod(methodPath, nullptr, nullptr, false));
  EXPECT_EQ(run.writer->ErrorCode(), -100);
  // The refresh makes the writer take its view from the shared information again, so the list
  // below reflects what is there now and not something remembered from before.
  EXPECT_TRUE(run.writer->RefreshViewOfFile());
  EXPECT_EQ(run.writer->GetConnectedDevices(), (std::vector<Corvane::Data::Business::Device>{
                                                   Corvane::Data::Business::Device::MS}));
}

// Imitates a second device that stopped halfway through registration, at two different stages. In
// both the full save is held with code -100 and a message naming the controller, and the file is
// not renamed.
TEST(RawFileWriterGuardsTest, ControllersThatCannotBeStitchedHoldTheFullSave) {
  struct Case {
    const char* name;
    bool registerEntry;  // the slot is taken; with this its entry is added, without a device
    const char* message;
  } const cases[] = {
      {"slot without entry", false, "Controller slot 1 was taken but its device has not registered."},
      {"entry without device", true, "Null Device Detected: controller 1 (UvDevice) cannot be read yet."},
  };
  for (const auto& c : cases) {
    MsRun run;
    // Builds the name of the shared information from the raw file's name, so the calls below
    // change the very registrations that the writer looks at.
    const std::string map = Corvane::Mirevo::Utilities::MapName(run.writer->RawFileName(), "QRDL_RAWFILEINFO");
    Corvane::Mirevo::DeviceErrors errors;
    const auto id = Platform::Guid::NewGuid();
    // Claims a slot for a made-up device. The mass spectrometer of the run holds slot 0, so the
    // next free one is 1, the number found in both expected messages.
    const std::int32_t slot = RawFileInfoExtension::GetAvailableControllerIndex(id, map, errors);
    ASSERT_EQ(slot, 1) << c.name << errors.ErrorMessage();
    if (c.registerEntry) {
      ASSERT_TRUE(RawFileInfoExtension::AddControllerInfo(
          id, Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes::UvDevice, slot, map, errors));
    }
    // The real device is ended first; otherwise the save would be held because of it, and the
    // expected message about controller 1 would not be the one reported.
    run.ms->Dispose();
    EXPECT_FALSE(run.writer->SaveRawFile(false)) << c.name;
    EXPECT_EQ(run.writer->ErrorCode(), -100) << c.name;
    EXPECT_EQ(run.writer->ErrorMessage(), c.message) << c.name;
    // The file keeps its name and says it is still being written.
    const std::string path = run.writer->RawFileName();
    EXPECT_TRUE(fs::exists(path)) << c.name;
    run.writer->Dispose();
    auto reader = RawFileAccess::Create(path);
    // Either answer will do: the reader may say that the file is still being acquired or refuse it
    // with an error. It must not present it as finished.
    EXPECT_TRUE(reader->InAcquisition() || reader->IsError()) << c.name;
  }
}

// Unlike the refusals with code -100, this failure ends the writer. The two rounds differ in
// whether the _CORRUPTED name is free: if it is, the file moves there; if not, both files stay
// where they are.
TEST(RawFileWriterGuardsTest, AFailedSaveMovesTheFileAsideWithoutReplacingAnother) {
  for (const bool taken : {false, true}) {
    MsRun run;
    const std::string path = run.writer->RawFileName();
    const std::string corrupted = run.folder.path + "/run_CORRUPTED.raw";
    if (taken) std::ofstream(corrupted) << "someone else's file";
    // A temporary stream that went missing fails the full save.
    fs::remove(run.ms->RunHeaderRecord().TuneDataFile);
    run.ms->Dispose();
    EXPECT_FALSE(run.writer->SaveRawFile(false));
    EXPECT_NE(run.writer->ErrorMessage().find("Tune Data: "), std::string::npos) << run.writer->ErrorMessage();
    if (taken) {
      EXPECT_TRUE(fs::exists(path));
      std::ifstream in(corrupted);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                "someone else's file");
      // The message carries both problems: the missing tune data that failed the save and the
      // existing file that prevented the move.
      EXPECT_NE(run.writer->ErrorMessage().find("The file exists."), std::string::npos);
    } else {
      EXPECT_FALSE(fs::exists(path));
      EXPECT_TRUE(fs::exists(corrupted));
      // The writer's name follows the move, so a caller who asks afterwards is led to the file's
      // present place.
      EXPECT_EQ(run.writer->RawFileName(), corrupted);
    }
    // Disposed by the failure: every later call says so.
    EXPECT_FALSE(run.writer->SaveRawFile(true));
    EXPECT_NE(run.writer->ErrorMessage().find("Raw file writer is disposed."), std::string::npos);
  }
}

// The counterpart of MsRun: RefreshViewOfFile is left out while the device lives, so the writer
// never attaches to its streams.
TEST(RawFileWriterGuardsTest, ADeviceNobodyFollowedKeepsItsStreams) {
  ScratchFolder folder;
  auto writer = RawFileWriterAdapter::GetRawFileWriter(folder.path + "/run.raw", false, false);
  ASSERT_TRUE(writer->SaveRawFile(true)) << writer->ErrorMessage();
  std::string spectra;
  {
    MassSpecDeviceWriter ms(-1, writer->RawFileName(), true, 66, 24, 1);
    EXPECT_EQ(PrepareAndWriteScans(ms), "");
    // The name of the stream is kept outside the block, since the device object is gone when the
    // file is checked.
    spectra = ms.RunHeaderRecord().SpectrumFile;
    ms.Dispose();
  }
  // The device ended before the raw-file writer ever followed it: its streams stay on disk and
  // the full save is held instead of finishing a file without them.
  EXPECT_EQ(fs::file_size(spectra), 3 * 88u);
  EXPECT_FALSE(writer->SaveRawFile(false));
  EXPECT_EQ(writer->ErrorCode(), -100);
  EXPECT_EQ(writer->ErrorMessage(), "Null Device Detected: controller 0 (MsDevice) cannot be read yet.");
  writer->Dispose();
  // Disposing the raw-file writer must not delete the stream either, because its data never
  // reached the raw file.
  EXPECT_TRUE(fs::exists(spectra));
}

// Covers calls that have no effect yet are not errors, so the return value and HasError are
// checked separately.
TEST(RawFileWriterGuardsTest, FieldUpdatesThatChangeNothing) {
  ScratchFolder folder;
  auto writer = RawFileWriterAdapter::GetRawFileWriter(folder.path + "/run.raw", false, true);
  EXPECT_TRUE(writer->UpdateUserLabels({}));
  // An empty list and a list longer than the five slots are both accepted. A single label behaves
  // differently: index 5 is one past the last slot and returns false, as does -1, and neither sets
  // an error.
  EXPECT_TRUE(writer->UpdateUserLabels({"1", "2", "3", "4", "5", "6"}));
  EXPECT_FALSE(writer->UpdateUserLabel("x", 5));
  EXPECT_FALSE(writer->HasError());
  EXPECT_FALSE(writer->UpdateUserLabel("x", -1));
  // With saving switched off, SaveRawFile returns false without recording an error and writes
  // nothing: the file created by the factory still has 0 bytes.
  writer->SetShouldSaveChanges(false);
  EXPECT_FALSE(writer->SaveRawFile(false));
  EXPECT_FALSE(writer->HasError());
  EXPECT_EQ(writer->RawFileName(), folder.path + "/run.raw");
  EXPECT_EQ(fs::file_size(writer->RawFileName()), 0u);
  // A second writer of the same name is refused; the first file stays.
  EXPECT_THROW(RawFileWriterAdapter::GetRawFileWriter(folder.path + "/run.raw", false, true),
               Corvane::Data::IOException);
  EXPECT_TRUE(fs::exists(folder.path + "/run.raw"));
}


// Four devices share one raw file, and each must get its own data back. The last scan of each
// detector is compared in full, as its values depend on the loop counter.
TEST(RawFileWriterRoundTripTest, DetectorsBesideTheMassSpectrometer) {
  MsRun run;
  UvDeviceWriter uv(Device::UV, -1, run.writer->RawFileName(), true, 2, 66);
  UvDeviceWriter analog(Device::Analog, -1, run.writer->RawFileName(), true, 2, 66);
  PdaDeviceWriter pda(-1, run.writer->RawFileName(), true, 2, 66);
  // One refresh after the three constructors lets the raw-file writer follow all of them before
  // they start writing.
  ASSERT_TRUE(run.writer->RefreshViewOfFile()) << run.writer->ErrorMessage();
  const char* names[] = {"UV detector", "Analog box", "Diode array"};
  // The diode array writer can stand in this list because it converts to a UvDeviceWriter pointer,
  // so one loop prepares and later disposes all three.
  UvDeviceWriter* writers[] = {&uv, &analog, &pda};
  for (int d = 0; d < 3; ++d) {
    Corvane::Data::Business::InstrumentData identity;
    identity.SetName(names[d]);
    ASSERT_TRUE(writers[d]->PrepareForRun(identity, 5.0, {})) << writers[d]->ErrorMessage();
  }
  // Two uniform UV channels, three values per analog scan, a five-point spectrum per PDA scan.
  for (int k = 0; k < 4; ++k) {
    // Times run 0.1, 0.2, 0.3, 0.4, so scan number 4 is expected at 0.4.
    const double t = 0.1 * (k + 1);
    Corvane::Data::Business::UvScanIndex uvIndex;
    uvIndex.SetNumberOfChannels(2);
    uvIndex.SetIsUniformTime(true);
    uvIndex.SetStartTime(t);
    uvIndex.SetTIC(3 + k);
    // In the last round k is 3, which gives the values 4.0 and 5.0 expected for scan 4.
    const std::vector<double> uvValues{1.0 + k, 2.0 + k};
    ASSERT_TRUE(uv.WriteInstData(&uvValues, &uvIndex)) << uv.ErrorMessage();
    Corvane::Data::Business::AnalogScanIndex analogIndex;
    analogIndex.SetNumberOfChannels(3);
    analogIndex.SetStartTime(t);
    analogIndex.SetTIC(k);
    // The last round gives 0.5 * 3 = 1.5 in the first channel. The negative value checks that the
    // sign survives.
    const std::vector<double> analogValues{0.5 * k, 1.5, -2.0};
    ASSERT_TRUE(analog.WriteInstData(&analogValues, &analogIndex)) << analog.ErrorMessage();
    Corvane::Data::Business::PdaScanIndex pdaIndex;
    pdaIndex.SetStartTime(t);
    pdaIndex.SetShortWavelength(200);
    pdaIndex.SetLongWavelength(208);
    // The range must fit the number of values: from 200 to 208 in steps of 2 there are (208 - 200)
    // / 2 + 1 = 5 wavelengths for the five values below.
    pdaIndex.SetWavelengthStep(2);
    pdaIndex.SetAUScale(1);
    pdaIndex.SetTIC(50);
    // Diode array values come back as whole numbers with the fraction cut off: 30.7 is expected as
    // 30, not 31. The last value is 50 + 3 = 53 in scan 4.
    const std::vector<double> spectrum{10, 20, 30.7, 40, 50.0 + k};
    ASSERT_TRUE(pda.WriteInstData(&spectrum, &pdaIndex)) << pda.ErrorMessage();
  }
  EXPECT_EQ(uv.Status(), Corvane::Mirevo::Writers::VirtualDeviceAcquireStatus::DeviceStatusAcquiring);
  // All detectors must have ended before the full save, which is refused while a device is still
  // acquiring.
  for (auto* w : writers) w->Dispose();
  const std::string path = run.writer->RawFileName();
  run.ExpectIntactAfterFullSave();

  auto reader = RawFileAccess::Create(path);
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  // The mass spectrometer of MsRun and the three detectors make four.
  EXPECT_EQ(reader->InstrumentCount(), 4);
  struct Case {
    Device type;
    const char* name;
    std::vector<double> lastValues;
  } const cases[] = {
      {Device::UV, "UV detector", {4.0, 5.0}},
      {Device::Analog, "Analog box", {1.5, 1.5, -2.0}},
      {Device::Pda, "Diode array", {10, 20, 30, 40, 53}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The number counts within a device type, so each detector is number 1 of its own kind.
    reader->SelectInstrument(c.type, 1);
    EXPECT_EQ(reader->GetInstrumentData()->Name(), c.name);
    EXPECT_EQ(reader->RunHeader()->LastSpectrum(), 4);
    EXPECT_DOUBLE_EQ(reader->RetentionTimeFromScanNumber(4), 0.4);
    const auto scan = reader->GetSegmentedScanFromScanNumber(4, nullptr);
    ASSERT_EQ(scan->PositionCount(), static_cast<std::int32_t>(c.lastValues.size()));
    for (std::size_t i = 0; i < c.lastValues.size(); ++i) {
      EXPECT_DOUBLE_EQ((*scan->Intensities())[i], c.lastValues[i]) << i;
    }
  }
}


// Devices whose every call came over the channel as the packer's bytes: a mass spectrometer
// and a UV detector.
TEST(RawFileWriterRoundTripTest, DevicesFedThroughTheChannelReadBackWhole) {
  ScratchFolder folder;
  auto writer = RawFileWriterAdapter::GetRawFileWriter(folder.path + "/run.raw", false, true);
  ASSERT_TRUE(writer->SaveRawFile(true)) << writer->ErrorMessage();
  {
    ReceivedMsDataWriter ms(writer->RawFileName());
    ReceivedUvDataWriter uv(writer->RawFileName(), Device::UV, Corvane::Data::Business::RawDataDomain::Chromatography);
    // Both receiving writers are registered once constructed, before any packet has come in, so
    // the raw-file writer can follow them from here on.
    ASSERT_TRUE(writer->RefreshViewOfFile()) << writer->ErrorMessage();
    const MsPreparation p;
    // The packed headers are kept because their descriptors also turn the trailer, tune and status
    // log values below into bytes. Entries encoded against other descriptors would not match the
    // header the device received.
    const auto headers = MsDataPacker::Pack(p.headers);
    ASSERT_TRUE(ms.ReceivePrepareForRun(MsDataPacker::Pack(p.identity), MsDataPacker::Pack(headers),
                                        MsDataPacker::Pack(p.runInfo), MsDataPacker::Pack(p.events)));
    for (std::size_t i = 0; i < kSessionScans.size(); ++i) {
      ASSERT_TRUE(ms.ReceiveInstData(MsDataPacker::Pack(*ScanData(kSessionScans[i], static_cast<std::int32_t>(i))))) << i;
      ASSERT_TRUE(ms.ReceiveTrailerExtra(headers.TrailerExtraDescriptors().ConvertDataEntryToByteArray(
          {Corvane::Data::DynamicValue(std::int32_t(2 + static_cast<int>(i)))})));
    }
    ASSERT_TRUE(
        ms.ReceiveTuneData(headers.TuneDescriptors().ConvertDataEntryToByteArray({Corvane::Data::DynamicValue(3.5)})));
    ASSERT_TRUE(
        ms.ReceiveStatusLog(0.1f, headers.StatusLogDescriptors().ConvertDataEntryToByteArray(
                                      {Corvane::Data::DynamicValue(1.5e-5), Corvane::Data::DynamicValue(true)})));
    // Text travels with its length in front of it, so the receiver knows where it ends.
    ASSERT_TRUE(ms.ReceiveErrorLog(0.3f, MsDataPacker::GetBytesWithLength("Spray unstable")));

    Corvane::Data::Business::InstrumentData identity;
    identity.SetName("UV detector");
    // The UV device gets its identity, expected run time, comments and status log header in
    // separate calls, where the mass spectrometer took its preparation in one.
    ASSERT_TRUE(uv.ReceiveInstrumentData(MsDataPacker::Pack(identity)));
    ASSERT_TRUE(uv.ReceiveExpectedRunTime(5.0));
    ByteBuilder comments;
    // Two length-prefixed strings stand back to back in one packet. The second one, "cell", is
    // read back as Comment2 at the end of the test.
    comments.Bytes(MsDataPacker::GetBytesWithLength("lamp")).Bytes(MsDataPacker::GetBytesWithLength("cell"));
    ASSERT_TRUE(uv.ReceiveComments(comments.Data()));
    const MsDataPacker::HeaderItems none;
    // An empty list of fields is still packed and sent, so a device without a status log is
    // prepared by the same sequence of calls.
    ASSERT_TRUE(uv.ReceiveStatusLogHeader(MsDataPacker::PackHeaderItems(&none)));
    // Two channels, uniform in time (any non-zero flag byte): a value per channel.
    for (int k = 0; k < 4; ++k) {
      ByteBuilder packet;
      // The order and widths of these fields are the format the receiver decodes: 8 + 8 + 4 + 8 +
      // 1 = 29 bytes, then 8 for each channel value, 45 in all for two channels. The channel count
      // of 2 has to agree with the number of values that follow.
      packet.F64(0.1 * (k + 1)).F64(3 + k).I32(2).F64(0).U8(2);
      for (const double v : {1.0 + k, 2.0 + k}) packet.F64(v);
      ASSERT_TRUE(uv.ReceiveUvScan(packet.Data())) << k;
    }
    ms.Dispose();
    uv.Dispose();
  }
  ASSERT_TRUE(writer->SaveRawFile(false)) << writer->ErrorMessage();
  const std::string path = writer->RawFileName();
  writer->Dispose();

  auto reader = RawFileAccess::Create(path);
  ASSERT_FALSE(reader->IsError()) << reader->FileError()->ErrorMessage();
  EXPECT_EQ(reader->InstrumentCount(), 2);
  // Also selects the mass spectrometer again, so the checks up to the next SelectInstrument
  // concern that device.
  ExpectScans(*reader);
  EXPECT_EQ(reader->GetInstrumentData()->Name(), "Orbital trap");
  EXPECT_EQ(reader->RunHeaderEx()->Comment1(), "first");
  EXPECT_EQ(reader->GetTuneDataValues(0, true)->Values()[0], "3.50");
  EXPECT_EQ(reader->GetStatusLogValues(0, true)->Values()[1], "Yes");
  ASSERT_EQ(reader->RunHeaderEx()->ErrorLogCount(), 1);
  EXPECT_EQ(reader->GetErrorLogItem(0)->Message(), "Spray unstable");

  reader->SelectInstrument(Device::UV, 1);
  EXPECT_EQ(reader->GetInstrumentData()->Name(), "UV detector");
  EXPECT_EQ(reader->RunHeaderEx()->Comment2(), "cell");
  EXPECT_EQ(reader->RunHeader()->LastSpectrum(), 4);
  EXPECT_DOUBLE_EQ(reader->RetentionTimeFromScanNumber(4), 0.4);
  const auto scan = reader->GetSegmentedScanFromScanNumber(4, nullptr);
  ASSERT_EQ(scan->PositionCount(), 2);
  // Scan 4 was sent with k = 3, so its two channels hold 1 + 3 and 2 + 3.
  EXPECT_DOUBLE_EQ((*scan->Intensities())[0], 4.0);
  EXPECT_DOUBLE_EQ((*scan->Intensities())[1], 5.0);
}

// The C linkage ties this declaration to the environment of the process, which posix_spawn hands
// on to the child.
extern "C" char** environ;

// The writer process of tests/capi/WriterSessionProgram.cpp, writing `path`.
pid_t SpawnWriter(const std::string& path) {
  const std::string program = VELMOR_WRITER_SESSION;
  std::vector<std::string> args = {program, path};
  std::vector<char*> argv;
  // The pointers refer to the strings inside args, so args must stay unchanged until the spawn
  // call has returned. The list ends with a null pointer, as the call requires.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Only standard output of the child is sent to /dev/null; its error output still reaches the
  // test log.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns the error number itself, so zero is the one value that makes pid
  // meaningful.
  const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// Shared names a killed writer leaves behind: those of the file and of its one device.
void RemoveSharedNames(const std::string& path) {
  RemoveAcquisitionSharedNames(path, {{Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes::MsDevice, 0}});
}

TEST(RawFileWriterKillTest, AKilledSaveLeavesAFileTheReaderRefusesOrReadsWhole) {
  ScratchFolder folder;
  // One uninterrupted run tells how long a save takes; the kill points spread over it.
  const auto started = std::chrono::steady_clock::now();
  const pid_t whole = SpawnWriter(folder.path + "/whole.raw");
  ASSERT_GT(whole, 0);
  int status = 0;
  waitpid(whole, &status, 0);
  // The measured time is useful only if the run really finished, so an abnormal end or a non-zero
  // exit code stops the test here.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto span = std::chrono::steady_clock::now() - started;
  RemoveSharedNames(folder.path + "/whole.raw");
  constexpr int kPoints = 24;
  for (int k = 0; k < kPoints; ++k) {
    const std::string path = folder.path + "/kill" + std::to_string(k) + ".raw";
    const pid_t pid = SpawnWriter(path);
    // This check must come before kill: a pid of -1 there would signal every process the user may
    // signal, not one child.
    ASSERT_GT(pid, 0);
    // The delays are equal fractions of the full run, from 1/26 up to 24/26. If a whole run takes
    // 260 ms, the kills come at 10 ms, 20 ms and so on to 240 ms.
    std::this_thread::sleep_for(span * (k + 1) / (kPoints + 2));
    kill(pid, SIGKILL);
    // Waiting reaps the child and makes sure it has gone before its shared names are removed. A
    // child that had already finished keeps its pid until this call, so the signal cannot hit
    // another process.
    waitpid(pid, &status, 0);
    RemoveSharedNames(path);
    // The writer may have been killed before it created the file, which leaves nothing to check at
    // this point.
    if (!fs::exists(path)) continue;
    // Whatever was left: the reader refuses it with a reason, says it is still being written,
    // or reads the finished file whole.
    auto reader = RawFileAccess::Create(path);
    // Refusing the file or reporting it as still in acquisition are accepted outcomes. Only a file
    // that the reader presents as finished has to pass the checks below.
    if (!reader->IsOpen() || reader->IsError() || reader->InAcquisition()) continue;
    const auto bytes = ReadAll(path);
    // A file that claims to be complete must carry the checksum of its actual bytes, which a
    // partly written one would not match; the scans are then compared as after an undisturbed run.
    ASSERT_EQ(LE::Load<std::uint32_t>(bytes.data() + 148), ExpectedChecksum(bytes)) << k;
    ExpectScans(*reader);
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
