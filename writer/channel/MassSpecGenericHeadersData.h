#pragma once
// The three packed header-item arrays of a mass-spectrometer device, with the descriptor lists
// made while packing them: the sending writer keeps them to turn later value lists into
// record bytes.
#include <cstdint>
#include <utility>
#include <vector>

#include "container/records/DataDescriptors.h"
#include "writer/devices/ConvertedDataReceivers.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class MassSpecGenericHeadersData : public Data::Interfaces::IPackedMassSpecHeaders {
 public:
  const std::vector<std::uint8_t>& TrailerExtraHeader() const override { return _trailerExtraHeader; }
  void SetTrailerExtraHeader(std::vector<std::uint8_t> value) override { _trailerExtraHeader = std::move(value); }
  const std::vector<std::uint8_t>& StatusLogHeader() const override { return _statusLogHeader; }
  void SetStatusLogHeader(std::vector<std::uint8_t> value) override { _statusLogHeader = std::move(value); }
  const std::vector<std::uint8_t>& TuneHeader() const override { return _tuneHeader; }
  void SetTuneHeader(std::vector<std::uint8_t> value) override { _tuneHeader = std::move(value); }

  const DataModel::DataDescriptors& TrailerExtraDescriptors() const { return _trailerExtraDescriptors; }
  void SetTrailerExtraDescriptors(DataModel::DataDescriptors value) { _trailerExtraDescriptors = std::move(value); }
  const DataModel::DataDescriptors& StatusLogDescriptors() const { return _statusLogDescriptors; }
  void SetStatusLogDescriptors(DataModel::DataDescriptors value) { _statusLogDescriptors = std::move(value); }
  const DataModel::DataDescriptors& TuneDescriptors() const { return _tuneDescriptors; }
  void SetTuneDescriptors(DataModel::DataDescriptors value) { _tuneDescriptors = std::move(value); }

 private:
  std::vector<std::uint8_t> _trailerExtraHeader, _statusLogHeader, _tuneHeader;
  DataModel::DataDescriptors _trailerExtraDescriptors, _statusLogDescriptors, _tuneDescriptors;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
