#pragma once
#include <cstdint>
#include <vector>

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// A pool of byte arrays that a reader may lend to callers fetching many same-sized blocks.
class IBufferPool {
 public:
  virtual ~IBufferPool() = default;
  // An array of at least `count` bytes; its contents are unspecified when it was reused.
  virtual std::vector<std::uint8_t> Rent(std::int32_t count) = 0;
  // Takes a rented array back. An array must not be released twice.
  virtual void Release(std::vector<std::uint8_t> rented) = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
