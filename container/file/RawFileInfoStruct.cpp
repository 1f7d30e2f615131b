/*
 * Converts the raw-file information record, and the time stamp and controller entries nested in
 * it, between packed bytes and structs, field by field at fixed offsets. The largest record places
 * its time stamp and its two 64-slot controller tables as nested records, one table with 32-bit
 * offsets and one with 64-bit offsets. Encode mirrors Decode for every type, so an offset or width
 * changed in one has to change in the other, or stored records no longer read back.
 */
#include "container/file/RawFileInfoStruct.h"

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

SystemTimeStruct SystemTimeStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  SystemTimeStruct t;
  t.Year = in.Get<std::uint16_t>(0);
  t.Month = in.Get<std::uint16_t>(2);
  // The day of the week is stored between month and day, so the fields do not run in calendar
  // order.
  t.DayOfWeek = in.Get<std::uint16_t>(4);
  t.Day = in.Get<std::uint16_t>(6);
  t.Hour = in.Get<std::uint16_t>(8);
  t.Minute = in.Get<std::uint16_t>(10);
  t.Second = in.Get<std::uint16_t>(12);
  t.Milliseconds = in.Get<std::uint16_t>(14);
  return t;
}

void SystemTimeStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::uint16_t>(0, Year);
  o.Put<std::uint16_t>(2, Month);
  o.Put<std::uint16_t>(4, DayOfWeek);
  o.Put<std::uint16_t>(6, Day);
  o.Put<std::uint16_t>(8, Hour);
  o.Put<std::uint16_t>(10, Minute);
  o.Put<std::uint16_t>(12, Second);
  o.Put<std::uint16_t>(14, Milliseconds);
}

OldVirtualControllerInfo OldVirtualControllerInfo::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  OldVirtualControllerInfo c;
  c.VirtualDeviceType = in.Get<std::int32_t>(0);
  c.VirtualDeviceIndex = in.Get<std::int32_t>(4);
  c.Offset = in.Get<std::int32_t>(8);
  return c;
}

void OldVirtualControllerInfo::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::int32_t>(0, VirtualDeviceType);
  o.Put<std::int32_t>(4, VirtualDeviceIndex);
  o.Put<std::int32_t>(8, Offset);
}

// The 64-bit offset makes an entry 16 bytes instead of 12, which is why the two tables step by
// different strides.
VirtualControllerInfoStruct VirtualControllerInfoStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  return VirtualControllerInfoStruct(in.Get<std::int32_t>(0), in.Get<std::int32_t>(4), in.Get<std::int64_t>(8));
}

void VirtualControllerInfoStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::int32_t>(0, VirtualDeviceType);
  o.Put<std::int32_t>(4, VirtualDeviceIndex);
  o.Put<std::int64_t>(8, Offset);
}

// Reads fields up to byte 1851 whatever the file revision, so a shorter, older layout has to be
// extended to kSize bytes first.
RawFileInfoStruct RawFileInfoStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  RawFileInfoStruct r;
  r.IsExpMethodPresent = in.Bool32(0);
  r.TimeStructStamp = in.Record<SystemTimeStruct>(4);
  r.IsInAcquisition = in.Bool32(20);
  r.VirtualDataOffset32 = in.Get<std::uint32_t>(24);
  r.NumberOfVirtualControllers = in.Get<std::int32_t>(28);
  r.NextAvailableControllerIndex = in.Get<std::int32_t>(32);
  // All 64 slots are read, whatever the controller count says. The table ends at 36 + 64 * 12 =
  // 804, and the next field starts at 808, a multiple of 8.
  for (std::size_t i = 0; i < MaxControllers; ++i) {
    r.VirtualControllerInfoVer3[i] = in.Record<OldVirtualControllerInfo>(36 + i * OldVirtualControllerInfo::kSize);
  }
  r.VirtualDataOffset = in.Get<std::int64_t>(808);
  for (std::size_t i = 0; i < MaxControllers; ++i) {
    // The qualified name is needed because the member array of the same name hides the type here.
    r.VirtualControllerInfoStruct[i] = in.Record<FileIoStructs::VirtualControllerInfoStruct>(
        816 + i * FileIoStructs::VirtualControllerInfoStruct::kSize);
  }
  r.BlobOffset = in.Get<std::int64_t>(1840);
  r.BlobSize = in.Get<std::uint32_t>(1848);
  return r;
}

void RawFileInfoStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Bool32(0, IsExpMethodPresent);
  o.Record(4, TimeStructStamp);
  o.Bool32(20, IsInAcquisition);
  o.Put<std::uint32_t>(24, VirtualDataOffset32);
  o.Put<std::int32_t>(28, NumberOfVirtualControllers);
  o.Put<std::int32_t>(32, NextAvailableControllerIndex);
  for (std::size_t i = 0; i < MaxControllers; ++i) {
    o.Record(36 + i * OldVirtualControllerInfo::kSize, VirtualControllerInfoVer3[i]);
  }
  // The 32-bit and 64-bit forms are written as they stand; neither is derived from the other.
  o.Put<std::int64_t>(808, VirtualDataOffset);
  for (std::size_t i = 0; i < MaxControllers; ++i) {
    o.Record(816 + i * FileIoStructs::VirtualControllerInfoStruct::kSize, VirtualControllerInfoStruct[i]);
  }
  o.Put<std::int64_t>(1840, BlobOffset);
  o.Put<std::uint32_t>(1848, BlobSize);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
