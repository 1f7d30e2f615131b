/*
 * Builds three small scans in memory, turns each into the objects a mass-spectrometer device
 * writer takes, and drives a raw file writer through one complete session. WriteWholeFile holds
 * the file writer and the device; PrepareAndWriteScans prepares that device before the first scan
 * and calls ScanData once for each table row. Failures travel as strings: an empty one means that
 * the steps so far succeeded, and any other names the failed call and carries the message of the
 * object that refused it.
 */
#include "tests/capi/WriterSession.h"

#include "data/core/SharedArray.h"
#include "data/events/ScanEventBuilder.h"
#include "data/records/HeaderItem.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "writer/file/RawFileWriter.h"

namespace VelmorPexton::Testing {

using Corvane::Data::GenericDataTypes;
using Corvane::Data::MakeSharedArray;
using Corvane::Data::Business::CentroidStream;
using Corvane::Data::Business::HeaderItem;
using Corvane::Data::Business::MsInstrumentData;
using Corvane::Data::Business::Range;
using Corvane::Data::Business::ScanEventBuilder;
using Corvane::Data::Business::ScanStatistics;
using Corvane::Data::Business::SegmentedScan;
using Corvane::Mirevo::Writers::MassSpecDeviceWriter;
using Corvane::Mirevo::Writers::RawFileWriterAdapter;

// Each row needs at least one point, and its points must stand in ascending mass, because ScanData
// takes the first and last positions as the ends of the mass range. Row order is also the order of
// writing.
const std::vector<WrittenScan> kSessionScans = {
    {1, 0.25, {{100.0, 5.0}, {100.5, 7.0}, {101.0, 3.0}}, false},          // low-resolution profile
    {20, 0.5, {{150.25, 1000.0}, {250.5, 500.0}}, true},                    // FT centroids
    {21, 0.75, {{300.0, 10.0}, {300.001, 40.0}, {300.002, 20.0}}, true},    // FT profile with centroids
};

namespace {

// FT masses are rebuilt from frequencies as 1e6 / f: each profile point's frequency gives back
// its mass exactly.
const std::vector<double> kCalibrators = {0, 0, 1e6, 0, 0};

// Gives each item a shared object of its own, so that callers can write a header inline as a
// braced list.
std::vector<std::shared_ptr<HeaderItem>> Items(std::vector<HeaderItem> items) {
  std::vector<std::shared_ptr<HeaderItem>> out;
  for (auto& item : items) out.push_back(std::make_shared<HeaderItem>(item));
  return out;
}

}  // namespace

// Requires a scan with points, since front() and back() of an empty vector are undefined. The
// index affects only the cycle number.
std::shared_ptr<MsInstrumentData> ScanData(const WrittenScan& s, std::int32_t index) {
  auto data = std::make_shared<MsInstrumentData>();
  // Parallel arrays: element k of both describes the same point, so they are filled in one pass.
  std::vector<double> positions, intensities;
  for (const auto& [p, i] : s.points) {
    positions.push_back(p);
    intensities.push_back(i);
  }
  auto scan = std::make_shared<SegmentedScan>();
  scan->SetPositions(MakeSharedArray(positions));
  scan->SetIntensities(MakeSharedArray(intensities));
  scan->SetFlags(MakeSharedArray(std::vector<Corvane::Data::PeakOptions>(positions.size())));
  // One segment holds all the points, so its size equals the length of the position array: {3} for
  // the first scan.
  scan->SetSegmentSizes(MakeSharedArray(std::vector<std::int32_t>{static_cast<std::int32_t>(positions.size())}));
  // The range reaches one unit past the outer points. The first scan, 100.0 to 101.0, gets 99 to
  // 102.
  scan->SetRanges(MakeSharedArray(std::vector<Range>{Range(positions.front() - 1, positions.back() + 1)}));
  data->SetScanData(scan);
  // Only packet type 21 carries frequencies, one for each point and in the same order; a mass of
  // 300.0 becomes about 3333.33.
  if (s.packetType == 21) {
    std::vector<double> frequencies;
    for (const double p : positions) frequencies.push_back(1e6 / p);
    data->SetFrequencies(MakeSharedArray(frequencies));
  }
  // The label peaks repeat the scan's own points, with a fixed charge and resolution.
  if (s.withLabels) {
    std::vector<Corvane::Data::Business::LabelPeak> peaks;
    for (const auto& [p, i] : s.points) {
      Corvane::Data::Business::LabelPeak peak;
      peak.SetMass(p);
      peak.SetIntensity(i);
      peak.SetCharge(1);
      peak.SetResolution(60000);
      peaks.push_back(peak);
    }
    auto stream = std::make_shared<CentroidStream>();
    stream->SetLabelPeaks(peaks);
    data->SetCentroidData(stream);
  }
  auto statistics = std::make_shared<ScanStatistics>();
  statistics->SetPacketType(s.packetType);
  statistics->SetStartTime(s.time);
  statistics->SetLowMass(positions.front() - 1);
  statistics->SetHighMass(positions.back() + 1);
  double tic = 0;
  // The total is the plain sum of the intensities: 5 + 7 + 3 = 15 for the first scan.
  for (const double i : intensities) tic += i;
  statistics->SetTIC(tic);
  statistics->SetBasePeakMass(positions.front());
  statistics->SetBasePeakIntensity(intensities.front());
  statistics->SetCycleNumber(index + 1);
  data->SetStatisticsData(statistics);
  auto event = std::make_shared<ScanEventBuilder>();
  event->AddMassRange(Range(positions.front() - 1, positions.back() + 1));
  for (const double c : kCalibrators) event->AddMassCalibrator(c);
  data->SetEventData(event);
  return data;
}

MsPreparation::MsPreparation() {
  identity.SetName("Orbital trap");
  identity.SetSerialNumber("SN-42");
  // These lists fix the shape of the records written later. A status-log entry must bring a double
  // and then a bool, and a trailer record one 32-bit integer, as the calls below do.
  headers.SetStatusLogHeader(
      Items({{"Vacuum (Torr):", GenericDataTypes::DOUBLE, 3}, {"Ready:", GenericDataTypes::YESNO, 0}}));
  headers.SetTrailerExtraHeader(Items({{"Charge State:", GenericDataTypes::LONG, 0}}));
  headers.SetTuneHeader(Items({{"Spray Voltage (kV):", GenericDataTypes::DOUBLE, 2}}));
  runInfo.SetExpectedRunTime(10.0);
  runInfo.SetMassResolution(0.5);
  runInfo.SetPrecision(4);
  runInfo.SetComment1("first");
  runInfo.SetComment2("second");
  auto methodEvent = std::make_shared<ScanEventBuilder>();
  methodEvent->AddMassRange(Range(50, 2000));
  // The method event gets the same calibrators as the scan events that ScanData builds.
  for (const double c : kCalibrators) methodEvent->AddMassCalibrator(c);
  events.AddSegment({methodEvent});
}

std::string PrepareAndWriteScans(MassSpecDeviceWriter& ms) {
  // Must outlive the PrepareForRun call, which receives pointers to its members.
  const MsPreparation p;
  if (!ms.PrepareForRun(&p.identity, &p.headers, &p.runInfo, &p.events)) return "PrepareForRun: " + ms.ErrorMessage();
  for (std::size_t i = 0; i < kSessionScans.size(); ++i) {
    if (!ms.WriteInstData(ScanData(kSessionScans[i], static_cast<std::int32_t>(i)).get())) {
      return "WriteInstData " + std::to_string(i) + ": " + ms.ErrorMessage();
    }
    // Follows its own scan within the same pass, so scans and trailer records stay paired; the
    // values are 2, 3 and 4.
    if (!ms.WriteTrailerExtraData({Corvane::Data::DynamicValue(std::int32_t(2 + static_cast<int>(i)))})) {
      return "WriteTrailerExtraData " + std::to_string(i) + ": " + ms.ErrorMessage();
    }
  }
  return "";
}

std::string WriteWholeFile(const std::string& path) {
  auto writer = RawFileWriterAdapter::GetRawFileWriter(path, false, true);
  if (!writer->SaveRawFile(true)) return "partial save: " + writer->ErrorMessage();
  MassSpecDeviceWriter ms(-1, writer->RawFileName(), true, 66, 24, 1);
  if (!writer->RefreshViewOfFile()) return "RefreshViewOfFile: " + writer->ErrorMessage();
  std::string failure = PrepareAndWriteScans(ms);
  // The test of `failure` skips the log when the scans failed and ends it at the first refused
  // entry. The times run from 0.00 to 0.39.
  for (int i = 0; i < 40 && failure.empty(); ++i) {
    if (!ms.WriteStatusLog(0.01f * static_cast<float>(i),
                           {Corvane::Data::DynamicValue(1e-5), Corvane::Data::DynamicValue(true)})) {
      failure = "WriteStatusLog: " + ms.ErrorMessage();
    }
  }
  // The device is disposed before the full save, and also after a failure, whose message has been
  // copied by then.
  ms.Dispose();
  if (failure.empty() && !writer->SaveRawFile(false)) failure = "full save: " + writer->ErrorMessage();
  writer->Dispose();
  return failure;
}

}  // namespace VelmorPexton::Testing
