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
  const DataModel::DataDescriptors& TrailerExtraDescriptors() const { return trailerExtraDescriptors_; }
  void SetTrailerExtraDescriptors(DataModel::DataDescriptors value) { trailerExtraDescriptors_ = std::move(value); }
  const DataModel::DataDescriptors& StatusLogDescriptors() const { return statusLogDescriptors_; }
  void SetStatusLogDescriptors(DataModel::DataDescriptors value) { statusLogDescriptors_ = std::move(value); }
  const DataModel::DataDescriptors& TuneDescriptors() const { return tuneDescriptors_; }
  void SetTuneDescriptors(DataModel::DataDescriptors value) { tuneDescriptors_ = std::move(value); }

 private:
  DataModel::DataDescriptors trailerExtraDescriptors_, statusLogDescriptors_, tuneDescriptors_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
