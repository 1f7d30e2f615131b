#pragma once
// Raw files of the older single-file layout (file revision below 25), written byte by byte
// from the stored layouts: file header, run header, sample row, raw-file information, status
// text, instrument file, tune data, spectrum packets (low-resolution centroids), scan headers
// and instrument status records. Knobs for every value the reader converts and for damage.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/RawFileFixtures.h"

namespace VelmorPexton::Testing {

// One scan: its header values and its centroids.
struct LegacyScanFixture {
  double tic = 1000.0;
  float lowMass = 100.0f, highMass = 1000.0f;
  std::int32_t microScans = 3;
  std::int32_t startTime = 600000;  // units of 0.1 ms
  std::int32_t endTime = 600100;
  std::uint32_t basePeakIntensity = 500;
  float basePeakMass = 500.5f;
  float ionTime = 12.5f;
  std::uint8_t scanMode = 1, scanRate = 0, segment = 1, event = 1;
  float sourceCid = 0.0f;
  std::array<std::uint8_t, 8> flags{0x10, 0x01, 0, 0, 0, 0, 0, 0};  // low resolution, positive
  std::array<float, 4> analog{};
  std::uint8_t chargeState = 0;
  float elapsed = 0.25f;
  std::int32_t msn = 1;
  // Per stage beyond the first: precursor mass, collision energy, isolation width (at most 10).
  struct Stage {
    float mass = 0, energy = 0, width = 0;
  };
  std::vector<Stage> stages;
  // (mass, intensity) centroids, intensities below 2^24; masses to 1/65536.
  std::vector<std::pair<double, std::uint32_t>> peaks{{200.0, 100}, {500.5, 500}};
};

// One instrument status record.
struct LegacyStatusFixture {
  std::int32_t asStatus = 0;
  std::int16_t vialPos = 0, injNum = 0;
  std::int32_t lcStatus = 0;
  float lcRunTime = 0, lcFlow = 0, lcPressure = 0, lcTemperature = 0;
  std::array<float, 4> composition{};
  std::int32_t uvStatus = 0;
  std::int32_t syringeStatus = 0;
  float syringeFlow = 0, syringeVolume = 0, syringeDiameter = 0;
  float turboLife = 0, turboSpeed = 0, turboTemp = 0, turboWatts = 0;
  std::int32_t turboStatus = 0;
  std::int32_t analState = 0;
  std::array<float, 50> readBacks{};  // index 2 is the digital-input word
  std::uint32_t sysStatus = 0;
  float retentionTime = 0;
};

// One tune-data record (the current 224-byte layout of revision 6 and above).
struct LegacyTuneFixture {
  // CapTemperature, APCIVapTemp, SourceHighVoltage, SourceCurrent, SheathGasFlow, AuxGasFlow,
  // CapVoltage, OctapoleRFAmp, Octapole1Offset, Octapole2Offset, InterOctapoleLensVoltage,
  // TrapOffsetVoltage, MultiplierVoltage, TubeAdjust, DataType, FSRFMass1..3.
  std::array<double, 18> values{};
  std::int32_t sourceType = 3, polarity = 1;
  std::array<std::int32_t, 4> microScans{1, 2, 3, 4};  // zoom, full, SIM, MSn
  std::array<double, 4> agcTargets{1e6, 2e6, 3e6, 4e6};
  double maxIonTime = 50, ionTime = 10;
  std::vector<double> tubeCalVoltages;
};

struct LegacyMethodEventFixture {
  std::int32_t polarity = 1, scanMode = 0, scanType = 0, depDataFlag = 0;
  bool useSourceCid = false, turbo = false;
  std::int32_t dependentMode = 0, largest = 1;
  struct Reaction {
    double mass = 0, width = 0, energy = 0;
  };
  std::vector<Reaction> reactions;
  std::vector<std::pair<double, double>> ranges{{100.0, 1000.0}};
};

struct LegacyAuditEntryFixture {
  UserStampFixture time;
  std::int32_t whatChanged = 0;
  std::string comment;
};

struct LegacyInstrumentFileFixture {
  std::array<bool, 4> channelInUse{};
  std::string lcPumpModel, autosampler;
  // Values of the records the conversion does not use, kept for callers of the decoded file.
  struct Settings {
    std::array<double, 3> runTimes{1.0, 2.0, 3.0};  // inlet time, MS collect time, sample rate
    std::string column = "C18";
    std::array<std::string, 4> solvents{"water", "acetonitrile", "", ""};
    std::int32_t gcDetectorTemp = 280;
    double gcStabilizationTime = 0.5;
    // One row of the first GC temperature program: rate, time, hold, start and end.
    double rampRate = 10.0, rampTime = 15.0, rampHold = 2.0;
    std::int32_t rampStart = 50, rampEnd = 200;
    double lcRunTime = 30.0;
    std::int16_t lcAutoZero = 1;
    std::vector<std::int32_t> startPercent{60, 40};
    double gradientTime = 5.0, gradientFlow = 0.2;
    std::int32_t detectorWavelength = 254, eventLine = 3;
    double injectionVolume = 5.0;
    std::int32_t rinseCycles = 2;
    std::int32_t probeMaxTemp = 350;
    std::int32_t esiPair1 = 4, esiPair2 = 5;
    double syringeFlow = 3.0, syringeDiameter = 2.3;
    bool stopPump = true;
    std::int32_t syringeBrand = 1, syringeUnit = 2;
    std::int32_t spectrumStyle = 2;
    std::uint32_t saturatedColor = 0xFF0000;
    std::uint32_t exceptionColor = 0x00FF00;  // stored from revision 39
    bool labelMass = true;
    double backgroundLow = 0.5, backgroundHigh = 0.75;
    std::int32_t chroSplits = 1;
    bool labelTime = true, labelArea = true;  // the area label is stored from revision 15
    double labelThreshold = 5.0;
    std::int32_t smoothingPoints = 7;
    double elevation = 30.0;
    std::int32_t traceType = 2;
    std::uint32_t traceColor = 0x0000FF;
    std::pair<double, double> traceRange{100.0, 200.0};
  } settings;
  bool qivl = false;  // a procedure-driven method: no segment table
  double totalAcqTime = 5.0;
  std::vector<double> precursors, rejects;
  // Segments of scan events, with their acquisition times.
  struct Segment {
    double time = 1.0;
    std::vector<LegacyMethodEventFixture> events;
  };
  std::vector<Segment> segments{Segment{1.0, {LegacyMethodEventFixture{}}}};
  std::vector<LegacyAuditEntryFixture> audit;
  // Damage knob: stored counts other than the true ones, by array: "reactions" and "ranges"
  // (of every method event), "events" (of every segment), "segments", "rejects",
  // "precursors", "temperature table" (the GC method's first), "chro traces", "audit".
  std::map<std::string, std::int32_t> forcedCounts;
};

struct LegacyRawFileFixture {
  int revision = 24;
  std::string operatorText = "analyst", sampleName = "sample 1";
  std::string statusText = "Acquisition complete";
  SystemTimeFixture acquisitionTime;  // the raw-file information's time stamp
  std::optional<LegacyInstrumentFileFixture> instrumentFile;
  std::vector<LegacyTuneFixture> tunes{LegacyTuneFixture{}};
  std::vector<LegacyScanFixture> scans;
  std::vector<LegacyStatusFixture> statuses;
  // Damage knobs: stored counts and positions other than the true ones.
  std::optional<std::int32_t> lastSpectrum, numStatusLog, spectPos, statusLogPos;

  struct Layout {
    std::size_t runHeader = 0, packetStart = 0, spectPos = 0, statusLogPos = 0, end = 0;
    std::vector<std::size_t> packets;  // offset of each scan's packet from the packet start
  };
  std::vector<std::uint8_t> Build(Layout* layout = nullptr) const;
};

// The size of one stored scan header and one stored status record.
inline constexpr std::size_t kLegacyScanHeaderSize = 284;
inline constexpr std::size_t kLegacyStatusRecordSize = 324;

// A small file: three scans (one MS2 with an analog input on channel 1), two status records,
// one tune record; with or without an instrument file.
LegacyRawFileFixture ExampleLegacyFile(bool withInstrumentFile);

}  // namespace VelmorPexton::Testing
