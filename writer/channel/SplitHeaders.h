#pragma once
// The three packed header-item arrays of a mass-spectrometer device as a receiver reads them
// out of the joined array.
#include <cstdint>
#include <utility>
#include <vector>

#include "writer/devices/ConvertedDataReceivers.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class SplitHeaders : public Data::Interfaces::IPackedMassSpecHeaders {
 public:
  const std::vector<std::uint8_t>& TrailerExtraHeader() const override { return _trailerExtraHeader; }
  void SetTrailerExtraHeader(std::vector<std::uint8_t> value) override { _trailerExtraHeader = std::move(value); }
  const std::vector<std::uint8_t>& StatusLogHeader() const override { return _statusLogHeader; }
  void SetStatusLogHeader(std::vector<std::uint8_t> value) override { _statusLogHeader = std::move(value); }
  const std::vector<std::uint8_t>& TuneHeader() const override { return _tuneHeader; }
  void SetTuneHeader(std::vector<std::uint8_t> value) override { _tuneHeader = std::move(value); }

 private:
  std::vector<std::uint8_t> _trailerExtraHeader, _statusLogHeader, _tuneHeader;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
