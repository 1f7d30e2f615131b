/*
 * Draws identifiers from one process-wide generator, and tests them for emptiness or prints them
 * by walking the sixteen bytes in stored order.
 */
#include "platform/Guid.h"

#include <mutex>
#include <random>

namespace VelmorPexton::Platform {

Guid Guid::NewGuid() {
  // One generator seeded from the system's entropy source; draws are serialised so that
  // concurrent loaders never share a state.
  static std::mutex lock;
  static std::mt19937_64 engine{[] {
    std::random_device device;
    std::seed_seq seq{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seq);
  }()};
  std::array<std::uint8_t, 16> bytes{};
  {
    std::lock_guard<std::mutex> guard(lock);
    const std::uint64_t a = engine();
    const std::uint64_t b = engine();
    for (int i = 0; i < 8; ++i) {
      bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(a >> (8 * i));
      bytes[static_cast<std::size_t>(8 + i)] = static_cast<std::uint8_t>(b >> (8 * i));
    }
  }
  // The version takes the high half of byte 6 and the variant the top two bits of byte 8: 0xAB
  // becomes 0x4B in the first, 0xFF becomes 0xBF in the second. The other 122 bits stay random,
  // and the result can never equal the empty identifier.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  return Guid(bytes);
}

bool Guid::IsEmpty() const noexcept {
  for (std::uint8_t b : bytes_) {
    if (b != 0) {
      return false;
    }
  }
  return true;
}

std::string Guid::ToStringN() const {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(32);
  for (std::uint8_t b : bytes_) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 0x0F]);
  }
  return text;
}

}  // namespace VelmorPexton::Platform
