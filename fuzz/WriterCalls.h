#pragma once
// The input language of the writer_calls target, shared with the seed program: an input is a
// sequence of calls, each one operation byte followed by its parameter bytes. Parameters are
// read front to back and read as zero once the input ends, so that any byte string is a valid
// sequence and all-zero parameters make an ordinary call.
#include <cstdint>
#include <vector>

namespace VelmorPexton::Fuzzing::WriterCalls {

// The operation is the byte modulo kOperationCount.
enum Operation : std::uint8_t {
  CreateMs = 0,      // (no parameters)
  CreateUv,          // (no parameters)
  PrepareMs,         // (no parameters)
  PrepareUv,         // steps: bit 0 identity, bit 1 expected run time, bit 2 status-log header (0: all three)
  StatusLog,         // device (bit 0: UV), time, value, count error (bits 1-4 all set: one value too few)
  MsScan,            // scan parameters (below)
  MsPackets,         // scan parameters: the packets of one scan without its index record
  MsScanIndex,       // scan parameters (only time and packet type are used) and bit 0 of one more: no event
  TrailerExtra,      // value bytes
  TuneData,          // value bytes
  UvScan,            // channels, flags, time, then two bytes per value
  DisposeMs,
  DisposeUv,
  PartialSave,
  FullSave,
  Refresh,
  ErrorLog,          // device (bit 0: UV)
  DisposeFile,
  kOperationCount,
};

// Scan parameters: type, points, segments, base mass (2 bytes), step, special value, special
// point, time step, labels, then two bytes of intensity per point.
struct ScanShape {
  std::uint8_t type = 0;  // index into the supported types; 9 and above: a refused type
  std::uint8_t points = 4;
  std::uint8_t segments = 0;
  std::uint16_t baseMass = 0;
  std::uint8_t step = 0;
  std::uint8_t special = 0;  // 0 none; else (special % 8): 1 NaN mass, 2 +inf mass, 3 -inf mass,
                             // 4 NaN intensity, 5 +inf intensity, 6 negative intensity, 7 huge
  std::uint8_t specialPoint = 0;
  std::uint8_t timeStep = 0;
  std::uint8_t labels = 0;
  std::vector<std::uint16_t> intensities;  // one per point; missing ones read as zero
};

// Supported packet types, by ScanShape::type.
inline constexpr std::int32_t kScanTypes[] = {1, 2, 15, 17, 24, 18, 19, 20, 21};
inline constexpr std::size_t kScanTypeCount = sizeof(kScanTypes) / sizeof(kScanTypes[0]);

// Builds inputs for the seed program.
class Builder {
 public:
  Builder& Call(Operation op) {
    bytes_.push_back(op);
    return *this;
  }
  Builder& Byte(std::uint8_t b) {
    bytes_.push_back(b);
    return *this;
  }
  Builder& Scan(Operation op, const ScanShape& s) {
    Call(op);
    bytes_.insert(bytes_.end(), {s.type, s.points, s.segments, static_cast<std::uint8_t>(s.baseMass),
                                 static_cast<std::uint8_t>(s.baseMass >> 8), s.step, s.special, s.specialPoint,
                                 s.timeStep, s.labels});
    for (std::size_t i = 0; i < s.points; ++i) {
      const std::uint16_t v = i < s.intensities.size() ? s.intensities[i] : static_cast<std::uint16_t>(100 + 37 * i);
      bytes_.push_back(static_cast<std::uint8_t>(v));
      bytes_.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    return *this;
  }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

}  // namespace VelmorPexton::Fuzzing::WriterCalls
