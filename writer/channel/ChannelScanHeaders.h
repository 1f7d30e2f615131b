#pragma once
// The headers of the binary-conversion channel's non-scanning scan packets, stated once for the
// sending writers and the received-data writers: a packet is the header followed by the scan's
// values as 8-byte doubles. These layouts are the channel's own; none is stored in a raw file.
// Each header is a packed record (container/io/PackedRecord.h) made from the scan index the
// sending side is given and turned back into a new one on the receiving side.
#include <cstddef>
#include <cstdint>

#include "data/spectra/AnalogScanIndex.h"
#include "data/spectra/PdaScanIndex.h"
#include "data/spectra/UvScanIndex.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

struct AnalogScanHeader {
  static constexpr std::size_t kSize = 20;
  double StartTime = 0.0;            // offset 0
  double TIC = 0.0;                  // offset 8
  std::int32_t NumberOfChannels = 0;  // offset 16

  static AnalogScanHeader Of(const Data::Interfaces::IAnalogScanIndex& index);
  Data::Business::AnalogScanIndex Index() const;
  static AnalogScanHeader Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;
};

struct UvScanHeader {
  static constexpr std::size_t kSize = 29;
  double StartTime = 0.0;            // offset 0
  double TIC = 0.0;                  // offset 8
  std::int32_t NumberOfChannels = 0;  // offset 16
  double Frequency = 0.0;            // offset 20
  bool IsUniformTime = false;        // offset 28, one byte: written 1 or 0, any non-zero reads true

  static UvScanHeader Of(const Data::Interfaces::IUvScanIndex& index);
  Data::Business::UvScanIndex Index() const;
  static UvScanHeader Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;
};

struct PdaScanHeader {
  static constexpr std::size_t kSize = 48;
  double StartTime = 0.0;        // offset 0
  double TIC = 0.0;              // offset 8
  double LongWavelength = 0.0;   // offset 16
  double ShortWavelength = 0.0;  // offset 24
  double WavelengthStep = 0.0;   // offset 32
  double AUScale = 0.0;          // offset 40

  static PdaScanHeader Of(const Data::Interfaces::IPdaScanIndex& index);
  Data::Business::PdaScanIndex Index() const;
  static PdaScanHeader Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
