/*
 * Writes raw files holding a mass spectrometer and a UV detector, or a UV detector alone, to
 * temporary paths and checks what a reader opened on them reports. Expected scan values come from
 * the same helper that filled the index, or from a brute-force search, so file and check share one
 * description of each scan. A new reader has no instrument selected, and scan queries give real
 * answers once SelectInstrument has succeeded. Other tests cover files that fail to load, several
 * readers sharing one loader, and the moment at which that loader gives up its devices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "base/Exceptions.h"
#include "data/core/BusinessExceptions.h"
#include "devices/access/RawFileAccessBase.h"
#include "devices/loading/RawFileAccess.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/ScanIndexBuilder.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Corvane::Data::Business::Device;
using Readers::RawFileAccess;
using Readers::RawFileAccessBase;

// The header declares scans 1 to 3 but no index payload is set here, so the tests use this device
// to fill a slot ahead of the UV detector and do not read its scans.
DeviceFixture MsDeviceFixture() {
  DeviceFixture d;
  d.type = 0;
  d.runHeader.revision = 24;
  d.runHeader.firstSpectrum = 1;
  d.runHeader.lastSpectrum = 3;
  d.identity.name = "Mass spectrometer";
  return d;
}

// Values derive from the scan number so that a record read for the wrong scan shows up, and tests
// call this again to get expected values. Scan 4, for example, has 1 + 4 % 3 = 2 channels,
// UniformTime 0, Frequency 14, wavelengths 194 to 796 and TIC 4002.
UvIndexRecord UvRecord(std::int32_t scan, double time) {
  UvIndexRecord r;
  r.ScanNumber = scan;
  r.StartTime = time;
  r.PacketType = 6;
  r.NumberPackets = 1;
  r.NumberOfChannels = 1 + scan % 3;
  r.UniformTime = scan % 2;
  r.Frequency = 10.0 + scan;
  r.ShortWavelength = 190.0 + scan;
  r.LongWavelength = 800.0 - scan;
  r.TIC = 1000.5 * scan;
  return r;
}

// A UV device whose scans start at the given times (minutes), each with its own statistics.
DeviceFixture UvDeviceFixture(const std::vector<double>& times) {
  DeviceFixture d;
  d.type = 4;
  d.identity.name = "UV detector";
  d.identity.model = "LX4410";
  d.identity.channelLabels = {"254 nm"};
  // Without times both limits become 0, because a first scan of 1 with a last scan of 0 would be a
  // reversed range.
  d.runHeader.firstSpectrum = times.empty() ? 0 : 1;
  d.runHeader.lastSpectrum = static_cast<std::int32_t>(times.size());
  ByteBuilder index;
  for (std::size_t i = 0; i < times.size(); ++i) {
    // Scan numbers start at 1 while the vector starts at 0: times[0] belongs to scan 1.
    AppendUvIndexRecord(index, UvRecord(static_cast<std::int32_t>(i + 1), times[i]), 66);
  }
  d.payload = index.Take();
  return d;
}

// Builds the file once just to learn its layout, then stores in each device header where its index
// starts. The bytes of that first build are dropped; a later Build writes the final positions,
// which hold only if nothing that shifts the layout changes in between.
void PlaceIndices(RawFileFixture& f) {
  RawFileFixture::Layout layout;
  f.Build(&layout);
  for (std::size_t i = 0; i < f.devices.size(); ++i) {
    const std::size_t end = i + 1 < f.devices.size() ? layout.devices[i + 1] : layout.preamble.end;
    // The payload sits at the end of its device's region, so the index starts one payload length
    // before that end: a region ending at 5000 with an 800-byte payload gives 4200.
    f.devices[i].runHeader.spectPos = static_cast<std::int64_t>(end - f.devices[i].payload.size());
  }
}

RawFileFixture WholeFile(std::vector<DeviceFixture> devices) {
  RawFileFixture f;
  f.preamble.validChecksum = true;
  f.preamble.info.userLabels = {"Study", "Client", "", "", ""};
  f.preamble.info.computerName = "ACQ-PC-7";
  f.preamble.row.sampleName = "Plasma 12";
  f.preamble.row.rowNumber = 12;
  f.preamble.row.userTexts = {"a", "b", "c", "", ""};
  f.preamble.autoSampler.trayIndex = -1;
  f.preamble.autoSampler.vialIndex = -1;
  f.preamble.autoSampler.trayName = "Tray A";
  f.devices = std::move(devices);
  // This runs last because the computed positions fit only the finished preamble and device list.
  // A test that later changes the length of a field has to place the indices again.
  PlaceIndices(f);
  return f;
}

// Scans 4 and 5 share 1.5, so the search meets equal times, and the uneven gaps keep a plain
// proportional guess from finding the right scan.
const std::vector<double> kTimes = {0.5, 0.75, 1.0, 1.5, 1.5, 2.25, 3.0, 3.1, 4.0, 7.5};

// Lets a test compare failure texts as plain values. Exceptions not derived from
// Corvane::Data::Exception pass through and fail the test, and a call that returns normally gives
// a text that matches none of the expected messages.
std::string MessageOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const Corvane::Data::Exception& e) {
    return e.what();
  }
  return "(no failure)";
}

TEST(RawFileAccessTest, SelectionRulesAndTheirTexts) {
  const TempFile file(WholeFile({MsDeviceFixture(), UvDeviceFixture(kTimes)}).Build());
  auto reader = RawFileAccess::Create(file.Path());
  ASSERT_TRUE(reader->IsOpen());
  // Before a selection the two views differ: the selected instrument reports None, while the
  // reader's own DeviceType reports Other. RunHeader throws in this state, but the scan lookups
  // below fall back to -1 or to empty statistics.
  EXPECT_EQ(reader->SelectedInstrument().InstrumentIndex(), -1);
  EXPECT_EQ(reader->SelectedInstrument().DeviceType(), Device::None);
  EXPECT_EQ(reader->InstrumentIndex(), -1);
  EXPECT_EQ(reader->DeviceType(), Device::Other);
  EXPECT_THROW(reader->RunHeader(), Corvane::Data::Business::NoSelectedDeviceException);
  EXPECT_EQ(MessageOf([&] { reader->RunHeader(); }), "RunHeader");
  EXPECT_EQ(reader->ScanNumberFromRetentionTime(1.0), -1);
  EXPECT_EQ(reader->GetScanStatsForScanNumber(1)->ScanNumber(), 0);

  struct Case {
    Device type;
    std::int32_t index;
    const char* message;
  } const cases[] = {
      {Device::MS, 0, "Instrument index must be >= 1"},
      {Device::MS, -3, "Instrument index must be >= 1"},
      {Device::UV, 2, "Instrument index not available for requested device"},
      {Device::Pda, 1, "Instrument index not available for requested device"},
      {Device::Other, 1, "Instrument index not available for requested device"},
  };
  // A valid selection comes first so that the failing calls in the loop have something they could
  // wrongly overwrite.
  ASSERT_NO_THROW(reader->SelectInstrument(Device::UV, 1));
  // The index counts devices of the requested type, starting at 1. UV index 2 therefore fails
  // although the file holds two devices, and an index below 1 is reported with its own text,
  // before the question of availability arises.
  for (const auto& c : cases) {
    EXPECT_THROW(reader->SelectInstrument(c.type, c.index), Corvane::Data::ArgumentOutOfRangeException);
    EXPECT_EQ(MessageOf([&] { reader->SelectInstrument(c.type, c.index); }), c.message);
    // The earlier selection stays.
    EXPECT_EQ(reader->InstrumentIndex(), 1);
    EXPECT_EQ(reader->DeviceType(), Device::UV);
  }
  EXPECT_EQ(reader->RunHeader()->LastSpectrum(), 10);
  EXPECT_EQ(reader->GetInstrumentData()->Name(), "UV detector");
  // A UV device is no mass spectrometer: MS members fail with their reason.
  EXPECT_EQ(MessageOf([&] { reader->GetCentroidStream(1, false); }), "GetCentroidStream");
  EXPECT_THROW(reader->GetCentroidStream(1, false), Corvane::Data::Business::NoSelectedMsDeviceException);
}

TEST(RawFileAccessTest, FileWithOnlyAUvDevice) {
  const TempFile file(WholeFile({UvDeviceFixture(kTimes)}).Build());
  auto reader = RawFileAccess::Create(file.Path());
  EXPECT_FALSE(reader->HasMsData());
  EXPECT_EQ(reader->InstrumentCount(), 1);
  EXPECT_EQ(reader->GetInstrumentCountOfType(Device::UV), 1);
  // One device in the file does not make index 1 valid for every type, since the lookup counts
  // only mass spectrometers here and finds none.
  EXPECT_EQ(MessageOf([&] { reader->SelectInstrument(Device::MS, 1); }),
            "Instrument index not available for requested device");
  reader->SelectInstrument(Device::UV, 1);
  EXPECT_EQ(reader->SelectedInstrument().DeviceType(), Device::UV);
  EXPECT_DOUBLE_EQ(reader->RetentionTimeFromScanNumber(10), 7.5);
}

TEST(RawFileAccessTest, FileAndDeviceDescription) {
  const TempFile file(WholeFile({MsDeviceFixture(), UvDeviceFixture(kTimes)}).Build());
  auto reader = RawFileAccess::Create(file.Path());
  EXPECT_EQ(reader->UserLabel(), (std::vector<std::string>{"Study", "Client", "", "", ""}));
  EXPECT_EQ(reader->ComputerName(), "ACQ-PC-7");
  EXPECT_EQ(reader->InstrumentCount(), 2);
  EXPECT_TRUE(reader->HasMsData());
  // This position is zero-based and runs over all devices in file order, unlike the one-based,
  // per-type index of SelectInstrument. With two devices, 0 and 1 are valid, and both 2 and -1
  // throw.
  EXPECT_EQ(reader->GetInstrumentType(0), Device::MS);
  EXPECT_EQ(reader->GetInstrumentType(1), Device::UV);
  EXPECT_THROW(reader->GetInstrumentType(2), Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_THROW(reader->GetInstrumentType(-1), Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_EQ(reader->GetInstrumentCountOfType(Device::Pda), 0);
  EXPECT_EQ(reader->FileName(), file.Path());
  EXPECT_EQ(reader->FileHeader()->Revision(), 66);
  EXPECT_FALSE(reader->InAcquisition());
  EXPECT_FALSE(reader->IsError());
  EXPECT_EQ(reader->FileError()->ErrorCode(), 0);
  const auto sample = reader->SampleInformation();
  EXPECT_EQ(sample->SampleName(), "Plasma 12");
  EXPECT_EQ(sample->RowNumber(), 12);
  // Five user texts were written, yet the reader reports twenty, so callers cannot take the size
  // as the number of texts in use.
  ASSERT_EQ(sample->UserText().size(), 20u);
  EXPECT_EQ(sample->UserText()[2], "c");
  const auto tray = reader->AutoSamplerInformation();
  EXPECT_EQ(tray->TrayName(), "Tray A");
  EXPECT_EQ(tray->VialsPerTray(), -1);  // no position: zero counts read -1
  EXPECT_EQ(tray->VialsPerTrayX(), -1);
  // No embedded method.
  EXPECT_FALSE(reader->HasInstrumentMethod());
  EXPECT_EQ(reader->InstrumentMethodsCount(), 0);
  // Index 0 gives an empty text even though the method count is 0, whereas a negative index is an
  // argument error and throws.
  EXPECT_EQ(reader->GetInstrumentMethod(0), "");
  EXPECT_THROW(reader->GetInstrumentMethod(-1), Corvane::Data::ArgumentOutOfRangeException);
  EXPECT_TRUE(reader->GetAllInstrumentNamesFromInstrumentMethod().empty());
  EXPECT_FALSE(reader->ExportInstrumentMethod(file.Path() + ".meth", true));
  EXPECT_EQ(reader->Cached(Corvane::Data::Interfaces::RawCacheItem{}), 0);
}

TEST(RawFileAccessTest, FilesThatDidNotLoadNeverReadThroughMissingRecords) {
  RawFileFixture newer = WholeFile({UvDeviceFixture(kTimes)});
  // The other fixture files report revision 66, so this one is a single step newer.
  newer.preamble.header.fileRev = 67;
  const TempFile newerFile(newer.Build());
  std::vector<std::uint8_t> junk(64, 0xEE);
  const TempFile junkFile(junk);
  // Three ways to fail: no file at all, a well-formed file of a newer revision, and 64 bytes
  // without any structure. Members that need file records must throw the library's own exceptions,
  // while the scan lookups still answer with -1 or empty objects.
  const std::string paths[] = {TempFile::MissingPath(), newerFile.Path(), junkFile.Path()};
  for (const auto& path : paths) {
    SCOPED_TRACE(path);
    auto reader = RawFileAccess::Create(path);
    EXPECT_TRUE(reader->IsError());
    ASSERT_NE(reader->FileError(), nullptr);
    EXPECT_TRUE(reader->FileError()->HasError());
    EXPECT_LIBRARY_THROW(reader->SelectInstrument(Device::UV, 1));
    EXPECT_LIBRARY_THROW(reader->ComputerName());
    EXPECT_LIBRARY_THROW(reader->UserLabel());
    EXPECT_LIBRARY_THROW(reader->InstrumentCount());
    EXPECT_LIBRARY_THROW(reader->GetInstrumentType(0));
    EXPECT_LIBRARY_THROW(reader->InAcquisition());
    EXPECT_LIBRARY_THROW(reader->HasInstrumentMethod());
    EXPECT_EQ(reader->ScanNumberFromRetentionTime(1.0), -1);
    EXPECT_EQ(reader->GetScanStatsForScanNumber(1)->TIC(), 0.0);
    EXPECT_EQ(reader->GetSegmentedScanFromScanNumber(1)->PositionCount(), 0);
    // The paths may differ in whether the reader counts as open, so the expected value is worked
    // out for each. The && keeps Loader() from being called on a reader that is not open.
    EXPECT_EQ(reader->RefreshViewOfFile(), reader->IsOpen() && reader->Loader()->RefreshViewOfFile());
  }
  // A reader without a file: the texts of the open-file check.
  auto missing = RawFileAccess::Create(TempFile::MissingPath());
  EXPECT_FALSE(missing->IsOpen());
  EXPECT_EQ(MessageOf([&] { missing->FileName(); }), "No open raw file.");
  EXPECT_EQ(MessageOf([&] { missing->SelectedInstrument(); }), "No open raw file.");
  // Disposing also drops the load error: IsError is true for a missing file in the loop above, but
  // afterwards it is false and FileError is null.
  missing->Dispose();
  EXPECT_FALSE(missing->IsOpen());
  EXPECT_FALSE(missing->IsError());
  EXPECT_EQ(missing->FileError(), nullptr);
  EXPECT_EQ(MessageOf([&] { missing->FileHeader(); }), "No open raw file.");
}

// The nearest scan by brute force: the scan of smallest distance, the later one on ties
// between neighbours.
std::int32_t NearestScan(const std::vector<double>& times, double time) {
  // Times at or beyond either end clamp to the first or last scan. These returns also guarantee
  // that a later neighbour exists for the code below.
  if (time <= times.front()) return 1;
  if (time >= times.back()) return static_cast<std::int32_t>(times.size());
  // Ends at the last entry not later than the time, so an exact hit on the shared 1.5 stops at
  // index 4, which is scan 5.
  std::size_t below = 0;
  while (below + 1 < times.size() && times[below + 1] <= time) ++below;
  const std::size_t above = below + 1;
  // The strict comparison sends ties to the later scan: at 1.25 both distances are 0.25, so the
  // result is scan 4 and not scan 3.
  return static_cast<std::int32_t>(std::fabs(time - times[above]) > std::fabs(time - times[below]) ? below + 1
                                                                                                  : above + 1);
}

TEST(RawFileAccessTest, ScanNumberFromRetentionTimeAgreesWithBruteForce) {
  const TempFile file(WholeFile({UvDeviceFixture(kTimes)}).Build());
  auto reader = RawFileAccess::Create(file.Path());
  reader->SelectInstrument(Device::UV, 1);
  // A step of 0.0625 is exact in binary, so the loop lands precisely on stored times such as 1.5
  // and on midpoints such as 0.625, without accumulated rounding.
  for (double t = -1.0; t <= 9.0; t += 0.0625) {
    EXPECT_EQ(reader->ScanNumberFromRetentionTime(t), NearestScan(kTimes, t)) << t;
  }
  // Answers written out by hand guard against the reader and NearestScan sharing a mistake. NaN
  // has to be listed here: its comparisons are false, so NearestScan would return 2 where the
  // reader is expected to give -1.
  struct Case {
    double time;
    std::int32_t scan;
  } const cases[] = {{0.625, 2},  // halfway between scans 1 and 2: the later
                     {1.25, 4},       // halfway between 1.0 and the first 1.5
                     {2.625, 7},      // halfway between 2.25 and 3.0
                     {0.0, 1},    {-5.0, 1},  {7.5, 10}, {100.0, 10},
                     {std::numeric_limits<double>::quiet_NaN(), -1}};
  for (const auto& c : cases) EXPECT_EQ(reader->ScanNumberFromRetentionTime(c.time), c.scan) << c.time;
  for (std::size_t i = 0; i < kTimes.size(); ++i) {
    EXPECT_EQ(reader->RetentionTimeFromScanNumber(static_cast<std::int32_t>(i + 1)), kTimes[i]);
  }
  // This direction does not clamp: a scan number past the last one throws, while a time past the
  // last scan still finds scan 10.
  EXPECT_EQ(MessageOf([&] { reader->RetentionTimeFromScanNumber(11); }), "The scan nummber must be >= 1 and <= 10.");
}

TEST(RawFileAccessTest, NoScansGiveNoScanNumber) {
  DeviceFixture reversed = UvDeviceFixture({1.0, 2.0});
  // The two index records stay in the payload, but a first scan above the last one makes the range
  // empty. Even 1.0 and 2.0, which match stored times exactly, must then find nothing.
  reversed.runHeader.firstSpectrum = 5;
  reversed.runHeader.lastSpectrum = 4;
  const TempFile file(WholeFile({reversed}).Build());
  auto reader = RawFileAccess::Create(file.Path());
  reader->SelectInstrument(Device::UV, 1);
  for (double t : {0.0, 1.0, 2.0, 5.0}) EXPECT_EQ(reader->ScanNumberFromRetentionTime(t), -1);
}

TEST(RawFileAccessTest, StatisticsOfEveryScanEqualWhatWasWritten) {
  const TempFile file(WholeFile({MsDeviceFixture(), UvDeviceFixture(kTimes)}).Build());
  auto reader = RawFileAccess::Create(file.Path());
  reader->SelectInstrument(Device::UV, 1);
  for (std::int32_t scan = 1; scan <= 10; ++scan) {
    // The record is made again from the scan number and time, and compared exactly, since the
    // doubles should come back unchanged.
    const UvIndexRecord r = UvRecord(scan, kTimes[static_cast<std::size_t>(scan - 1)]);
    const auto stats = reader->GetScanStatsForScanNumber(scan);
    EXPECT_EQ(stats->ScanNumber(), scan);
    EXPECT_EQ(stats->StartTime(), r.StartTime);
    EXPECT_EQ(stats->TIC(), r.TIC);
    EXPECT_EQ(stats->PacketType(), r.PacketType);
    EXPECT_EQ(stats->PacketCount(), r.NumberPackets);
    EXPECT_EQ(stats->NumberOfChannels(), r.NumberOfChannels);
    EXPECT_EQ(stats->IsUniformTime(), r.UniformTime != 0);
    EXPECT_EQ(stats->Frequency(), r.Frequency);
    EXPECT_EQ(stats->ShortWavelength(), r.ShortWavelength);
    EXPECT_EQ(stats->LongWavelength(), r.LongWavelength);
    EXPECT_EQ(stats->LowMass(), 0.0);
    EXPECT_EQ(stats->HighMass(), 0.0);
    // GetMsScanIndex answers for a UV selection too, unlike GetCentroidStream, which refuses it.
    EXPECT_EQ(reader->GetMsScanIndex(scan)->ScanNumber(), scan);
  }
  // The values 0 and 11 lie just outside the range of 1 to 10. Statistics for such scans come back
  // empty instead of throwing.
  for (std::int32_t outside : {0, 11, -1}) {
    const auto stats = reader->GetScanStatsForScanNumber(outside);
    EXPECT_EQ(stats->ScanNumber(), 0);
    EXPECT_EQ(stats->TIC(), 0.0);
    EXPECT_EQ(stats->StartTime(), 0.0);
  }
  // A given statistics object is filled even when the spectrum cannot be read.
  auto stats = std::make_shared<Corvane::Data::Business::ScanStatistics>();
  EXPECT_EQ(reader->GetSegmentedScanFromScanNumber(4, stats)->PositionCount(), 0);
  EXPECT_EQ(stats->ScanNumber(), 4);
  EXPECT_EQ(stats->TIC(), UvRecord(4, 1.5).TIC);
}

TEST(RawFileAccessTest, ReadersOnEightThreadsOverOneLoaderAgreeWithOne) {
  std::vector<double> times;
  // Times rise by 0.011, or by 0.004 where i % 7 falls back from 6 to 0 (0.066, then 0.070), so
  // they stay ascending but uneven.
  for (int i = 0; i < 400; ++i) times.push_back(0.01 * i + (i % 7) * 0.001);
  const TempFile file(WholeFile({MsDeviceFixture(), UvDeviceFixture(times)}).Build());
  auto owner = RawFileAccess::Create(file.Path());
  const auto read = [&](RawFileAccessBase& reader) {
    std::vector<double> values;
    reader.SelectInstrument(Device::UV, 1);
    for (std::int32_t scan = 1; scan <= 400; ++scan) {
      const auto stats = reader.GetScanStatsForScanNumber(scan);
      values.push_back(stats->TIC() + stats->StartTime());
      // The added 0.002 is about half of the small 0.004 gap, where rounding decides the nearest
      // scan. The test therefore compares against a single reader's results and not against fixed
      // numbers.
      values.push_back(reader.ScanNumberFromRetentionTime(stats->StartTime() + 0.002));
    }
    return values;
  };
  RawFileAccessBase single(owner->Loader());
  const auto expected = read(single);
  std::vector<std::vector<double>> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i) {
    // The index is captured by value because the loop goes on changing it. Each thread writes only
    // its own slot of a vector sized beforehand, so the results need no lock.
    threads.emplace_back([&, i] {
      auto reader = std::make_shared<RawFileAccessBase>(owner->Loader());
      seen[i] = read(*reader);
      // Other threads may still be reading at this point, so disposing one reader must not close
      // the loader they share.
      reader->Dispose();
    });
  }
  for (auto& t : threads) t.join();
  for (const auto& s : seen) EXPECT_EQ(s, expected);
}

TEST(RawFileAccessTest, DetectorReadersShareTheLoaderAndGiveBackTheirUse) {
  const TempFile file(WholeFile({MsDeviceFixture(), UvDeviceFixture(kTimes)}).Build());
  auto owner = RawFileAccess::Create(file.Path());
  // Held in a local so that its device list can still be checked after the owner has been
  // disposed.
  auto loader = owner->Loader();
  const Corvane::Data::Business::InstrumentSelection uv(1, Device::UV);
  auto detector = owner->GetDetectorReader(uv, true);
  EXPECT_EQ(owner->DeviceType(), Device::Other);  // the owner's selection is not touched
  EXPECT_EQ(detector->ConfiguredDetector()->DeviceType(), Device::UV);
  EXPECT_TRUE(detector->ConfiguredDetector()->UseReferenceAndExceptionData());
  EXPECT_EQ(detector->ScanNumberFromRetentionTime(3.0), 7);
  detector->Dispose();
  // A repeated Dispose must not give back a second use, which would be the owner's; the two
  // devices still being loaded shows that it did not.
  detector->Dispose();
  EXPECT_EQ(loader->Devices().size(), 2u);
  // A selection that fails leaves no use behind: the owner's release still closes the file.
  const Corvane::Data::Business::InstrumentSelection pda(1, Device::Pda);
  EXPECT_THROW(owner->GetDetectorReader(pda, false), Corvane::Data::ArgumentOutOfRangeException);
  // This gives back the last use. Had the failed Pda selection kept one, the device list would not
  // be empty afterwards.
  owner->Dispose();
  EXPECT_TRUE(loader->Devices().empty());
  EXPECT_FALSE(owner->IsOpen());
}

}  // namespace
}  // namespace VelmorPexton::Testing
