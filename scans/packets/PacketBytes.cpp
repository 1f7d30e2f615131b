/*
 * Validates counts and positions taken from a packet and turns each failure into an
 * index-out-of-range error that names the offending value.
 */
#include "scans/packets/PacketBytes.h"

#include <fmt/format.h>

#include <climits>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

namespace PacketErrors {
void ThrowOverrun(const char* what, std::uint64_t offset, std::uint64_t width, std::uint64_t size) {
  throw Data::IndexOutOfRangeException(
      fmt::format("The {} overruns the packet: {} bytes at {} of a block of {}.", what, width, offset, size));
}
void ThrowBadCount(const char* what, std::int64_t count) {
  throw Data::IndexOutOfRangeException(fmt::format("The packet's {} ({}) is not a valid count.", what, count));
}
}  // namespace PacketErrors

std::int32_t CheckedCount(std::int64_t count, const char* what) {
  // The range test precedes the cast, which would otherwise turn 2147483648 into a negative count.
  if (count < 0 || count > INT32_MAX) PacketErrors::ThrowBadCount(what, count);
  return static_cast<std::int32_t>(count);
}

std::int64_t CheckedDistance(std::int64_t later, std::int64_t earlier, const char* what) {
  std::int64_t distance = 0;
  // The builtin reports overflow instead of running into undefined behaviour, as INT64_MAX minus
  // -1 would. A later position below the earlier one is no error and gives a negative distance.
  if (__builtin_sub_overflow(later, earlier, &distance)) {
    throw Data::IndexOutOfRangeException(
        fmt::format("The packet's {} runs from {} to {}, beyond any stream.", what, earlier, later));
  }
  return distance;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
