#pragma once
// The raw-file information record and the controller table it carries. Older file
// revisions store shorter prefixes of the current layout.
#include <array>
#include <cstddef>
#include <cstdint>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

struct SystemTimeStruct {
  static constexpr std::size_t kSize = 16;
  std::uint16_t Year = 0;
  std::uint16_t Month = 0;
  std::uint16_t DayOfWeek = 0;
  std::uint16_t Day = 0;
  std::uint16_t Hour = 0;
  std::uint16_t Minute = 0;
  std::uint16_t Second = 0;
  std::uint16_t Milliseconds = 0;

  // Packed little-endian layout of kSize bytes.
  static SystemTimeStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  friend bool operator==(const SystemTimeStruct&, const SystemTimeStruct&) = default;
};

// A controller-table entry of the layouts that store 32-bit offsets.
struct OldVirtualControllerInfo {
  static constexpr std::size_t kSize = 12;
  std::int32_t VirtualDeviceType = 0;
  std::int32_t VirtualDeviceIndex = 0;
  std::int32_t Offset = 0;

  // Packed little-endian layout of kSize bytes.
  static OldVirtualControllerInfo Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  friend bool operator==(const OldVirtualControllerInfo&, const OldVirtualControllerInfo&) = default;
};

struct VirtualControllerInfoStruct {
  static constexpr std::size_t kSize = 16;
  std::int32_t VirtualDeviceType = 0;
  std::int32_t VirtualDeviceIndex = 0;
  std::int64_t Offset = 0;

  VirtualControllerInfoStruct() = default;
  VirtualControllerInfoStruct(std::int32_t type, std::int32_t index, std::int64_t offset)
      : VirtualDeviceType(type), VirtualDeviceIndex(index), Offset(offset) {}
  // Same type and index; the 32-bit offset is sign-extended.
  explicit VirtualControllerInfoStruct(const OldVirtualControllerInfo& old)
      : VirtualDeviceType(old.VirtualDeviceType), VirtualDeviceIndex(old.VirtualDeviceIndex), Offset(old.Offset) {}

  // Packed little-endian layout of kSize bytes.
  static VirtualControllerInfoStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  friend bool operator==(const VirtualControllerInfoStruct&, const VirtualControllerInfoStruct&) = default;
};

struct RawFileInfoStruct {
  static constexpr std::size_t kSize = 1856;
  static constexpr std::size_t MaxControllers = 64;

  bool IsExpMethodPresent = false;
  SystemTimeStruct TimeStructStamp;
  bool IsInAcquisition = false;
  std::uint32_t VirtualDataOffset32 = 0;
  std::int32_t NumberOfVirtualControllers = 0;
  std::int32_t NextAvailableControllerIndex = 0;
  std::array<OldVirtualControllerInfo, MaxControllers> VirtualControllerInfoVer3{};
  std::int64_t VirtualDataOffset = 0;
  std::array<FileIoStructs::VirtualControllerInfoStruct, MaxControllers> VirtualControllerInfoStruct{};
  std::int64_t BlobOffset = 0;
  std::uint32_t BlobSize = 0;

  // Packed little-endian layout of kSize bytes.
  static RawFileInfoStruct Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  friend bool operator==(const RawFileInfoStruct&, const RawFileInfoStruct&) = default;
};

// Stored sizes of the older layouts (each a prefix of the current one).
struct RawFileInfoStruct1 {
  static constexpr std::size_t kSize = 4;  // revisions below 7
};
struct RawFileInfoStruct2 {
  static constexpr std::size_t kSize = 20;  // revisions 7 to 24
};
struct RawFileInfoStruct3 {
  static constexpr std::size_t kSize = 804;  // revisions 25 to 63
};
struct RawFileInfoStruct4 {
  static constexpr std::size_t kSize = 1840;  // revision 64
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
