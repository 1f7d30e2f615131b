// A writer process of a raw file in acquisition that writes through the library's own raw-file
// writer and device writers, for the tests that follow a growing file from another process:
//   velmor_own_acquisition_writer RAW_PATH [direct]
// With "direct" the raw file is written at RAW_PATH itself and the temporary streams go to
// the library's fallback folder; else the writer makes a folder named after the file.
// Reads one command a line from standard input and answers each with "ok" (or "failed") on
// standard output, after everything the command wrote has been published:
//   start   the file-level records (partial save), then a mass spectrometer and a UV detector,
//           both prepared for the run; answered "ok" and the raw file's path (the writer puts
//           the file, with its temporary streams, in a folder named after it)
//   ms      the next MS scan: scan i (from 1) at 0.1 i minutes, FT centroids (149 + i, 1000)
//           and (249 + i, 10 i), its trailer-extra record ("Charge State:" i), a status-log
//           entry at 0.1 i ("Vacuum (Torr):" 1.5e-5, "Ready:" yes) and an error-log entry
//           "Scan i" at 0.1 i; the tune data ("Spray Voltage (kV):" 3.5) is written at start
//   uv      the next UV scan: scan n (from 1) at 0.05 n minutes, two channels (n, 2 n)
//   scans N N times the next MS scan and the next UV scan, at full speed: answered once, after
//           the last
//   save    a partial save: the file-level records again
//   finish  both devices end, the full save completes the file
//   end     both devices end; the file is not saved yet
//   full    the full save completes the file (after "end")
// At the end of input the process ends; a file it has not finished stays unsaved.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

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
#include "data/spectra/UvScanIndex.h"
#include "writer/devices/MassSpecDeviceWriter.h"
#include "writer/devices/UvDeviceWriter.h"
#include "writer/file/RawFileWriter.h"

namespace {

namespace Business = VelmorPexton::Corvane::Data::Business;
namespace Writers = VelmorPexton::Corvane::Mirevo::Writers;
using VelmorPexton::Corvane::Data::DynamicValue;
using VelmorPexton::Corvane::Data::GenericDataTypes;
using VelmorPexton::Corvane::Data::MakeSharedArray;

std::vector<std::shared_ptr<Business::HeaderItem>> Items(const std::vector<Business::HeaderItem>& items) {
  std::vector<std::shared_ptr<Business::HeaderItem>> out;
  for (const auto& item : items) out.push_back(std::make_shared<Business::HeaderItem>(item));
  return out;
}

// FT masses are rebuilt from the calibrators; centroids carry their masses as written.
const std::vector<double> kCalibrators = {0, 0, 1e6, 0, 0};

std::shared_ptr<Business::ScanEventBuilder> Event(double low, double high) {
  auto event = std::make_shared<Business::ScanEventBuilder>();
  event->AddMassRange(Business::Range(low, high));
  for (const double c : kCalibrators) event->AddMassCalibrator(c);
  return event;
}

std::shared_ptr<Business::MsInstrumentData> MsScan(int i) {
  const std::vector<double> masses{149.0 + i, 249.0 + i};
  const std::vector<double> intensities{1000.0, 10.0 * i};
  auto data = std::make_shared<Business::MsInstrumentData>();
  auto scan = std::make_shared<Business::SegmentedScan>();
  scan->SetPositions(MakeSharedArray(masses));
  scan->SetIntensities(MakeSharedArray(intensities));
  scan->SetFlags(MakeSharedArray(std::vector<VelmorPexton::Corvane::Data::PeakOptions>(masses.size())));
  scan->SetSegmentSizes(MakeSharedArray(std::vector<std::int32_t>{2}));
  scan->SetRanges(MakeSharedArray(std::vector<Business::Range>{Business::Range(100, 400)}));
  data->SetScanData(scan);
  std::vector<Business::LabelPeak> peaks;
  for (std::size_t k = 0; k < masses.size(); ++k) {
    Business::LabelPeak peak;
    peak.SetMass(masses[k]);
    peak.SetIntensity(intensities[k]);
    peak.SetCharge(1);
    peak.SetResolution(60000);
    peaks.push_back(peak);
  }
  auto stream = std::make_shared<Business::CentroidStream>();
  stream->SetLabelPeaks(peaks);
  data->SetCentroidData(stream);
  auto statistics = std::make_shared<Business::ScanStatistics>();
  statistics->SetPacketType(20);
  statistics->SetStartTime(0.1 * i);
  statistics->SetLowMass(100);
  statistics->SetHighMass(400);
  statistics->SetTIC(1000.0 + 10.0 * i);
  statistics->SetBasePeakMass(masses[0]);
  statistics->SetBasePeakIntensity(1000.0);
  statistics->SetCycleNumber(i);
  data->SetStatisticsData(statistics);
  data->SetEventData(Event(100, 400));
  return data;
}

class Run {
 public:
  Run(std::string path, bool direct) : path_(std::move(path)), direct_(direct) {}

  bool Start() {
    writer_ = Writers::RawFileWriterAdapter::GetRawFileWriter(path_, false, direct_);
    if (writer_->HasError() || !writer_->SaveRawFile(true)) return Failed(writer_->ErrorMessage());
    ms_ = std::make_unique<Writers::MassSpecDeviceWriter>(-1, writer_->RawFileName(), true, 66, 24, 1);
    uv_ = std::make_unique<Writers::UvDeviceWriter>(Business::Device::UV, -1, writer_->RawFileName(), true, 2, 66);
    if (ms_->HasError() || uv_->HasError()) return Failed(ms_->ErrorMessage() + uv_->ErrorMessage());
    // The raw-file writer follows the devices that registered, so that it stitches them in.
    if (!writer_->RefreshViewOfFile()) return Failed(writer_->ErrorMessage());
    Business::InstrumentData identity;
    identity.SetName("Orbital trap");
    Business::MassSpecGenericHeaders headers;
    headers.SetStatusLogHeader(
        Items({{"Vacuum (Torr):", GenericDataTypes::DOUBLE, 3}, {"Ready:", GenericDataTypes::YESNO, 0}}));
    headers.SetTrailerExtraHeader(Items({{"Charge State:", GenericDataTypes::LONG, 0}}));
    headers.SetTuneHeader(Items({{"Spray Voltage (kV):", GenericDataTypes::DOUBLE, 2}}));
    Business::MassSpecRunHeaderInfo runInfo;
    runInfo.SetExpectedRunTime(10.0);
    runInfo.SetMassResolution(0.5);
    runInfo.SetPrecision(4);
    Business::ScanEventsBuilder events;
    events.AddSegment({Event(50, 2000)});
    if (!ms_->PrepareForRun(&identity, &headers, &runInfo, &events)) return Failed(ms_->ErrorMessage());
    if (!ms_->WriteTuneData({DynamicValue(3.5)})) return Failed(ms_->ErrorMessage());
    Business::InstrumentData uvIdentity;
    uvIdentity.SetName("UV detector");
    if (!uv_->PrepareForRun(uvIdentity, 10.0, {})) return Failed(uv_->ErrorMessage());
    return true;
  }
  bool AddMsScan() {
    if (!ms_) return false;
    const int i = ++ms_scans_;
    const auto time = static_cast<float>(0.1 * i);
    const bool written = ms_->WriteInstData(MsScan(i).get()) &&
                         ms_->WriteTrailerExtraData({DynamicValue(std::int32_t(i))}) &&
                         ms_->WriteStatusLog(time, {DynamicValue(1.5e-5), DynamicValue(true)}) &&
                         ms_->WriteErrorLog(time, "Scan " + std::to_string(i));
    return written || Failed(ms_->ErrorMessage());
  }
  bool AddUvScan() {
    if (!uv_) return false;
    const int n = ++uv_scans_;
    Business::UvScanIndex index;
    index.SetNumberOfChannels(2);
    index.SetIsUniformTime(true);
    index.SetStartTime(0.05 * n);
    index.SetTIC(3.0 * n);
    const std::vector<double> values{1.0 * n, 2.0 * n};
    return uv_->WriteInstData(&values, &index) || Failed(uv_->ErrorMessage());
  }
  bool Save() { return (writer_ && writer_->SaveRawFile(true)) || Failed(writer_ ? writer_->ErrorMessage() : ""); }
  const std::string& RawFileName() const { return writer_->RawFileName(); }
  bool Finish() { return End() && Full(); }
  bool End() {
    if (!writer_ || !ms_ || !uv_) return false;
    ms_->Dispose();
    uv_->Dispose();
    return true;
  }
  bool Full() {
    if (!writer_) return false;
    if (!writer_->SaveRawFile(false)) return Failed(writer_->ErrorMessage());
    writer_->Dispose();
    return true;
  }

 private:
  static bool Failed(const std::string& why) {
    std::cerr << why << "\n";
    return false;
  }

  std::string path_;
  bool direct_ = false;
  std::unique_ptr<Writers::IRawFileWriter> writer_;
  std::unique_ptr<Writers::MassSpecDeviceWriter> ms_;
  std::unique_ptr<Writers::UvDeviceWriter> uv_;
  int ms_scans_ = 0;
  int uv_scans_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 3 && std::string(argv[2]) == "direct")) {
    std::cerr << "usage: velmor_own_acquisition_writer RAW_PATH [direct]\n";
    return 2;
  }
  Run run(argv[1], argc == 3);
  std::string command;
  while (std::getline(std::cin, command)) {
    bool done = false;
    try {
      if (command == "start") {
        done = run.Start();
      } else if (command == "ms") {
        done = run.AddMsScan();
      } else if (command == "uv") {
        done = run.AddUvScan();
      } else if (command.rfind("scans ", 0) == 0) {
        const int count = std::stoi(command.substr(6));
        done = true;
        for (int i = 0; i < count && done; ++i) done = run.AddMsScan() && run.AddUvScan();
      } else if (command == "save") {
        done = run.Save();
      } else if (command == "finish") {
        done = run.Finish();
      } else if (command == "end") {
        done = run.End();
      } else if (command == "full") {
        done = run.Full();
      }
    } catch (const std::exception& failure) {
      std::cerr << failure.what() << "\n";
    }
    std::cout << (done ? "ok" : "failed");
    if (done && command == "start") std::cout << " " << run.RawFileName();
    std::cout << std::endl;
  }
  return 0;
}
