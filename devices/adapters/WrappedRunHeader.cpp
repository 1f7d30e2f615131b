#include "devices/adapters/WrappedRunHeader.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

WrappedRunHeader::WrappedRunHeader(std::shared_ptr<RunHeader> runHeader) : _runHeader(std::move(runHeader)) {
  if (!_runHeader) throw Data::ArgumentNullException("runHeader");
}

RunHeaderAccess::RunHeaderAccess(std::shared_ptr<RunHeader> runHeader) : _runHeader(std::move(runHeader)) {
  if (!_runHeader) throw Data::ArgumentNullException("runHeader");
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
