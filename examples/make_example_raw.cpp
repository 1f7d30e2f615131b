// Writes an example raw file through the library's own raw-file writer and device writers, as
// an acquisition would: a mass spectrometer whose cycles are one linear-trap profile survey scan
// and three data-dependent Fourier-transform centroid scans (scan events, trailer scan events,
// trailer extra, tune data, status and error logs), a UV detector with one 254 nm channel, the
// embedded instrument method and an audit-trail entry. The quick start and the benchmarks read
// it; no file is committed. What the run holds (scans, peaks, log values, labels, descriptive
// values) is the plan in ExamplePlan.h, which the test suite also builds byte by byte, so that
// both describe one acquisition.
//
//     make_example_raw OUTPUT.raw [SCANS [VALUES.txt [LOGS.txt]]]
//
// VALUES.txt receives what was written, one line per mass-spectrometer scan, for checkers that
// compare a reader's answers with it (the plain C client, the Python tests):
//     number time centroid order low high tic base-mass base-intensity charge n mass intensity ...
// (a profile scan lists its non-zero points; charge is that of every centroid).
// LOGS.txt receives the label/value records, one per line:
//     status time source-voltage vacuum ion-source ready spray cycle
//     trailer scan charge injection-time
//     tune spray-voltage capillary-temperature
//     trailer-records position   (of the first trailer-extra record: charge int32, time double)
//     error time message
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/core/SharedArray.h"
#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventsBuilder.h"
#include "data/records/AutoSamplerInformation.h"
#include "data/records/FileHeader.h"
#include "data/records/HeaderItem.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/records/MsInstrumentData.h"
#include "data/records/SampleInformation.h"
#include "data/reader/Device.h"
#include "data/reader/RawDataDomain.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/NoiseAndBaseline.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "data/spectra/UvScanIndex.h"
#include "devices/loading/DeviceContainer.h"
#include "devices/loading/RawFileAccess.h"
#include "devices/model/IDevice.h"
#include "examples/ExamplePlan.h"
#include "methods/instrument/writing/DeviceMethod.h"
#include "methods/instrument/writing/InstrumentMethodWriter.h"
#include "writer/devices/DeviceWriterAdapter.h"
#include "writer/file/RawFileWriter.h"

namespace {

namespace fs = std::filesystem;
namespace Business = VelmorPexton::Corvane::Data::Business;
namespace FilterEnums = VelmorPexton::Corvane::Data::FilterEnums;
namespace Writers = VelmorPexton::Corvane::Mirevo::Writers;
using VelmorPexton::Corvane::Data::DynamicValue;
using VelmorPexton::Corvane::Data::GenericDataTypes;
using VelmorPexton::Corvane::Data::MakeSharedArray;

using VelmorPexton::Examples::ExamplePlan;
using Scan = VelmorPexton::Examples::ExampleScan;
using Business::Device;
using Business::RawDataDomain;

// The run header revision of the mass spectrometer: the reader refuses 25 or more in a file of
// the revision the device writers write.
constexpr std::int16_t kMsRunHeaderRevision = 24;

// The survey event or data-dependent event `event` of every cycle.
std::shared_ptr<Business::ScanEventBuilder> EventOf(const ExamplePlan& plan, int event) {
  auto e = std::make_shared<Business::ScanEventBuilder>();
  e->SetPolarity(FilterEnums::PolarityType::Positive);
  e->SetIonizationMode(FilterEnums::IonizationModeType::NanoSpray);
  e->SetScanMode(FilterEnums::ScanModeType::Full);
  const auto& survey = plan.Scans().front();
  if (event == 0) {
    e->SetMassAnalyzer(FilterEnums::MassAnalyzerType::MassAnalyzerITMS);
    e->SetScanData(FilterEnums::ScanDataType::Profile);
    e->SetMSOrder(FilterEnums::MSOrderType::Ms);
    e->SetDependent(FilterEnums::TriState::Off);
    e->AddMassRange(Business::Range(survey.lowMass, survey.highMass));
  } else {
    e->SetMassAnalyzer(FilterEnums::MassAnalyzerType::MassAnalyzerFTMS);
    e->SetScanData(FilterEnums::ScanDataType::Centroid);
    e->SetMSOrder(FilterEnums::MSOrderType::Ms2);
    e->SetDependent(FilterEnums::TriState::On);
    auto reaction = std::make_shared<Business::MsReaction>();
    reaction->SetPrecursorMass(ExamplePlan::Precursor(event));
    reaction->SetIsolationWidth(ExamplePlan::kIsolationWidth);
    reaction->SetCollisionEnergy(ExamplePlan::CollisionEnergy());
    reaction->SetCollisionEnergyValid(true);
    reaction->SetActivationType(FilterEnums::ActivationType::CollisionInducedDissociation);
    e->AddMsStage(std::make_shared<Business::MsStage>(std::vector<std::shared_ptr<Business::IReaction>>{reaction}));
    const auto& fragment = plan.Scans()[static_cast<std::size_t>(event)];
    e->AddMassRange(Business::Range(fragment.lowMass, fragment.highMass));
  }
  return e;
}

std::shared_ptr<Business::MsInstrumentData> ScanData(const Scan& s,
                                                     const std::shared_ptr<Business::ScanEventBuilder>& event) {
  auto data = std::make_shared<Business::MsInstrumentData>();
  std::vector<double> positions, intensities;
  if (s.centroid) {
    positions = s.masses;
    intensities = s.intensities;
    std::vector<Business::LabelPeak> peaks;
    std::vector<Business::NoiseAndBaseline> noise;
    for (std::size_t i = 0; i < s.masses.size(); ++i) {
      Business::LabelPeak peak;
      peak.SetMass(s.masses[i]);
      peak.SetIntensity(s.intensities[i]);
      peak.SetCharge(s.charge);
      peak.SetNoise(s.noises[i]);
      peak.SetBaseline(s.baselines[i]);
      peaks.push_back(peak);
      noise.emplace_back(static_cast<float>(s.masses[i]), static_cast<float>(s.noises[i]),
                         static_cast<float>(s.baselines[i]));
    }
    auto stream = std::make_shared<Business::CentroidStream>();
    stream->SetLabelPeaks(peaks);
    data->SetCentroidData(stream);
    data->SetNoiseData(MakeSharedArray(noise));
  } else {
    // The whole grid over the scan range, zero between the peaks.
    const int points = static_cast<int>(std::lround((s.highMass - s.lowMass) / s.profileSpacing)) - 1;
    positions.resize(static_cast<std::size_t>(points));
    intensities.assign(static_cast<std::size_t>(points), 0.0);
    for (int j = 0; j < points; ++j) positions[static_cast<std::size_t>(j)] = s.lowMass + s.profileSpacing * (j + 1);
    for (std::size_t i = 0; i < s.masses.size(); ++i) {
      const auto j = std::lround((s.masses[i] - s.lowMass) / s.profileSpacing) - 1;
      intensities[static_cast<std::size_t>(j)] = s.intensities[i];
    }
  }
  auto scan = std::make_shared<Business::SegmentedScan>();
  scan->SetPositions(MakeSharedArray(positions));
  scan->SetIntensities(MakeSharedArray(intensities));
  scan->SetFlags(MakeSharedArray(std::vector<VelmorPexton::Corvane::Data::PeakOptions>(positions.size())));
  scan->SetSegmentSizes(MakeSharedArray(std::vector<std::int32_t>{static_cast<std::int32_t>(positions.size())}));
  scan->SetRanges(MakeSharedArray(std::vector<Business::Range>{Business::Range(s.lowMass, s.highMass)}));
  data->SetScanData(scan);
  auto statistics = std::make_shared<Business::ScanStatistics>();
  statistics->SetPacketType(s.packetType);
  statistics->SetStartTime(s.time);
  statistics->SetLowMass(s.lowMass);
  statistics->SetHighMass(s.highMass);
  statistics->SetTIC(s.tic);
  statistics->SetBasePeakMass(s.basePeakMass);
  statistics->SetBasePeakIntensity(s.basePeakIntensity);
  statistics->SetScanEventNumber(s.event);
  statistics->SetCycleNumber(s.cycle);
  statistics->SetIsCentroidScan(s.centroid);
  data->SetStatisticsData(statistics);
  data->SetEventData(event);
  return data;
}

std::vector<std::shared_ptr<Business::HeaderItem>> Items(std::vector<Business::HeaderItem> items) {
  std::vector<std::shared_ptr<Business::HeaderItem>> out;
  for (auto& item : items) out.push_back(std::make_shared<Business::HeaderItem>(std::move(item)));
  return out;
}

template <typename Writer>
void Check(bool ok, const Writer& writer, const char* what) {
  if (!ok) throw std::runtime_error(std::string(what) + ": " + writer.ErrorMessage());
}

// The mass spectrometer: identity, headers, run information and method events, then every
// scan with its trailer record, the status record of each survey, the error log and the tune
// record.
void WriteMassSpectrometer(Writers::IRawFileWriter& file, const ExamplePlan& plan) {
  const auto writer = Writers::DeviceWriterAdapter::CreateMassSpecDeviceWriter(file.RawFileName(), kMsRunHeaderRevision,
                                                                               RawDataDomain::MassSpectrometry);
  auto& ms = *writer;
  Check(!ms.HasError(), ms, "mass spectrometer");
  // The raw-file writer follows each device while it is attached.
  Check(file.RefreshViewOfFile(), file, "follow the mass spectrometer");
  const Business::InstrumentData identity = ExamplePlan::MassSpectrometer();
  Business::MassSpecGenericHeaders headers;
  const auto& status = ExamplePlan::StatusLogLabels();
  headers.SetStatusLogHeader(Items({{status[0], GenericDataTypes::DOUBLE, 2},
                                    {status[1], GenericDataTypes::FLOAT, 3, true},
                                    {status[2], GenericDataTypes::CHAR_STRING, 8},
                                    {status[3], GenericDataTypes::YESNO, 0},
                                    {status[4], GenericDataTypes::ONOFF, 0},
                                    {status[5], GenericDataTypes::LONG, 0}}));
  const auto& trailer = ExamplePlan::TrailerExtraLabels();
  headers.SetTrailerExtraHeader(
      Items({{trailer[0], GenericDataTypes::LONG, 0}, {trailer[1], GenericDataTypes::DOUBLE, 3}}));
  const auto& tune = ExamplePlan::TuneDataLabels();
  headers.SetTuneHeader(Items({{tune[0], GenericDataTypes::DOUBLE, 2}, {tune[1], GenericDataTypes::DOUBLE, 1}}));
  Business::MassSpecRunHeaderInfo runInfo;
  runInfo.SetExpectedRunTime(ExamplePlan::kExpectedRunTime);
  runInfo.SetMassResolution(ExamplePlan::kMassResolution);
  runInfo.SetPrecision(ExamplePlan::kFilterMassPrecision);
  std::vector<std::shared_ptr<Business::ScanEventBuilder>> events;
  Business::ScanEventsBuilder method;
  std::vector<std::shared_ptr<VelmorPexton::Corvane::Data::Interfaces::IScanEvent>> segment;
  for (int e = 0; e < ExamplePlan::kEventsPerCycle; ++e) {
    events.push_back(EventOf(plan, e));
    segment.push_back(events.back());
  }
  method.AddSegment(segment);
  Check(ms.PrepareForRun(&identity, &headers, &runInfo, &method), ms, "prepare the mass spectrometer");
  std::size_t nextStatus = 0;
  for (const auto& s : plan.Scans()) {
    Check(ms.WriteInstData(ScanData(s, events[static_cast<std::size_t>(s.event)]).get()), ms, "scan");
    Check(ms.WriteTrailerExtraData({DynamicValue(std::int32_t(s.trailerCharge)), DynamicValue(s.injectionTime)}), ms,
          "trailer extra");
    if (s.event == 0 && nextStatus < plan.StatusLog().size()) {
      const auto& r = plan.StatusLog()[nextStatus++];
      Check(ms.WriteStatusLog(r.time,
                              {DynamicValue(r.sourceVoltage), DynamicValue(r.vacuum), DynamicValue(r.ionSource),
                               DynamicValue(r.ready), DynamicValue(r.spray), DynamicValue(std::int32_t(r.cycle))}),
            ms, "status log");
    }
  }
  for (const auto& [time, message] : ExamplePlan::ErrorLog()) {
    Check(ms.WriteErrorLog(time, message), ms, "error log");
  }
  Check(ms.WriteTuneData({DynamicValue(ExamplePlan::kSprayVoltage), DynamicValue(ExamplePlan::kCapillaryTemperature)}),
        ms, "tune data");
  ms.Dispose();
}

// The UV detector: one 254 nm channel sampled at 20 Hz, one value a scan. Its data are
// chromatography data; the factory call that names the data domain is the one of the
// byte-array form, whose writer offers the object form as well.
void WriteUvDetector(Writers::IRawFileWriter& file) {
  const std::unique_ptr<VelmorPexton::Corvane::Data::Interfaces::IUvDeviceWriter> writer =
      Writers::DeviceWriterAdapter::CreateUvDeviceBinaryWriter(file.RawFileName(), Device::UV,
                                                               RawDataDomain::Chromatography);
  auto& uv = *writer;
  Check(!uv.HasError(), uv, "UV detector");
  Check(file.RefreshViewOfFile(), file, "follow the UV detector");
  const Business::InstrumentData identity = ExamplePlan::UvDetector();
  Check(uv.WriteInstrumentInfo(identity), uv, "UV detector identity");
  Check(uv.WriteInstExpectedRunTime(ExamplePlan::kExpectedRunTime), uv, "UV detector run time");
  Check(uv.WriteStatusLogHeader({}), uv, "UV detector status-log header");
  for (int n = 1; n <= ExamplePlan::kUvScans; ++n) {
    const Business::UvScanIndex index = ExamplePlan::UvScan(n);
    const std::vector<double> values{index.TIC()};
    Check(uv.WriteInstData(&values, &index), uv, "UV scan");
  }
  uv.Dispose();
}

// Writes the file. The writer makes it in a stream folder of its own beside `output` (a fresh
// one, time-stamped when the name is taken), from which the finished file moves to `output`.
void WriteExample(const std::string& output, const ExamplePlan& plan) {
  const fs::path target = fs::absolute(output);
  const fs::path staging = target.parent_path() / (target.stem().string() + ".writing" + target.extension().string());
  auto writer = Writers::RawFileWriterAdapter::GetRawFileWriter(staging.string(), true, false);
  if (writer->HasError()) throw std::runtime_error(writer->ErrorMessage());
  const Business::FileHeader header = ExamplePlan::Header();
  const Business::SampleInformation sample = ExamplePlan::Sample();
  const Business::AutoSamplerInformation tray = ExamplePlan::AutoSampler();
  Check(writer->UpdateFileHeader(&header), *writer, "file header");
  Check(writer->UpdateCreationDate(ExamplePlan::kCreated), *writer, "creation date");
  Check(writer->UpdateSequenceRow(&sample), *writer, "sequence row");
  Check(writer->UpdateAutoSampler(&tray), *writer, "autosampler");
  Check(writer->UpdateUserLabels(ExamplePlan::UserLabels()), *writer, "user labels");
  Check(writer->AddAuditEntry(ExamplePlan::kAuditTime, ExamplePlan::kAuditWhatChanged, ExamplePlan::kAuditComment),
        *writer, "audit trail");
  const std::string rawFile = writer->RawFileName();
  // The instrument method, written beside the raw file in its stream folder and embedded; the
  // writer deletes the method file when it is done with it.
  const std::string methodFile = (fs::path(rawFile).parent_path() / "method.meth").string();
  Writers::OleInstrumentMethodBuilder method("");
  std::vector<std::string> names, descriptions;
  for (const auto& [name, text] : ExamplePlan::MethodDevices()) {
    auto device = std::make_shared<Writers::DeviceMethod>();
    device->SetMethodText(text);
    method.GetDevices().emplace_back(name, device);
    names.push_back(name);
    descriptions.push_back(name + " method");
  }
  Check(method.SaveAs(methodFile), method, "instrument method");
  // Embedding saves the file-level records; the devices append their data behind them.
  Check(writer->StoreInstrumentMethod(methodFile, &names, &descriptions, true), *writer, "embed the method");
  WriteMassSpectrometer(*writer, plan);
  WriteUvDetector(*writer);
  Check(writer->SaveRawFile(false), *writer, "full save");
  writer->Dispose();
  fs::rename(rawFile, target);
  // The folder is empty now: the writer removed its temporary streams.
  std::error_code ignored;
  fs::remove(fs::path(rawFile).parent_path(), ignored);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) {
    std::fprintf(stderr, "usage: %s OUTPUT.raw [SCANS [VALUES.txt [LOGS.txt]]]\n", argv[0]);
    return 2;
  }
  long count = ExamplePlan::kDefaultScans;
  if (argc >= 3) {
    char* end = nullptr;
    count = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || count < 1 || count > 2'000'000) {
      std::fprintf(stderr, "%s: the scan count must be a number from 1 to 2000000\n", argv[0]);
      return 2;
    }
  }
  try {
    const ExamplePlan plan(static_cast<std::int32_t>(count));
    WriteExample(argv[1], plan);
    if (argc >= 4) {
      std::FILE* values = std::fopen(argv[3], "w");
      if (values == nullptr) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
      }
      for (const auto& s : plan.Scans()) {
        std::fprintf(values, "%d %.17g %d %d %.17g %.17g %.17g %.17g %.17g %d %zu", s.number, s.time,
                     s.centroid ? 1 : 0, s.order, s.lowMass, s.highMass, s.tic, s.basePeakMass, s.basePeakIntensity,
                     s.charge, s.masses.size());
        for (std::size_t i = 0; i < s.masses.size(); ++i) {
          std::fprintf(values, " %.17g %.17g", s.masses[i], s.intensities[i]);
        }
        std::fputc('\n', values);
      }
      if (std::fclose(values) != 0) return 1;
    }
    if (argc == 5) {
      std::FILE* logs = std::fopen(argv[4], "w");
      if (logs == nullptr) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[4]);
        return 1;
      }
      for (const auto& r : plan.StatusLog()) {
        std::fprintf(logs, "status %.9g %.17g %.9g %s %d %d %d\n", static_cast<double>(r.time), r.sourceVoltage,
                     static_cast<double>(r.vacuum), r.ionSource.c_str(), r.ready ? 1 : 0, r.spray ? 1 : 0, r.cycle);
      }
      for (const auto& s : plan.Scans()) {
        std::fprintf(logs, "trailer %d %d %.17g\n", s.number, s.trailerCharge, s.injectionTime);
      }
      std::fprintf(logs, "tune %.17g %.17g\n", ExamplePlan::kSprayVoltage, ExamplePlan::kCapillaryTemperature);
      // Where the writer put the trailer-extra records (file position), for hand decoders.
      auto reader = VelmorPexton::Corvane::Mirevo::Readers::RawFileAccess::Create(argv[1]);
      const auto devices = reader->Loader()->Devices();
      if (devices.empty() || !devices[0]->FullDevice()) throw std::runtime_error("the written file has no device");
      std::fprintf(logs, "trailer-records %lld\n",
                   static_cast<long long>(devices[0]->FullDevice()->GetRunHeader()->TrailerExtraPos()));
      for (const auto& [time, message] : ExamplePlan::ErrorLog()) {
        std::fprintf(logs, "error %.9g %s\n", static_cast<double>(time), message.c_str());
      }
      if (std::fclose(logs) != 0) return 1;
    }
    std::printf("%s: %ld scans, %ju bytes\n", argv[1], count, static_cast<std::uintmax_t>(fs::file_size(argv[1])));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
