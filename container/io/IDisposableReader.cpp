/*
 * Gives readers that have nothing to report their defaults: a new NoIssues object per call and an
 * empty message.
 */
#include "container/io/IDisposableReader.h"

#include "container/support/NoIssues.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

std::shared_ptr<IReaderIssues> IDisposableReader::ReaderIssues() const { return std::make_shared<NoIssues>(); }

std::string IDisposableReader::DamageMessage() const { return std::string(); }

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
