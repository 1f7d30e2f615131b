#pragma once

namespace VelmorPexton::Corvane::Data {

// An object that holds a use of a shared resource (an open file) until it is disposed.
// Dispose may be called more than once; later calls do nothing.
class IDisposable {
 public:
  virtual ~IDisposable() = default;
  virtual void Dispose() = 0;
};

}  // namespace VelmorPexton::Corvane::Data
