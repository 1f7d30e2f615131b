#pragma once
// The 1356-byte header at offset 0 of every file of the family, and its user stamps.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// Creator's or modifier's stamp, 108 bytes.
struct UserIdStampStruct {
  static constexpr std::size_t LoginNameLength = 25;
  static constexpr std::size_t kSize = 108;

  // 100-ns ticks since 1601-01-01 of the writer's local wall-clock time (low word at 0,
  // high word at 4).
  std::uint64_t TimeStamp = 0;
  std::string WindowsLogin;  // 25 UTF-16 units
  std::string UserName;      // 25 UTF-16 units

  // Packed little-endian layout of kSize bytes.
  static UserIdStampStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  friend bool operator==(const UserIdStampStruct&, const UserIdStampStruct&) = default;
};

struct FileHeaderStruct {
  static constexpr std::size_t kSize = 1356;
  static constexpr std::size_t SignatureLength = 16;
  static constexpr std::size_t DescriptionLength = 512;
  static constexpr std::size_t ReservedCount = 16;
  static constexpr std::size_t CheckSumOffset = 148;

  std::uint16_t HolvID = 0;
  std::string HolvSig;  // 16 UTF-16 units
  std::uint16_t FileType = 0;
  std::uint16_t FileRev = 0;
  UserIdStampStruct Created;
  std::uint32_t CheckSum = 0;
  UserIdStampStruct Changed;
  std::uint16_t TimesEdited = 0;
  std::uint16_t TimesCalibrated = 0;
  std::array<std::uint32_t, ReservedCount> Reserved{};
  std::string FileDescription;  // 512 UTF-16 units
  std::int32_t EndOfData = 0;

  // Packed little-endian layout of kSize bytes.
  static FileHeaderStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  friend bool operator==(const FileHeaderStruct&, const FileHeaderStruct&) = default;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
