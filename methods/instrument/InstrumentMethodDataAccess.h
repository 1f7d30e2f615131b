#pragma once
#include <map>
#include <string>
#include <vector>

#include "methods/instrument/CompoundStorage.h"
#include "data/files/IInstrumentMethodDataAccess.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class InstrumentMethodDataAccess : public Data::Interfaces::IInstrumentMethodDataAccess {
 public:
  static constexpr const char* TextStreamName = "Text";

  const std::string& MethodText() const override { return methodText_; }
  const std::map<std::string, std::vector<std::uint8_t>>& StreamBytes() const override { return streamBytes_; }
  // The stream names found in the device's storage, in directory order.
  const std::vector<std::string>& AvailableStreams() const noexcept { return availableStreams_; }

  // Reads every stream of a device storage; a stream that does not read whole throws.
  void Open(const CompoundStorage& storage);

 private:
  std::string methodText_;
  std::map<std::string, std::vector<std::uint8_t>> streamBytes_;
  std::vector<std::string> availableStreams_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
