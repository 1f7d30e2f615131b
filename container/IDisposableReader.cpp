/*
 * Supplies a reader's issues object by making a new NoIssues on each call.
 */
#include "container/IDisposableReader.h"

#include "container/NoIssues.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

std::shared_ptr<IReaderIssues> IDisposableReader::ReaderIssues() const { return std::make_shared<NoIssues>(); }

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
