#pragma once
// SHA-256 (FIPS 180-4). Used to turn arbitrary names (full file paths) into fixed-length
// object names that cannot collide in practice.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace VelmorPexton::Platform {

std::array<std::uint8_t, 32> Sha256(std::string_view data);
// Lower-case hexadecimal form of the digest (64 characters).
std::string Sha256Hex(std::string_view data);

}  // namespace VelmorPexton::Platform
