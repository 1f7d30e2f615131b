// Scans read through the reader interfaces (over the in-memory test reader), the scan
// providers and the annotated reads.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/spectra/CachedScanProvider.h"
#include "data/spectra/DefaultScanProvider.h"
#include "base/Exceptions.h"
#include "data/spectra/ExtendedScan.h"
#include "data/spectra/IMsScanDecoder.h"
#include "data/spectra/Scan.h"
#include "data/reader/ScanDataExtensions.h"
#include "tests/support/InMemoryExtendedScanData.h"
#include "tests/support/InMemoryRawData.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using VelmorPexton::Testing::AnnotationSegment;
using VelmorPexton::Testing::EnvelopeSegment;
using VelmorPexton::Testing::InMemoryDataSegment;
using VelmorPexton::Testing::InMemoryExtendedScanData;
using VelmorPexton::Testing::InMemoryScanDecoder;
using VelmorPexton::Testing::kExtensionSegmentHeader;
using VelmorPexton::Testing::InMemoryDevice;
using VelmorPexton::Testing::InMemoryFile;
using VelmorPexton::Testing::InMemoryRawData;

// Builds a stream with one label peak per mass. The intensities are indexed without a check and
// must be at least as many as the masses. The flags may be fewer; peaks beyond them keep their
// default flag.
std::shared_ptr<CentroidStream> Centroids(std::vector<double> masses, std::vector<double> intensities,
                                          std::vector<PeakOptions> flags = {}) {
  std::vector<LabelPeak> peaks;
  for (std::size_t i = 0; i < masses.size(); ++i) {
    LabelPeak p;
    p.SetMass(masses[i]);
    p.SetIntensity(intensities[i]);
    p.SetNoise(1.0);
    if (i < flags.size()) p.SetFlag(flags[i]);
    peaks.push_back(p);
  }
  auto stream = std::make_shared<CentroidStream>();
  stream->SetLabelPeaks(peaks);
  return stream;
}

// Counts the statistics reads so that cache hits can be told from reads.
class CountingReader : public InMemoryRawData {
 public:
  using InMemoryRawData::InMemoryRawData;
  // Counts calls of GetScanStatsForScanNumber alone; other reads leave it unchanged. Tests compare
  // values before and after a request to see whether the reader was used.
  int statsReads = 0;
  // Stays null until a test sets it.
  std::shared_ptr<Interfaces::IExtendedScanData> extended;
  std::shared_ptr<ScanStatistics> GetScanStatsForScanNumber(std::int32_t scanNumber) override {
    ++statsReads;
    return InMemoryRawData::GetScanStatsForScanNumber(scanNumber);
  }
  // The reader serves as its own detector. shared_from_this needs an object already owned by a
  // shared_ptr, so create readers through Open or make_shared, not on the stack.
  std::shared_ptr<Interfaces::IConfiguredDetector> ConfiguredDetector() override {
    return std::dynamic_pointer_cast<Interfaces::IConfiguredDetector>(shared_from_this());
  }
  // The scan number is ignored: every scan gets the same extended data, which is enough for files
  // with one annotated scan.
  std::shared_ptr<Interfaces::IExtendedScanData> GetExtendedScanData(std::int32_t) override { return extended; }
};

// Builds a file with four MS scans and one UV scan. The values depend on the scan number s, so a
// test can tell which scan it got: the time is 0.5 * s, the first profile intensity is s and the
// last centroid intensity is 3 * s. Changing these formulas changes the expected numbers in the
// tests below.
std::shared_ptr<InMemoryFile> TwoDeviceFile() {
  auto file = std::make_shared<InMemoryFile>();
  InMemoryDevice ms;
  ms.Type = Device::MS;
  ms.ToleranceUnit = ToleranceUnits::ppm;
  ms.MassResolution = 5.0;
  for (int s = 1; s <= 4; ++s) {
    // The reference matters: with a plain auto the centroids would be set on a copy and never
    // reach the device.
    auto& scan = ms.AddScan(s, 0.5 * s, {100.0, 200.0, 300.0}, {1.0 * s, 2.0, 3.0}, "FTMS + p ESI Full ms");
    scan.Centroids = Centroids({200.0, 300.0}, {2.0, 3.0 * s});
  }
  file->Devices.push_back(ms);
  InMemoryDevice uv;
  uv.Type = Device::UV;
  uv.AddScan(1, 0.5, {200.0, 210.0}, {0.1, 0.2});
  uv.Scans.back().Centroids = Centroids({1.0}, {1.0});  // a UV device never hands centroids to a scan
  file->Devices.push_back(uv);
  return file;
}

// Selects the device before handing out the reader, so tests can read at once. Instrument number 1
// is enough because the files built here hold one device of each type.
std::shared_ptr<CountingReader> Open(const std::shared_ptr<InMemoryFile>& file, Device device) {
  auto reader = std::make_shared<CountingReader>(file);
  reader->SelectInstrument(device, 1);
  return reader;
}

TEST(ScanReadingTest, FromFileReadsSegmentsCentroidsStatisticsAndTolerance) {
  auto reader = Open(TwoDeviceFile(), Device::MS);
  auto scan = Scan::FromFile(reader, 2);
  ASSERT_TRUE(scan);
  EXPECT_EQ(*scan->SegmentedScan()->Positions(), (std::vector<double>{100.0, 200.0, 300.0}));
  // For scan 2 the last centroid intensity is 3 * 2 = 6.
  EXPECT_EQ(*scan->CentroidScan()->Intensities(), (std::vector<double>{2.0, 6.0}));
  EXPECT_EQ(scan->ScanStatistics()->ScanNumber(), 2);
  EXPECT_EQ(scan->ScanType(), "FTMS + p ESI Full ms");
  EXPECT_FALSE(scan->ScanStatistics()->LazyScanType());
  EXPECT_EQ(scan->ToleranceUnit(), ToleranceMode::Ppm);
  EXPECT_EQ(scan->MassResolution(), 5.0);
  // The tolerance of 5 ppm taken at mass 400 is 400 * 5 / 1000000 = 0.002.
  EXPECT_DOUBLE_EQ(scan->ConvertTolerance(0, {400.0}), 0.002);
  EXPECT_TRUE(scan->HasCentroidStream());

  const int before = reader->statsReads;
  EXPECT_FALSE(Scan::FromFile(reader, 0));
  EXPECT_EQ(reader->statsReads, before);  // scan 0 is refused without touching the reader
  // A try block is used instead of EXPECT_THROW because the parameter name in the exception is
  // checked too. FAIL ends the test if nothing is thrown.
  try {
    Scan::FromFile(nullptr, 1);
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "rawFile");
  }
  // The reader converts to both interfaces that AtTime accepts, so the cast selects the overload.
  // Time 1.5 is 0.5 * 3 and so belongs to scan 3.
  auto atTime = Scan::AtTime(std::static_pointer_cast<Interfaces::IRawData>(reader), 1.5);
  ASSERT_TRUE(atTime);
  EXPECT_EQ(atTime->ScanStatistics()->ScanNumber(), 3);
}

TEST(ScanReadingTest, NonMsDevicesGiveAnEmptyCentroidStream) {
  auto reader = Open(TwoDeviceFile(), Device::UV);
  auto scan = Scan::FromFile(reader, 1);
  ASSERT_TRUE(scan);
  // The stream must exist although it is empty, even though the fixture does attach a centroid to
  // this UV scan.
  ASSERT_TRUE(scan->CentroidScan());
  EXPECT_FALSE(scan->HasCentroidStream());
  // With no centroids to prefer, the masses come from the profile positions, and the noises are an
  // empty list instead of null.
  EXPECT_EQ(*scan->PreferredMasses(), (std::vector<double>{200.0, 210.0}));
  EXPECT_TRUE(scan->PreferredNoises()->empty());
  EXPECT_NO_THROW(scan->DeepClone());
}

TEST(ScanReadingTest, FromDetectorUsesTheConfiguredDetector) {
  auto reader = Open(TwoDeviceFile(), Device::MS);
  auto scan = Scan::FromDetector(reader, 4);
  ASSERT_TRUE(scan);
  EXPECT_EQ(scan->ScanStatistics()->ScanNumber(), 4);
  EXPECT_EQ(*scan->CentroidScan()->Intensities(), (std::vector<double>{2.0, 12.0}));
  EXPECT_EQ(scan->ToleranceUnit(), ToleranceMode::Ppm);
  // A negative scan number gives a null scan, just as scan 0 does with FromFile.
  EXPECT_FALSE(Scan::FromDetector(reader, -3));
  try {
    // The null pointer is typed because a bare nullptr would fit both AtTime overloads.
    Scan::AtTime(std::shared_ptr<Interfaces::IDetectorReader>(), 1.0);
    FAIL();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "detectorReader");
  }
  auto atTime = Scan::AtTime(std::static_pointer_cast<Interfaces::IDetectorReader>(reader), 0.5);
  ASSERT_TRUE(atTime);
  EXPECT_EQ(atTime->ScanStatistics()->ScanNumber(), 1);
}

TEST(ScanReadingTest, CachedProviderEvictsOldestAndHandsOutCopies) {
  auto reader = Open(TwoDeviceFile(), Device::MS);
  const std::shared_ptr<Interfaces::IDetectorReaderBase> base = reader;
  // A cache size of 0 selects the provider without a cache.
  EXPECT_TRUE(std::dynamic_pointer_cast<DefaultScanProvider>(Scan::CreateScanReader(0)));
  auto provider = Scan::CreateScanReader(2);
  ASSERT_TRUE(std::dynamic_pointer_cast<CachedScanProvider>(provider));
  // With room for two scans, 1 and 2 fill the cache, 3 pushes out 1, and the second request for 1
  // pushes out 2. That makes four misses with one statistics read each, and leaves 3 and 1 in the
  // cache.
  for (int s : {1, 2, 3, 1}) ASSERT_TRUE(provider->GetScanFromScanNumber(base, s));
  EXPECT_EQ(reader->statsReads, 4);  // scan 1 was evicted by scan 3 and read again
  // Scan 3 is still held, so the count stays at 4. The returned scan is then changed in both its
  // profile and its centroids to show that the cached one is not shared with callers.
  auto hit = provider->GetScanFromScanNumber(base, 3);
  EXPECT_EQ(reader->statsReads, 4);
  (*hit->SegmentedScan()->Intensities())[0] = -1.0;
  hit->CentroidScan()->Clear();
  auto again = provider->GetScanFromScanNumber(base, 3);
  // The value 3.0 is the fixture's 1.0 * 3; seeing -1.0 here would mean that the caller's change
  // had reached the cache.
  EXPECT_EQ((*again->SegmentedScan()->Intensities())[0], 3.0);
  EXPECT_EQ(again->CentroidScan()->Length(), 2);
  EXPECT_FALSE(provider->GetScanFromScanNumber(base, 0));
  EXPECT_THROW(provider->GetScanAtTime(nullptr, 1.0), ArgumentNullException);
  EXPECT_EQ(provider->GetScanAtTime(base, 2.0)->ScanStatistics()->ScanNumber(), 4);
}

TEST(ScanReadingTest, AnnotatedCentroidsStripReferencePeaksConsistently) {
  auto file = std::make_shared<InMemoryFile>();
  InMemoryDevice ms;
  auto& scan = ms.AddScan(1, 0.1, {100.0}, {1.0});
  scan.Centroids = Centroids({500.0, 500.5, 501.0, 501.5, 502.0}, {10, 20, 30, 40, 50},
                             {PeakOptions::None, PeakOptions::None, PeakOptions::Reference, PeakOptions::None,
                              PeakOptions::None});
  file->Devices.push_back(ms);
  auto reader = Open(file, Device::MS);
  // Envelope 0 holds centroids 0, 1, 3, 4 with its top at 4; centroid 2 (a reference peak) has none.
  std::vector<std::uint16_t> words{0x8000, 0, 0x1FFF, 0, 0x4000};
  auto extended = std::make_shared<InMemoryExtendedScanData>();
  extended->Add(kExtensionSegmentHeader, AnnotationSegment(words))
      .Add(kExtensionSegmentHeader, EnvelopeSegment({{999.5, 0.8f, 4}}));
  reader->extended = extended;

  // By default the reference peak at 501.0 is dropped. The centroids 0, 1, 3, 4 then become 0, 1,
  // 2, 3, and the envelope must be renumbered with them, which moves its top from 4 to 3.
  auto stripped = ScanDataExtensions::CentroidsWithAnnotations(static_cast<Interfaces::IRawDataExtended&>(*reader), 1);
  ASSERT_EQ(stripped->Length(), 4);
  ASSERT_EQ(stripped->Annotations().size(), 4u);
  ASSERT_EQ(stripped->ChargeEnvelopes().size(), 1u);
  const auto envelope = stripped->ChargeEnvelopes()[0];
  EXPECT_EQ(envelope->TopPeakCentroidId(), 3);
  // Peak positions and the top id refer to the same (stripped) centroid list.
  EXPECT_EQ(*envelope->Peaks(), (std::vector<std::int32_t>{0, 1, 2, 3}));
  // Looking the mass up through the top id proves the renumbering: index 3 of the stripped list is
  // the peak at 502.0, which was index 4 before.
  EXPECT_EQ((*stripped->Masses())[static_cast<std::size_t>(envelope->TopPeakCentroidId())], 502.0);
  EXPECT_TRUE(stripped->HasChargeEnvelopes());

  // With true as the last argument the reference peak stays, so the envelope keeps its numbering
  // with a gap at 2 and its top at 4.
  auto all = ScanDataExtensions::CentroidsWithAnnotations(static_cast<Interfaces::IRawDataExtended&>(*reader), 1, true);
  EXPECT_EQ(all->Length(), 5);
  EXPECT_EQ(*all->ChargeEnvelopes()[0]->Peaks(), (std::vector<std::int32_t>{0, 1, 3, 4}));
  EXPECT_EQ(all->ChargeEnvelopes()[0]->TopPeakCentroidId(), 4);
  // The annotations read on their own are not stripped: there is one for each of the five
  // centroids.
  EXPECT_EQ(ScanDataExtensions::ScanAnnotations(*reader, 1)->CentroidAnnotations().size(), 5u);

  // The annotated scan keeps annotations through a deep clone, not through a slice.
  auto extendedScan = ExtendedScan::FromFile(reader, 1);
  ASSERT_TRUE(extendedScan);
  // The extended scan holds the stripped list, so its four annotations match its four centroids by
  // index.
  EXPECT_EQ(extendedScan->Annotations().size(), 4u);
  EXPECT_EQ(extendedScan->Length(), 4);
  EXPECT_EQ(extendedScan->ExtendedCentroidsAccess().ChargeEnvelopes().size(), 1u);
  auto clone = std::dynamic_pointer_cast<ExtendedScan>(extendedScan->DeepClone());
  ASSERT_TRUE(clone);
  // Changing the envelope after cloning shows that the clone has envelopes of its own: its top
  // stays at 3.
  extendedScan->ChargeEnvelopes()[0]->SetTopPeakCentroidId(0);
  EXPECT_EQ(clone->ChargeEnvelopes()[0]->TopPeakCentroidId(), 3);
  EXPECT_EQ(clone->Annotations().size(), 4u);
  auto sliced = std::dynamic_pointer_cast<ExtendedScan>(
      extendedScan->Slice({std::make_shared<Range>(500.0, 501.0)}));
  ASSERT_TRUE(sliced);
  EXPECT_TRUE(sliced->Annotations().empty());
  EXPECT_FALSE(ExtendedScan::FromFile(reader, 0));
  EXPECT_THROW(ExtendedScan::FromFile(nullptr, 1), ArgumentNullException);

  // Data that do not decode give the centroids without annotations.
  words.insert(words.end(), {0, 0});  // seven words for five centroids
  // The segment has to be rebuilt, since the earlier one was made before the two words were added.
  // The reader shares this extended object, so its next read sees the replacement.
  extended->segments[0] = std::make_shared<InMemoryDataSegment>(kExtensionSegmentHeader, AnnotationSegment(words));
  auto invalid = ScanDataExtensions::CentroidsWithAnnotations(static_cast<Interfaces::IRawDataExtended&>(*reader), 1);
  // Stripping does not depend on the annotations: the reference peak is still removed when they
  // cannot be used.
  EXPECT_EQ(invalid->Length(), 4);
  EXPECT_TRUE(invalid->Annotations().empty());
  EXPECT_TRUE(invalid->ChargeEnvelopes().empty());
}

TEST(ScanReadingTest, AnnotatedCentroidsFromADecoder) {
  InMemoryScanDecoder decoder;
  // A peak flagged Exception is stripped like a reference peak, so just the one at 200.0 remains.
  decoder.stream = Centroids({100.0, 200.0}, {1.0, 2.0}, {PeakOptions::Exception, PeakOptions::None});
  auto extended = std::make_shared<InMemoryExtendedScanData>();
  extended->Add(kExtensionSegmentHeader, AnnotationSegment({0x8000 | 0x1FFF, 0x4000 | 0x1FFF}));  // no envelopes named
  decoder.extended = extended;
  auto result = ScanDataExtensions::CentroidsWithAnnotations(decoder);
  // The decoder must be asked for the full peak list, because the annotation words are matched to
  // centroids by index before any peak is dropped.
  EXPECT_TRUE(decoder.askedForAll);
  EXPECT_EQ(result->Length(), 1);
  ASSERT_EQ(result->Annotations().size(), 1u);
  EXPECT_TRUE(result->Annotations()[0]->IsClusterTop());
  EXPECT_FALSE(result->HasChargeEnvelopes());
  EXPECT_EQ(decoder.stream->Length(), 2);  // the decoder's stream is not changed
  // With neither a stream nor extended data the result is still an object, with length 0.
  decoder.stream = nullptr;
  decoder.extended = nullptr;
  EXPECT_EQ(ScanDataExtensions::CentroidsWithAnnotations(decoder)->Length(), 0);
}

}  // namespace
