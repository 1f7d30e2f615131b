#pragma once
#include <memory>
#include <string>

#include "container/io/IMemoryReader.h"
#include "container/support/IReaderIssues.h"
#include "data/core/IDisposable.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// A reader that holds a resource (a view of a mapping) and gives it back when disposed.
// IMemoryReader is a virtual base so that a writable reader can be both a reader class and an
// IReadWriteAccessor without holding two readers.
class IDisposableReader : public virtual IMemoryReader, public virtual Data::IDisposable {
 public:
  virtual std::shared_ptr<IReaderIssues> ReaderIssues() const;
  // Empty while the bytes are whole; the failure naming the file once another process cut
  // bytes from it that a read then met (a mapped view; other readers keep their bytes).
  virtual std::string DamageMessage() const;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
