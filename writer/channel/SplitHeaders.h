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
  const std::vector<std::uint8_t>& TrailerExtraHeader() const override { return trailerExtraHeader_; }
  void SetTrailerExtraHeader(std::vector<std::uint8_t> value) override { trailerExtraHeader_ = std::move(value); }
  const std::vector<std::uint8_t>& StatusLogHeader() const override { return statusLogHeader_; }
  void SetStatusLogHeader(std::vector<std::uint8_t> value) override { statusLogHeader_ = std::move(value); }
  const std::vector<std::uint8_t>& TuneHeader() const override { return tuneHeader_; }
  void SetTuneHeader(std::vector<std::uint8_t> value) override { tuneHeader_ = std::move(value); }

 private:
  std::vector<std::uint8_t> trailerExtraHeader_, statusLogHeader_, tuneHeader_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
