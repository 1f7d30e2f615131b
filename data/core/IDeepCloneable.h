#pragma once
#include <memory>

namespace VelmorPexton::Corvane::Data::Interfaces {

// An object that can hand out a copy sharing nothing mutable with itself.
template <class T>
class IDeepCloneable {
 public:
  virtual ~IDeepCloneable() = default;
  virtual std::shared_ptr<T> DeepClone() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
