#include "container/io/IDisposableReader.h"

#include "container/support/NoIssues.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

std::shared_ptr<IReaderIssues> IDisposableReader::ReaderIssues() const { return std::make_shared<NoIssues>(); }

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
