#include "methods/instrument/InstrumentMethodDataAccess.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

void InstrumentMethodDataAccess::Open(const CompoundStorage& storage) {
  // The device's own streams only: a storage nested in a device has no meaning for the
  // method, and its streams are not children of the device to read by name.
  availableStreams_.clear();
  for (const auto& entry : storage.Entries()) {
    if (!entry.IsStorage) availableStreams_.push_back(entry.Name);
  }
  for (const auto& name : availableStreams_) {
    auto stream = storage.OpenStream(name);
    if (!stream) throw Data::IOException("Unable to read from stream");
    if (name == TextStreamName) {
      methodText_ = stream->ReadCharArray(stream->Length());
    } else {
      streamBytes_.emplace(name, stream->ReadAll());
    }
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
