// Writer calls in any order: a raw-file writer with one mass-spectrometer and one UV device
// writer, driven by a sequence of calls read from the input (fuzz/WriterCalls.h). Two promises
// are checked on every input:
// - a call that answers false says why: the writer it was made on has an error with a text;
// - a full save that answers true leaves a file that opens through the C functions without
//   error, whose devices count exactly the scans that were written and answered true, and
//   whose every scan reads back as written, to the precision its packet type stores.
// A broken promise aborts with what differed. Calls that the writer refuses with a reason are
// accepted whatever the order; so is leaving out of the file a device that was never prepared.
//
// Each input writes under $VELMOR_FUZZ_TMP in a folder of this process, removed after the
// input; the library's fallback folder for temporary streams is redirected there as well.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "capi/NativeApi.h"
#include "data/core/DynamicValue.h"
#include "data/core/SharedArray.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventsBuilder.h"
#include "data/records/HeaderItem.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/records/MsInstrumentData.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/LabelPeak.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "data/spectra/UvScanIndex.h"
#include "devices/loading/RawFileAccess.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/WriterCalls.h"
#include "writer/devices/DeviceWriterAdapter.h"
#include "writer/file/RawFileWriter.h"
#include "writer/packing/PeakData.h"

namespace {

namespace fs = std::filesystem;
namespace Business = VelmorPexton::Corvane::Data::Business;
namespace Interfaces = VelmorPexton::Corvane::Data::Interfaces;
namespace Writers = VelmorPexton::Corvane::Mirevo::Writers;
namespace Calls = VelmorPexton::Fuzzing::WriterCalls;
using VelmorPexton::Corvane::Data::DynamicValue;
using VelmorPexton::Corvane::Data::GenericDataTypes;
using VelmorPexton::Corvane::Data::MakeSharedArray;
using VelmorPexton::Corvane::Data::PeakOptions;
using VelmorPexton::Corvane::Data::SpectrumPacketType;
using VelmorPexton::Fuzzing::Guarded;

// Bounds the work of one input: bytes left after the 48th call are not read.
constexpr int kMaxCalls = 48;
// A scan has 0 to 16 points, since the count byte is taken modulo 17. The read-back buffers are
// sized from this too.
constexpr int kMaxPoints = 16;
// Device numbers as the C functions take them, used to count and select devices in the saved file.
constexpr int kDeviceMs = 0;
constexpr int kDeviceUv = 3;
constexpr std::int16_t kMsRunHeaderRevision = 24;
// Mass = 1e6 / frequency: the calibration the FT profile packets rebuild masses with.
const std::vector<double> kCalibrators = {0, 0, 1e6, 0, 0};

// Never returns, so code after a failed check can rely on the condition, for instance when it
// indexes by a count just compared.
[[noreturn]] void Finding(const std::string& what) {
  std::fprintf(stderr, "writer promise broken: %s\n", what.c_str());
  std::abort();
}

// Reads parameters front to back; zeros once the input ends.
class Params {
 public:
  Params(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Done() const { return at_ >= size_; }
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  // Low byte first, read in its own statement so that the order is fixed: 0x34 then 0x12 gives
  // 0x1234. If only one byte is left, the high half is zero.
  std::uint16_t U16() {
    const std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Plain equality fails for NaN against NaN, which here counts as read back correctly.
bool SameOrBothNaN(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
// The value after a trip through single precision, as a float field gives it back: 0.1 becomes
// about 0.1000000015.
double Narrowed(double v) { return static_cast<double>(static_cast<float>(v)); }

// One written scan as the file must give it back.
struct ExpectedScan {
  std::int32_t type = 0;
  double time = 0.0;
  // Parallel lists, one entry per point, with the values as they were handed to the writer,
  // special ones included.
  std::vector<double> masses, intensities;
  // Mark the points whose mass or intensity was replaced by a special value; those values are not
  // compared on reading back.
  std::vector<bool> specialMass, specialIntensity;
  // One special mass is enough to leave out every mass of a profile, because a profile's masses
  // are rebuilt together from its grid.
  bool anySpecialMass = false;
};

// Both types come back on a grid: BuildScan spaces type 19 evenly in mass and type 21 evenly in
// frequency.
bool IsProfile(std::int32_t type) { return type == 19 || type == 21; }

// The mass a packet type stores for `w`, compared with what was read.
bool MassKept(std::int32_t type, double w, double r) {
  // The bound depends on how the type stores a mass, so a type added to the scan table needs its
  // own case unless the profile tolerance suits it.
  switch (type) {
    case 1: case 15:  // 16-bit whole part and 16-bit fraction, truncated
      // Truncation never raises the value, hence the one-sided check. For 50.01 the fraction is
      // stored as 655/65536, which is low by about 5.5e-6 and within the limit of about 1.5e-5.
      return r <= w && w - r < 1.0 / 65536.0 + 1e-9;
    case 2:  // the double's top six bytes
      // Six bytes hold the sign, 11 exponent bits and 36 fraction bits, so dropping the rest loses
      // less than 2^-36 of the value; the bound allows twice that.
      return std::fabs(w - r) <= std::fabs(w) * 0x1p-35;
    case 17: case 24:
      return r == Narrowed(w);
    case 18: case 20:
      return r == w;
    default:  // profiles rebuilt from their grid
      // Allows about 1e-4 at mass 1000; the small constant only matters near zero.
      return std::fabs(w - r) <= 1e-7 * std::fabs(w) + 1e-9;
  }
}

// The intensity a packet type stores for `w`; nullopt when `w` lies outside what it holds.
std::optional<double> IntensityStored(std::int32_t type, double w) {
  // The result is what the file should return, not what was written: a caller compares it for
  // equality with the value read.
  switch (type) {
    case 1: case 2: {
      const double largest = type == 1 ? 4294967295.0 : 2147483647.0;
      // Written as a negated comparison so that NaN is left out together with negative values.
      if (!(w >= 0.0) || w >= largest) return std::nullopt;
      const auto t = static_cast<std::uint64_t>(w);
      // At most 24 significant bits survive. Below 8388608 the whole integer part is kept; above,
      // the low eight bits are cleared, so 19088743 (0x1234567) comes back as 19088640
      // (0x1234500).
      return static_cast<double>(t < 0x800000u ? t : (t >> 8) << 8);
    }
    case 15: {
      // The second factor is 8 to the seventh power, so the loop below divides at most seven
      // times.
      if (!(w >= 0.0) || w > 16777215.0 * 2097152.0) return std::nullopt;
      double x = w, scale = 1.0;
      // Divides by 8 until the value fits 24 bits, then truncates and scales back. 20000001
      // becomes 2500000.125 with scale 8, so 20000000 is expected.
      while (x > 16777215.0) {
        x *= 0.125;
        scale *= 8.0;
      }
      return std::trunc(x) * scale;
    }
    default:
      return Narrowed(w);
  }
}

// Everything PrepareForRun needs for the MS device. The headers fix the number and types of the
// values that the StatusLog, TrailerExtra and TuneData calls write later, so those must change
// together.
struct MsPreparation {
  Business::InstrumentData identity;
  Business::MassSpecGenericHeaders headers;
  Business::MassSpecRunHeaderInfo runInfo;
  Business::ScanEventsBuilder events;
  MsPreparation() {
    identity.SetName("Fuzzed trap");
    identity.SetSerialNumber("F-1");
    auto items = [](std::vector<Business::HeaderItem> list) {
      std::vector<std::shared_ptr<Business::HeaderItem>> out;
      for (auto& item : list) out.push_back(std::make_shared<Business::HeaderItem>(item));
      return out;
    };
    // Two fields, a double and an integer, in the order the StatusLog call gives its values.
    headers.SetStatusLogHeader(items({{"Vacuum:", GenericDataTypes::DOUBLE, 3}, {"Cycle:", GenericDataTypes::LONG, 0}}));
    headers.SetTrailerExtraHeader(
        items({{"Charge State:", GenericDataTypes::LONG, 0}, {"Injection:", GenericDataTypes::DOUBLE, 2}}));
    headers.SetTuneHeader(items({{"Spray Voltage:", GenericDataTypes::DOUBLE, 2}}));
    runInfo.SetExpectedRunTime(10.0);
    runInfo.SetMassResolution(0.5);
    runInfo.SetPrecision(4);
    auto event = std::make_shared<Business::ScanEventBuilder>();
    event->AddMassRange(Business::Range(10, 5000));
    // The prepared event carries the same calibrators as every scan's event, in the same order.
    for (const double c : kCalibrators) event->AddMassCalibrator(c);
    events.AddSegment({event});
  }
};

// Built on first use and kept for the whole process, so the addresses passed to PrepareForRun stay
// valid across inputs.
const MsPreparation& Preparation() {
  static const MsPreparation p;
  return p;
}

// The same two fields as the MS status header, because the StatusLog call builds one list of
// values for whichever device it picks.
Interfaces::HeaderItemList StatusHeader() {
  return {std::make_shared<Business::HeaderItem>("Vacuum:", GenericDataTypes::DOUBLE, 3),
          std::make_shared<Business::HeaderItem>("Cycle:", GenericDataTypes::LONG, 0)};
}

// A scan built from its parameters, with what the file must give back.
struct BuiltScan {
  // The scan as the writer receives it. The expected record beside it holds copies, so it can be
  // changed without touching this data.
  std::shared_ptr<Business::MsInstrumentData> data;
  ExpectedScan expected;
  // Set when the packet type is one the writer must refuse; an accepted scan of such a type is a
  // finding.
  bool refusedType = false;
};

// Takes ten bytes and then two per point: a count byte of 18 means one point (18 % 17), so twelve
// bytes in all. Callers read the shape before they decide whether the call can run, so a skipped
// call uses up the same bytes.
Calls::ScanShape ReadShape(Params& in) {
  Calls::ScanShape s;
  s.type = in.Byte();
  s.points = in.Byte();
  s.segments = in.Byte();
  s.baseMass = in.U16();
  s.step = in.Byte();
  s.special = in.Byte();
  s.specialPoint = in.Byte();
  s.timeStep = in.Byte();
  s.labels = in.Byte();
  const int points = s.points % (kMaxPoints + 1);
  for (int i = 0; i < points; ++i) s.intensities.push_back(in.U16());
  return s;
}

// Turns a shape into a scan in a fixed order: clean masses and intensities, then segments and
// ranges from them, then at most one special value, and last the objects for the writer. With
// withSpecial false the special step is left out.
BuiltScan BuildScan(const Calls::ScanShape& s, double time, bool withSpecial) {
  BuiltScan built;
  // The last decimal digit of the type byte picks a supported type; a digit past the end of the
  // table picks a refused one by the remaining digits.
  const std::size_t typeIndex = s.type % 10;
  std::int32_t type = 0;
  if (typeIndex >= Calls::kScanTypeCount) {
    constexpr std::int32_t kRefused[] = {0, 4, 5, 6, 7, 14, 16, 22, 23};
    type = kRefused[(s.type / 10) % 9];
    built.refusedType = true;
  } else {
    type = Calls::kScanTypes[typeIndex];
  }
  const int n = s.points % (kMaxPoints + 1);
  // An FT profile keeps one segment: its frequency grid spans the whole scan, and a reader
  // expands every segment over all of it.
  const bool segmented = type == 17 || type == 24 || (type >= 18 && type != 21);
  int segments = segmented ? 1 + s.segments % 3 : 1;
  // No more segments than points, so none is empty, but at least one even without points, because
  // the first and last range are read further down. Two points with three segments asked for give
  // two.
  segments = std::max(1, std::min(segments, n));
  const double base = 50.0 + s.baseMass * 0.05;
  // Between 0.01 and 63.76. With a base of at most 3326.75 and 16 points, each range built below
  // stays inside the 10 to 5000 given in the prepared event.
  const double step = 0.01 + s.step * 0.25;
  static constexpr double kScales[] = {1, 10, 1000, 1e5, 1e7, 0.001, 1e9};
  // The lowest bit of this byte decides on label peaks, the higher bits pick the scale: 9 asks for
  // labels and gives index 4, a scale of 1e7.
  const double scale = kScales[(s.labels >> 1) % 7];

  std::vector<double> masses(static_cast<std::size_t>(n)), intensities(static_cast<std::size_t>(n)), frequencies;
  for (int k = 0; k < n; ++k) {
    const std::uint16_t v = static_cast<std::size_t>(k) < s.intensities.size() ? s.intensities[static_cast<std::size_t>(k)] : 0;
    // The added 1 keeps each ordinary intensity above zero. A profile point of zero could not be
    // told from the padding when the scan is read back.
    intensities[static_cast<std::size_t>(k)] = (1.0 + v) * scale;
    // Evenly spaced for the profiles (their grid), a little off the grid for the others.
    const double jitter = IsProfile(type) ? 0.0 : (v & 0xF) * step * 0.01;
    // The jitter is at most 15 percent of a step, so the masses still rise from point to point.
    masses[static_cast<std::size_t>(k)] = base + k * step + jitter;
  }
  if (type == 21 && n > 0) {
    // A uniform frequency grid, and the masses the calibration gives for it.
    const double f0 = 1e6 / base;
    const double fLast = 1e6 / (base + (n - 1) * step);
    // For base 100, step 1 and three points, f0 is 10000 and the last frequency about 9803.92, so
    // the spacing is 98.04 and the middle mass about 100.99 instead of 101. One point has no
    // spacing to divide by; its value then has no effect.
    const double df = n > 1 ? (f0 - fLast) / (n - 1) : f0 * 0.001;
    for (int k = 0; k < n; ++k) {
      frequencies.push_back(f0 - k * df);
      masses[static_cast<std::size_t>(k)] = 1e6 / frequencies.back();
    }
  }
  // Segments of consecutive points, each range half a step around its points.
  std::vector<std::int32_t> sizes;
  std::vector<Business::Range> ranges;
  int next = 0;
  for (int g = 0; g < segments; ++g) {
    // The first n % segments segments take one point more, so the sizes add up to n: seven points
    // in three segments give 3, 2 and 2.
    const int size = n / segments + (g < n % segments ? 1 : 0);
    sizes.push_back(size);
    if (size > 0) {
      const double low = masses[static_cast<std::size_t>(next)];
      const double high = masses[static_cast<std::size_t>(next + size - 1)];
      // Half the distance to the neighbouring point puts the border at the midpoint, where the
      // segment before it ends too, so ranges meet without overlapping. The outer ends have no
      // neighbour and use half a step.
      const double lowGap = next > 0 ? (low - masses[static_cast<std::size_t>(next - 1)]) / 2 : step / 2;
      const double highGap =
          next + size < n ? (masses[static_cast<std::size_t>(next + size)] - high) / 2 : step / 2;
      ranges.emplace_back(low - lowGap, high + highGap);
    } else {
      // Reached only by a scan without points, which still needs one range of nonzero width.
      ranges.emplace_back(base, base + step);
    }
    next += size;
  }

  ExpectedScan& e = built.expected;
  e.type = type;
  e.time = time;
  e.masses = masses;
  e.intensities = intensities;
  e.specialMass.assign(static_cast<std::size_t>(n), false);
  e.specialIntensity.assign(static_cast<std::size_t>(n), false);
  // Done after the ranges and frequencies are computed, so these stay finite and describe the
  // original masses.
  if (withSpecial && s.special != 0 && n > 0) {
    const auto at = static_cast<std::size_t>(s.specialPoint % n);
    const double kInf = std::numeric_limits<double>::infinity();
    // One point at most is changed, in its mass (1 to 3) or its intensity (4 to 7). A nonzero byte
    // that is a multiple of 8 changes nothing.
    switch (s.special % 8) {
      case 1: masses[at] = std::nan(""); e.specialMass[at] = true; break;
      case 2: masses[at] = kInf; e.specialMass[at] = true; break;
      case 3: masses[at] = -kInf; e.specialMass[at] = true; break;
      case 4: intensities[at] = std::nan(""); e.specialIntensity[at] = true; break;
      case 5: intensities[at] = kInf; e.specialIntensity[at] = true; break;
      case 6: intensities[at] = -intensities[at]; e.specialIntensity[at] = true; break;
      case 7: intensities[at] = 1e300; e.specialIntensity[at] = true; break;
      default: break;
    }
    e.anySpecialMass = e.specialMass[at];
    // The copies above were taken before the change. They must follow it, because the read-back
    // check picks a profile's signal points from these intensities: a NaN or negated one does not
    // count as signal.
    e.masses = masses;
    e.intensities = intensities;
  }

  auto data = std::make_shared<Business::MsInstrumentData>();
  auto scan = std::make_shared<Business::SegmentedScan>();
  scan->SetPositions(MakeSharedArray(masses));
  scan->SetIntensities(MakeSharedArray(intensities));
  scan->SetFlags(MakeSharedArray(std::vector<PeakOptions>(static_cast<std::size_t>(n))));
  scan->SetSegmentSizes(MakeSharedArray(sizes));
  scan->SetRanges(MakeSharedArray(ranges));
  data->SetScanData(scan);
  if (!frequencies.empty()) data->SetFrequencies(MakeSharedArray(frequencies));
  // Label peaks go only to types from 18 up, and only with points present. They repeat the scan's
  // own masses and intensities, special value included, with charges cycling through 1, 2 and 3.
  if (type >= 18 && (s.labels & 1) != 0 && n > 0) {
    std::vector<Business::LabelPeak> peaks;
    for (int k = 0; k < n; ++k) {
      Business::LabelPeak peak;
      peak.SetMass(masses[static_cast<std::size_t>(k)]);
      peak.SetIntensity(intensities[static_cast<std::size_t>(k)]);
      peak.SetCharge(1 + k % 3);
      peak.SetResolution(60000);
      peaks.push_back(peak);
    }
    auto stream = std::make_shared<Business::CentroidStream>();
    stream->SetLabelPeaks(peaks);
    data->SetCentroidData(stream);
  }
  auto statistics = std::make_shared<Business::ScanStatistics>();
  statistics->SetPacketType(type);
  statistics->SetStartTime(time);
  statistics->SetLowMass(ranges.front().Low());
  statistics->SetHighMass(ranges.back().High());
  // Sums the intensities after the special value is in, so a NaN or infinite point makes the total
  // NaN or infinite as well.
  double tic = 0.0;
  for (const double i : intensities) tic += i;
  statistics->SetTIC(tic);
  // An empty scan has no front element to read, so its base peak fields keep their defaults.
  if (n > 0) {
    statistics->SetBasePeakMass(masses.front());
    statistics->SetBasePeakIntensity(intensities.front());
  }
  statistics->SetIsCentroidScan(!IsProfile(type));
  data->SetStatisticsData(statistics);
  auto event = std::make_shared<Business::ScanEventBuilder>();
  // Spans from the first segment's low end to the last one's high end, the same limits as in the
  // statistics.
  event->AddMassRange(Business::Range(ranges.front().Low(), ranges.back().High()));
  for (const double c : kCalibrators) event->AddMassCalibrator(c);
  data->SetEventData(event);
  built.data = data;
  return built;
}

// One UV scan: a value per channel, and its time beside it when the scan is not uniform in time.
struct ExpectedUvScan {
  double time = 0.0;
  // When false, the values come in pairs: value, time, value, time, one pair per channel.
  bool uniform = true;
  std::vector<double> values;
};

// Three of every 64 words give a NaN, an infinity or a huge negative value. The others are
// multiples of 0.125, which a double holds exactly, so they can be compared without a tolerance:
// 1008 gives 1.0.
double UvValue(std::uint16_t v) {
  switch (v % 64) {
    case 61: return std::nan("");
    case 62: return std::numeric_limits<double>::infinity();
    case 63: return -1e300;
    default: return (static_cast<double>(v) - 1000.0) * 0.125;
  }
}

// The state of one input: the writers, and a model of what the file must contain. The model grows
// only when a writer answers true. Members are destroyed in reverse order, so the device writers
// go before the file writer.
struct Run {
  fs::path folder;
  std::unique_ptr<Writers::IRawFileWriter> file;
  std::unique_ptr<Interfaces::IMassSpecDeviceWriter> ms;
  std::unique_ptr<Interfaces::IUvDeviceWriter> uv;
  // Creation is tried once per input; the flag is set even when no writer comes back.
  bool msCreated = false, uvCreated = false;
  // Set by the first successful preparation and never cleared, so from then on a successful full
  // save must contain the device.
  bool msReady = false;
  // The three parts of the UV preparation can succeed in different calls, so each is remembered
  // separately.
  bool uvIdentity = false, uvRunTime = false, uvHeader = false;
  // In the order of acceptance: the element at index i is scan number i + 1 in the file.
  std::vector<ExpectedScan> msScans;
  std::vector<ExpectedUvScan> uvScans;
  // Packets handed over without their index record yet.
  std::optional<BuiltScan> pending;
  // Times of the last accepted scans. Each new scan adds a positive step, so accepted scans have
  // rising times.
  double msTime = 0.0, uvTime = 0.0;
  int fullSaves = 0;

  bool UvReady() const { return uvIdentity && uvRunTime && uvHeader; }
};

// Checks the first promise. It works for the file writer and for both device writers, as it needs
// only HasError and ErrorMessage.
template <class Writer>
void RequireReason(bool ok, const Writer& writer, const char* call) {
  if (ok) return;
  if (!writer.HasError() || writer.ErrorMessage().empty()) {
    Finding(std::string(call) + " answered false without an error that says why");
  }
}

// Compares one scan in three stages: retention time, number of points, then each point's mass and
// intensity within what its packet type keeps.
void ExpectScanReadsBack(int h, int number, const ExpectedScan& e) {
  const std::string where = "MS scan " + std::to_string(number) + " (type " + std::to_string(e.type) + ")";
  const double rt = get_scan_rt(h, number);
  if (!SameOrBothNaN(rt, e.time)) Finding(where + ": retention time " + std::to_string(rt));
  // 128 points, far more than the 16 a scan can have, so surplus points show up as a wrong count.
  constexpr int kCapacity = 4 * kMaxPoints + 64;
  std::vector<double> masses(kCapacity), intensities(kCapacity);
  const int got = get_spectrum(h, number, masses.data(), intensities.data(), kCapacity);
  if (got < 0) Finding(where + ": get_spectrum gives " + std::to_string(got));
  // Indices of the points to compare, on each side. The two lists are paired by position, so the
  // padding of a profile does not shift the comparison.
  std::vector<std::size_t> written;
  std::vector<std::size_t> read;
  const std::size_t n = e.masses.size();
  if (IsProfile(e.type)) {
    // A profile comes back on its grid, with zeros where nothing was stored: the points that
    // carry signal are the ones written.
    for (std::size_t k = 0; k < n; ++k) {
      // Tested in single precision, as the profile types store it. NaN and negative values fail
      // the test and so count as no signal.
      if (static_cast<float>(e.intensities[k]) > 0.0f) written.push_back(k);
    }
    for (int k = 0; k < got; ++k) {
      if (intensities[static_cast<std::size_t>(k)] > 0.0) read.push_back(static_cast<std::size_t>(k));
    }
  } else {
    for (std::size_t k = 0; k < n; ++k) written.push_back(k);
    for (int k = 0; k < got; ++k) read.push_back(static_cast<std::size_t>(k));
  }
  if (VelmorPexton::Fuzzing::Verbose()) {
    for (std::size_t k = 0; k < n; ++k) std::fprintf(stderr, "written %.9g %.9g\n", e.masses[k], e.intensities[k]);
    for (int k = 0; k < got; ++k) {
      std::fprintf(stderr, "read %.9g %.9g\n", masses[static_cast<std::size_t>(k)],
                   intensities[static_cast<std::size_t>(k)]);
    }
  }
  // Must come before the loop below, which uses an index of the written list to reach into the
  // read one.
  if (written.size() != read.size()) {
    Finding(where + ": " + std::to_string(read.size()) + " points read, " + std::to_string(written.size()) +
            " written");
  }
  for (std::size_t i = 0; i < written.size(); ++i) {
    const std::size_t w = written[i];
    const std::size_t r = read[i];
    const std::string point = where + " point " + std::to_string(w);
    // A special mass is not compared, and in a profile it rules out the masses of the other points
    // too. Intensities are still checked.
    const bool massComparable = !e.specialMass[w] && !(IsProfile(e.type) && e.anySpecialMass);
    if (massComparable && !MassKept(e.type, e.masses[w], masses[r])) {
      Finding(point + ": mass " + std::to_string(masses[r]) + " read, " + std::to_string(e.masses[w]) + " written");
    }
    if (!e.specialIntensity[w]) {
      const auto stored = IntensityStored(e.type, e.intensities[w]);
      // No stored value means the type cannot hold what was written, so whatever comes back is
      // accepted.
      if (stored && !SameOrBothNaN(*stored, intensities[r])) {
        Finding(point + ": intensity " + std::to_string(intensities[r]) + " read, " + std::to_string(*stored) +
                " stored from " + std::to_string(e.intensities[w]));
      }
    }
  }
}

// Values are compared exactly, with NaN equal to NaN. For a scan with its own times the positions
// must match as well; for a uniform one they are not looked at.
void ExpectUvScanReadsBack(int h, int number, const ExpectedUvScan& e) {
  const std::string where = "UV scan " + std::to_string(number);
  const double rt = get_scan_rt(h, number);
  if (!SameOrBothNaN(rt, e.time)) Finding(where + ": retention time " + std::to_string(rt));
  // Numbers stored per channel: six numbers with separate times are three channels, with channel c
  // at index 2c and its time at 2c + 1.
  const std::size_t per = e.uniform ? 1 : 2;
  const std::size_t channels = e.values.size() / per;
  // The eight spare places let a scan with too many channels be seen as a wrong count.
  std::vector<double> positions(channels + 8), values(channels + 8);
  const int got = get_spectrum(h, number, positions.data(), values.data(), static_cast<int>(channels + 8));
  if (got != static_cast<int>(channels)) {
    Finding(where + ": " + std::to_string(got) + " channels read, " + std::to_string(channels) + " written");
  }
  for (std::size_t c = 0; c < channels; ++c) {
    if (!SameOrBothNaN(values[c], e.values[c * per])) Finding(where + ": value of channel " + std::to_string(c));
    if (!e.uniform && !SameOrBothNaN(positions[c], e.values[c * per + 1])) {
      Finding(where + ": time of channel " + std::to_string(c));
    }
  }
}

// The promise of a full save that answered true.
void ExpectSavedFileReadsBack(const Run& run) {
  // Opens the saved file afresh through the C functions and holds it against the model: first the
  // file's state, then which devices are there, then every scan of each.
  const std::string path = run.file->RawFileName();
  const int h = open_raw_file(path.c_str());
  if (h <= 0) Finding("the full save answered true but the file does not open: " + path);
  if (is_error(h) != 0) {
    // Opened a second time only to get the error's text for the message.
    auto reader = VelmorPexton::Corvane::Mirevo::Readers::RawFileAccess::Create(path);
    const auto error = reader ? reader->FileError() : nullptr;
    Finding("the full save answered true but the file opens with an error: " +
            (error ? error->ErrorMessage() : std::string("(no reader)")));
  }
  if (in_acquisition(h) != 0) Finding("the full save answered true but the file is still in acquisition");
  const int msDevices = get_instrument_count_of_type(h, kDeviceMs);
  const int uvDevices = get_instrument_count_of_type(h, kDeviceUv);
  // Only a prepared device has to be present. One that was not prepared may be missing, but if it
  // is there, its scans are checked all the same.
  if (run.msReady && msDevices != 1) Finding("the prepared MS device is not in the file");
  if (run.UvReady() && uvDevices != 1) Finding("the prepared UV device is not in the file");
  if (msDevices > 0) {
    select_instrument(h, kDeviceMs, 1);
    if (is_error(h) != 0) Finding("the MS device of the saved file cannot be selected");
    const int n = get_num_scans(h);
    // The loop below indexes the model by scan number, so a different count has to stop here
    // first.
    if (n != static_cast<int>(run.msScans.size())) {
      Finding("the MS device counts " + std::to_string(n) + " scans, " + std::to_string(run.msScans.size()) +
              " were written");
    }
    if (n > 0 && (get_first_scan(h) != 1 || get_last_scan(h) != n)) Finding("the MS scan range is not 1 to count");
    for (int i = 1; i <= n; ++i) ExpectScanReadsBack(h, i, run.msScans[static_cast<std::size_t>(i - 1)]);
  }
  if (uvDevices > 0) {
    select_instrument(h, kDeviceUv, 1);
    if (is_error(h) != 0) Finding("the UV device of the saved file cannot be selected");
    const int n = get_num_scans(h);
    if (n != static_cast<int>(run.uvScans.size())) {
      Finding("the UV device counts " + std::to_string(n) + " scans, " + std::to_string(run.uvScans.size()) +
              " were written");
    }
    for (int i = 1; i <= n; ++i) ExpectUvScanReadsBack(h, i, run.uvScans[static_cast<std::size_t>(i - 1)]);
  }
  // Catches an error that one of the reads recorded on the handle without showing it in its
  // result.
  if (is_error(h) != 0) Finding("reading the saved file recorded an error");
  close_raw_file(h);
}

void CreateMs(Run& run) {
  if (run.msCreated) return;
  // Set before the attempt, so a failed creation is not repeated by a later call; the calls that
  // need the writer then skip themselves.
  run.msCreated = true;
  run.ms = Writers::DeviceWriterAdapter::CreateMassSpecDeviceWriter(
      run.file->RawFileName(), kMsRunHeaderRevision, Business::RawDataDomain::MassSpectrometry);
}

void CreateUv(Run& run) {
  if (run.uvCreated) return;
  run.uvCreated = true;
  run.uv = Writers::DeviceWriterAdapter::CreateUvDeviceWriter(run.file->RawFileName(), Business::Device::UV);
}

// Writes data, statistics and event in a single call. The scan enters the model only on a true
// answer, because the file must count exactly the accepted scans.
bool WriteMsScan(Run& run, BuiltScan& built) {
  const bool ok = run.ms->WriteInstData(built.data.get());
  RequireReason(ok, *run.ms, "WriteInstData");
  if (ok) {
    if (built.refusedType) Finding("a scan of a packet type no encoder writes was accepted");
    run.msScans.push_back(built.expected);
  }
  return ok;
}

// The packets alone, as the binary channel hands them over; the index record follows later.
void WriteMsPackets(Run& run, BuiltScan& built) {
  // Filled by the conversion only when the packets need a separate profile index, which must then
  // be written after them.
  std::optional<std::vector<std::uint8_t>> profileIndex;
  std::vector<std::uint8_t> bytes;
  // A scan that cannot be converted ends the call here, before anything reaches the writer.
  if (!Guarded([&] { bytes = Writers::PeakData::ConvertRawScanIntoPackets(*built.data, profileIndex); })) return;
  bool ok = run.ms->WriteInstData(bytes, static_cast<SpectrumPacketType>(built.expected.type));
  RequireReason(ok, *run.ms, "WriteInstData (packets)");
  if (ok && profileIndex) {
    ok = run.ms->WriteInstData(*profileIndex, SpectrumPacketType::ProfileIndex);
    RequireReason(ok, *run.ms, "WriteInstData (profile index)");
  }
  // Kept only if every part was accepted. The scan does not count as written until its index
  // record is accepted too.
  if (ok) run.pending = built;
}

// Looked up by operation number, so the order must follow the operation enumeration; the assertion
// below compares the counts only.
constexpr const char* kOperationNames[] = {
    "CreateMs", "CreateUv", "PrepareMs", "PrepareUv", "StatusLog", "MsScan", "MsPackets", "MsScanIndex", "TrailerExtra",
    "TuneData", "UvScan", "DisposeMs", "DisposeUv", "PartialSave", "FullSave", "Refresh", "ErrorLog", "DisposeFile"};
static_assert(sizeof(kOperationNames) / sizeof(kOperationNames[0]) == Calls::kOperationCount);

// Makes one call. Parameters are read before the checks that may skip the call, so an operation
// uses the same bytes whether or not its writer exists, and the rest of the input keeps its
// meaning.
void Step(Run& run, std::uint8_t op, Params& in) {
  if (VelmorPexton::Fuzzing::Verbose()) std::fprintf(stderr, "call %s\n", kOperationNames[op % Calls::kOperationCount]);
  switch (static_cast<Calls::Operation>(op % Calls::kOperationCount)) {
    case Calls::CreateMs:
      CreateMs(run);
      // Also checked when the writer was already there: an error it has by now must come with a
      // text.
      if (run.ms) RequireReason(!run.ms->HasError(), *run.ms, "creating the MS device writer");
      break;
    case Calls::CreateUv:
      CreateUv(run);
      if (run.uv) RequireReason(!run.uv->HasError(), *run.uv, "creating the UV device writer");
      break;
    case Calls::PrepareMs: {
      if (!run.ms) break;
      const auto& p = Preparation();
      const bool ok = run.ms->PrepareForRun(&p.identity, &p.headers, &p.runInfo, &p.events);
      RequireReason(ok, *run.ms, "PrepareForRun");
      // A refused second preparation does not undo an earlier one.
      if (ok) run.msReady = true;
      break;
    }
    case Calls::PrepareUv: {
      const std::uint8_t steps = in.Byte();
      if (!run.uv) break;
      // The low three bits choose the parts to write, and none chosen means all three: 8 gives 7,
      // while 5 writes the identity and the status header but not the run time.
      const std::uint8_t mask = (steps & 7) == 0 ? 7 : steps & 7;
      if ((mask & 1) != 0) {
        Business::InstrumentData identity;
        identity.SetName("Fuzzed UV");
        identity.SetChannelLabels({"254 nm", "280 nm", "320 nm"});
        const bool ok = run.uv->WriteInstrumentInfo(identity);
        RequireReason(ok, *run.uv, "WriteInstrumentInfo");
        run.uvIdentity = run.uvIdentity || ok;
      }
      if ((mask & 2) != 0) {
        const bool ok = run.uv->WriteInstExpectedRunTime(10.0);
        RequireReason(ok, *run.uv, "WriteInstExpectedRunTime");
        run.uvRunTime = run.uvRunTime || ok;
      }
      if ((mask & 4) != 0) {
        const bool ok = run.uv->WriteStatusLogHeader(StatusHeader());
        RequireReason(ok, *run.uv, "WriteStatusLogHeader");
        run.uvHeader = run.uvHeader || ok;
      }
      break;
    }
    case Calls::StatusLog: {
      const std::uint8_t flags = in.Byte();
      const float time = in.U16() * 0.01f;
      const double value = in.U16() * 1e-7;
      std::vector<DynamicValue> values{DynamicValue(value)};
      // When bits 1 to 4 are all set, the second value is left out, so the row is shorter than its
      // header. Bit 0 still picks the device: 0x1F is a short row for the UV writer.
      if ((flags & 0x1E) != 0x1E) values.emplace_back(std::int32_t(flags));
      if ((flags & 1) != 0) {
        if (run.uv) RequireReason(run.uv->WriteStatusLog(time, values), *run.uv, "WriteStatusLog (UV)");
      } else if (run.ms) {
        RequireReason(run.ms->WriteStatusLog(time, values), *run.ms, "WriteStatusLog (MS)");
      }
      break;
    }
    case Calls::MsScan: {
      const Calls::ScanShape shape = ReadShape(in);
      // While packets wait for their index record no other scan is written; the next record has to
      // belong to those packets.
      if (!run.ms || run.pending) break;
      const double time = run.msTime + (shape.timeStep + 1) * 0.01;
      BuiltScan built = BuildScan(shape, time, true);
      // The time moves on only with an accepted scan, so a refused one leaves no gap.
      if (WriteMsScan(run, built)) run.msTime = time;
      break;
    }
    case Calls::MsPackets: {
      const Calls::ScanShape shape = ReadShape(in);
      if (!run.ms || run.pending) break;
      // The packets are the caller's own bytes here, so they hold only values that every
      // packet type stores.
      BuiltScan built = BuildScan(shape, run.msTime + (shape.timeStep + 1) * 0.01, false);
      // A refused type is never sent as packets; only the MsScan call tries those.
      if (built.refusedType) break;
      WriteMsPackets(run, built);
      break;
    }
    case Calls::MsScanIndex: {
      // Read even when packets are waiting and the shape is not needed, to keep the byte count of
      // the call fixed.
      const Calls::ScanShape shape = ReadShape(in);
      const bool noEvent = (in.Byte() & 1) != 0;
      if (!run.ms) break;
      // The record of the packets handed over last, or, with none, a record of no data.
      BuiltScan built = run.pending ? *run.pending : BuildScan(shape, run.msTime + (shape.timeStep + 1) * 0.01, false);
      // No packets were handed over, so the scan must read back without points, although its
      // statistics come from a built one.
      if (!run.pending) {
        built.expected.masses.clear();
        built.expected.intensities.clear();
        built.expected.specialMass.clear();
        built.expected.specialIntensity.clear();
        if (built.refusedType) break;
      }
      const auto statistics = built.data->StatisticsData();
      // A null event tries the record without its scan event.
      const bool ok = run.ms->WriteInstScanIndex(*statistics, noEvent ? nullptr : built.data->EventData().get());
      RequireReason(ok, *run.ms, "WriteInstScanIndex");
      if (ok) {
        run.msScans.push_back(built.expected);
        run.msTime = built.expected.time;
      }
      // Cleared whatever the answer. After a refusal the packets belong to no scan of the model,
      // and MsScan can run again.
      run.pending.reset();
      break;
    }
    case Calls::TrailerExtra: {
      const std::int32_t charge = in.U16();
      const std::uint8_t flags = in.Byte();
      if (!run.ms) break;
      std::vector<DynamicValue> values{DynamicValue(charge)};
      // As with the status log, four set bits leave out the second value and make the row too
      // short.
      if ((flags & 0x1E) != 0x1E) values.emplace_back(charge * 0.5);
      RequireReason(run.ms->WriteTrailerExtraData(values), *run.ms, "WriteTrailerExtraData");
      break;
    }
    case Calls::TuneData: {
      const double voltage = in.U16() * 0.01;
      const std::uint8_t flags = in.Byte();
      if (!run.ms) break;
      std::vector<DynamicValue> values{DynamicValue(voltage)};
      // The tune header has one field, so here the set bits add a value and make the row too long.
      if ((flags & 0x1E) == 0x1E) values.emplace_back(voltage);
      RequireReason(run.ms->WriteTuneData(values), *run.ms, "WriteTuneData");
      break;
    }
    case Calls::UvScan: {
      const int channels = 1 + in.Byte() % 3;
      const std::uint8_t flags = in.Byte();
      const std::uint8_t timeStep = in.Byte();
      const std::uint8_t frequency = in.Byte();
      const bool uniform = (flags & 1) != 0;
      const bool wrongCount = (flags & 0x0E) == 0x0E;
      // Three channels with their own times and flags 0x0E give 3 * 2 + 1 = 7 values, one too many
      // for the index, which the writer has to refuse.
      const std::size_t count = static_cast<std::size_t>(channels) * (uniform ? 1 : 2) + (wrongCount ? 1 : 0);
      std::vector<double> values;
      for (std::size_t i = 0; i < count; ++i) values.push_back(UvValue(in.U16()));
      if (!run.uv) break;
      const double time = run.uvTime + (timeStep + 1) * 0.005;
      Business::UvScanIndex index;
      index.SetNumberOfChannels(channels);
      index.SetIsUniformTime(uniform);
      index.SetFrequency(1.0 + frequency);
      index.SetStartTime(time);
      // The first value stands in as the total, so it can be NaN or infinite too.
      index.SetTIC(values.empty() ? 0.0 : values.front());
      const bool ok = run.uv->WriteInstData(&values, &index);
      RequireReason(ok, *run.uv, "WriteInstData (UV)");
      if (ok) {
        if (wrongCount) Finding("a UV scan with the wrong number of values was accepted");
        run.uvScans.push_back({time, uniform, values});
        run.uvTime = time;
      }
      break;
    }
    case Calls::DisposeMs:
      // The writer object is kept, so later calls still reach a disposed writer and must either
      // work or give a reason.
      if (run.ms) run.ms->Dispose();
      break;
    case Calls::DisposeUv:
      if (run.uv) run.uv->Dispose();
      break;
    case Calls::PartialSave:
      // Only the answer is checked; the contents are compared after a full save.
      RequireReason(run.file->SaveRawFile(true), *run.file, "SaveRawFile(true)");
      break;
    case Calls::FullSave: {
      const bool ok = run.file->SaveRawFile(false);
      RequireReason(ok, *run.file, "SaveRawFile(false)");
      if (ok) {
        ++run.fullSaves;
        // Runs after every successful full save, so an input that saves several times is compared
        // with the model as it stands each time.
        ExpectSavedFileReadsBack(run);
      }
      break;
    }
    case Calls::Refresh:
      RequireReason(run.file->RefreshViewOfFile(), *run.file, "RefreshViewOfFile");
      break;
    case Calls::ErrorLog: {
      const std::uint8_t device = in.Byte();
      if ((device & 1) != 0) {
        if (run.uv) RequireReason(run.uv->WriteErrorLog(0.5f, "lamp"), *run.uv, "WriteErrorLog (UV)");
      } else if (run.ms) {
        RequireReason(run.ms->WriteErrorLog(0.5f, "spray"), *run.ms, "WriteErrorLog (MS)");
      }
      break;
    }
    case Calls::DisposeFile:
      run.file->Dispose();
      break;
    // Never reached, since the operation is taken modulo this count.
    case Calls::kOperationCount:
      break;
  }
}

// The folder of this process under $VELMOR_FUZZ_TMP: every input writes its file there, and the
// library's fallback folder for temporary streams (under HOME) lies there too.
fs::path ProcessFolder() {
  static const fs::path folder = [] {
    const char* configured = std::getenv("VELMOR_FUZZ_TMP");
    // An empty variable counts as unset. The process number in the folder name keeps processes
    // that run at the same time apart.
    const fs::path root = configured != nullptr && *configured != '\0' ? fs::path(configured)
                                                                       : fs::temp_directory_path();
    return fs::absolute(root / ("writer-calls-" + std::to_string(::getpid())));
  }();
  return folder;
}

void RemoveProcessFolder() {
  // The overload with an error code does not throw, so a failed removal cannot end the process
  // with an exception at exit.
  std::error_code ignored;
  fs::remove_all(ProcessFolder(), ignored);
}

// Removes what an input left in `folder`, keeping the folder itself.
void Empty(const fs::path& folder) {
  std::error_code ignored;
  // An entry that cannot be removed is passed over, and a folder that cannot be listed gives an
  // empty loop.
  for (const auto& entry : fs::directory_iterator(folder, ignored)) fs::remove_all(entry.path(), ignored);
}

}  // namespace

// libFuzzer calls this once before the first input, so the folders exist and HOME points into them
// before the library is used.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fs::create_directories(ProcessFolder() / "run");
  const fs::path home = ProcessFolder() / "home";
  fs::create_directories(home);
  ::setenv("HOME", home.c_str(), 1);
  // Registered after the first call of ProcessFolder, so the handler runs before that function's
  // static path is destroyed.
  std::atexit(RemoveProcessFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path folder = ProcessFolder() / "run";
  {
    // The inner block destroys the writers before the folder is emptied below.
    Run run;
    run.folder = folder;
    run.file = Writers::RawFileWriterAdapter::GetRawFileWriter((folder / "run.raw").string(), false, false);
    if (run.file->HasError()) Finding("the raw-file writer could not be created: " + run.file->ErrorMessage());
    Params in(data, size);
    // One byte picks the operation and Step takes its parameters. If the input ends inside a call,
    // the missing parameters are zero.
    for (int calls = 0; calls < kMaxCalls && !in.Done(); ++calls) Step(run, in.Byte(), in);
    // Device writers are closed before the file writer, whatever the calls above did; a writer may
    // already have been disposed by then.
    if (run.ms) run.ms->Dispose();
    if (run.uv) run.uv->Dispose();
    run.file->Dispose();
  }
  // Each input uses the same file name, so nothing may be left for the next one to find.
  Empty(folder);
  // Temporary streams that went to the fallback folder are this input's own.
  Empty(ProcessFolder() / "home");
  return 0;
}
