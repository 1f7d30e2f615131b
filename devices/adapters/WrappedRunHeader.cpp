/*
 * Constructs the two run-header views, which take a share of the record and throw on a null one,
 * so that their getters can dereference it unchecked.
 */
#include "devices/adapters/WrappedRunHeader.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

WrappedRunHeader::WrappedRunHeader(std::shared_ptr<RunHeader> runHeader) : runHeader_(std::move(runHeader)) {
  if (!runHeader_) throw Data::ArgumentNullException("runHeader");
}

RunHeaderAccess::RunHeaderAccess(std::shared_ptr<RunHeader> runHeader) : runHeader_(std::move(runHeader)) {
  if (!runHeader_) throw Data::ArgumentNullException("runHeader");
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
