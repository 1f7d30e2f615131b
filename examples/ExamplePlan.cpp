/*
 * Computes the example run from the scan number alone, so equal scan counts give equal plans. The
 * constructor makes one pass over the scans: it fills the peaks, derives the totals from them and
 * adds a status record at each survey scan. The static functions supply values that do not depend
 * on the scan count; those returning a reference hand out a table built on the first call and kept
 * until the program ends.
 */
#include "examples/ExamplePlan.h"

#include <algorithm>

#include "data/spectra/SpectrumPacketType.h"

namespace VelmorPexton::Examples {

namespace Business = Corvane::Data::Business;
using Corvane::Data::SpectrumPacketType;

const std::vector<std::string>& ExamplePlan::TrailerExtraLabels() {
  static const std::vector<std::string> labels = {"Charge State:", "Ion Injection Time (ms):"};
  return labels;
}

const std::vector<std::string>& ExamplePlan::TuneDataLabels() {
  static const std::vector<std::string> labels = {"Spray Voltage (kV):", "Capillary Temp (C):"};
  return labels;
}

// WriteMassSpectrometer pairs these with types and values by index 0 to 5, so a new order here
// needs the same order there.
const std::vector<std::string>& ExamplePlan::StatusLogLabels() {
  static const std::vector<std::string> labels = {
      "Source Voltage (kV):", "Vacuum (Torr):", "Ion Source:", "Ready:", "Spray:", "Cycle:"};
  return labels;
}

const std::vector<std::pair<float, std::string>>& ExamplePlan::ErrorLog() {
  static const std::vector<std::pair<float, std::string>> log = {{0.26f, "Spray current unstable"},
                                                                 {0.31f, "Lock mass not found"}};
  return log;
}

const std::vector<std::string>& ExamplePlan::UserLabels() {
  static const std::vector<std::string> labels = {"Study", "Client", "Laboratory", "Company", "Phone"};
  return labels;
}

// Taking the mass spectrometer's name from its identity keeps the method entry and the instrument
// record in step.
const std::vector<std::pair<std::string, std::string>>& ExamplePlan::MethodDevices() {
  static const std::vector<std::pair<std::string, std::string>> devices = {
      {"LC pump", "Gradient 5-40 % B in 30 min at 0.3 ml/min"},
      {MassSpectrometer().Name(), "Full MS 350-1800 (ITMS), top 3 data-dependent MS2 (FTMS, CID 30 %)"}};
  return devices;
}

// Entry 0 gives the survey a precursor of 0, so events 1 to 3 index the table directly. The index
// is not checked: `event` must be 0 to 3, and raising kEventsPerCycle needs more entries.
double ExamplePlan::Precursor(std::int32_t event) {
  static const double precursors[] = {0.0, 445.1200, 520.3050, 610.4475};
  return precursors[event];
}

// `n` counts from 1: scan 1 starts at 0 min with TIC 101, scan 20 at 0.95 min with TIC 120.
Business::UvScanIndex ExamplePlan::UvScan(std::int32_t n) {
  Business::UvScanIndex scan;
  scan.SetNumberOfChannels(1);
  scan.SetIsUniformTime(true);
  scan.SetFrequency(20.0);
  scan.SetStartTime(0.05 * (n - 1));
  scan.SetTIC(100.0 + n);
  return scan;
}

Business::FileHeader ExamplePlan::Header() {
  Business::FileHeader header;
  header.SetFileDescription(kDescription);
  header.SetWhoCreatedLogon("lab\\operator");
  header.SetWhoCreatedId("Operator");
  return header;
}

Business::SampleInformation ExamplePlan::Sample() {
  Business::SampleInformation sample;
  sample.SetSampleName(kSampleName);
  sample.SetSampleId("S-0007");
  sample.SetRowNumber(7);
  sample.SetDilutionFactor(1.0);
  sample.SetInjectionVolume(2.0);
  sample.SetVial("1:A,3");
  return sample;
}

Business::AutoSamplerInformation ExamplePlan::AutoSampler() {
  Business::AutoSamplerInformation tray;
  tray.SetTrayName("Tray 1");
  tray.SetTrayIndex(1);
  tray.SetVialIndex(3);
  return tray;
}

Business::InstrumentData ExamplePlan::MassSpectrometer() {
  Business::InstrumentData identity;
  identity.SetName("Velmor Hybrid Orbital Trap");
  identity.SetModel("VH-480");
  identity.SetSerialNumber("VH480-0113");
  identity.SetSoftwareVersion("3.1.2");
  identity.SetHardwareVersion("2");
  identity.SetAxisLabelX("m/z");
  identity.SetAxisLabelY("Intensity");
  return identity;
}

Business::InstrumentData ExamplePlan::UvDetector() {
  Business::InstrumentData identity;
  identity.SetName("UV detector");
  identity.SetModel("LX4410");
  identity.SetChannelLabels({"254 nm"});
  return identity;
}

ExamplePlan::ExamplePlan(std::int32_t scanCount) : scanCount_(scanCount) {
  for (std::int32_t n = 1; n <= scanCount_; ++n) {
    ExampleScan s;
    s.number = n;
    // Scan numbers start at 1, hence n - 1: scan 6 is event 1 of cycle 2.
    s.event = (n - 1) % kEventsPerCycle;
    s.cycle = (n - 1) / kEventsPerCycle + 1;
    s.time = 0.25 + 0.01 * (n - 1);
    s.centroid = s.event != 0;
    s.order = s.centroid ? 2 : 1;
    s.packetType =
        static_cast<std::int32_t>(s.centroid ? SpectrumPacketType::FtCentroid : SpectrumPacketType::LinearTrapProfile);
    s.precursor = Precursor(s.event);
    s.trailerCharge = s.centroid ? 2 + s.event % 2 : 0;
    s.injectionTime = s.centroid ? 22.0 + 0.5 * s.event : 3.25;
    const double k = static_cast<double>(n % 17);
    if (s.centroid) {
      s.lowMass = kFragmentLowMass;
      s.highMass = kFragmentHighMass;
      s.charge = s.trailerCharge;
      for (int i = 0; i < 6; ++i) {
        // Exactly representable intensities, so that the 32-bit stored form reads back equal.
        s.masses.push_back(175.118952 + 111.25 * i + 0.001 * k);
        // The multiples of 7 leave six different remainders modulo 11, so no two peaks tie for
        // base peak: scan 2 gets 3000, 10000, 6000, 2000, 9000 and 5000.
        s.intensities.push_back(1000.0 * (1 + (i * 7 + n) % 11));
        s.noises.push_back(12.5 + i);
        s.baselines.push_back(2.0 + 0.25 * i);
      }
    } else {
      s.lowMass = kSurveyLowMass;
      s.highMass = kSurveyHighMass;
      s.profileSpacing = kProfileSpacing;
      // The grid leaves out both ends of the range: 350.5 to 1799.5, 2899 points.
      s.profileFirst = kSurveyLowMass + kProfileSpacing;
      s.profileLast = kSurveyHighMass - kProfileSpacing;
      for (int i = 0; i < 5; ++i) {
        // Whole multiples of the spacing put each peak on a grid point, which ScanData finds again
        // by rounding. Scan 1 gives 370.5, 457, 543.5, 630 and 716.5.
        s.masses.push_back(kSurveyLowMass + kProfileSpacing * (40 + 173 * i + (n % 7)));
        s.intensities.push_back(20000.0 + 4096.0 * ((i + n) % 9));
      }
    }
    s.tic = 0.0;
    for (double v : s.intensities) s.tic += v;
    const auto top = std::max_element(s.intensities.begin(), s.intensities.end()) - s.intensities.begin();
    s.basePeakMass = s.masses[static_cast<std::size_t>(top)];
    s.basePeakIntensity = s.intensities[static_cast<std::size_t>(top)];
    if (s.event == 0) {
      ExampleStatusRecord r;
      r.time = static_cast<float>(s.time);
      r.cycle = s.cycle;
      // Cycles 1, 2 and 3 read 3.75, 4.0 and 3.5, then the values repeat.
      r.sourceVoltage = 3.5 + 0.25 * (s.cycle % 3);
      r.vacuum = 1.25e-5f * static_cast<float>(1 + s.cycle % 2);
      r.ionSource = s.cycle % 2 == 0 ? "HESI" : "ESI";
      r.ready = s.cycle % 2 == 1;
      r.spray = true;
      statusLog_.push_back(r);
    }
    // The move gives up the vectors of `s`, so everything derived from them has to be computed
    // before it.
    scans_.push_back(std::move(s));
  }
}

}  // namespace VelmorPexton::Examples
