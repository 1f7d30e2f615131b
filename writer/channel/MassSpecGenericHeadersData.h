#pragma once
// The three packed header-item arrays of a mass-spectrometer device, with the descriptor lists
// made while packing them: the sending writer keeps them to turn later value lists into
// record bytes.
#include <utility>

#include "container/records/DataDescriptors.h"
#include "writer/channel/SplitHeaders.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class MassSpecGenericHeadersData : public SplitHeaders {
 public:
  const DataModel::DataDescriptors& TrailerExtraDescriptors() const { return _trailerExtraDescriptors; }
  void SetTrailerExtraDescriptors(DataModel::DataDescriptors value) { _trailerExtraDescriptors = std::move(value); }
  const DataModel::DataDescriptors& StatusLogDescriptors() const { return _statusLogDescriptors; }
  void SetStatusLogDescriptors(DataModel::DataDescriptors value) { _statusLogDescriptors = std::move(value); }
  const DataModel::DataDescriptors& TuneDescriptors() const { return _tuneDescriptors; }
  void SetTuneDescriptors(DataModel::DataDescriptors value) { _tuneDescriptors = std::move(value); }

 private:
  DataModel::DataDescriptors _trailerExtraDescriptors, _statusLogDescriptors, _tuneDescriptors;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
