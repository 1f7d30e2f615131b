#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data {

// Turns a comparison function of two items into a comparer. The same object (or two missing
// items) compares equal without calling the function.
template <typename T>
class Comparer {
 public:
  // Negative, zero or positive as x orders before, with or after y.
  using Comparison = std::function<std::int32_t(const std::shared_ptr<T>& x, const std::shared_ptr<T>& y)>;

  explicit Comparer(Comparison comparison) : comparison_(std::move(comparison)) {
    if (!comparison_) throw ArgumentNullException("comparison");
  }

  std::int32_t Compare(const std::shared_ptr<T>& x, const std::shared_ptr<T>& y) const {
    if (x.get() == y.get()) return 0;
    return comparison_(x, y);
  }

 private:
  Comparison comparison_;
};

}  // namespace VelmorPexton::Corvane::Data
