/*
 * Converts the file header and the two user stamps inside it between packed bytes and structs. The
 * header passes each stamp on as a nested record, and each Decode uses the same offsets as its
 * Encode, so a layout change has to touch both.
 */
#include "container/file/FileHeaderStruct.h"

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

UserIdStampStruct UserIdStampStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  UserIdStampStruct s;
  s.TimeStamp = in.Get<std::uint64_t>(0);
  // 25 units of two bytes take 50 bytes: the login covers 8 to 57 and the user name 58 to 107, the
  // end of the record.
  s.WindowsLogin = in.FixedText(8, LoginNameLength);
  s.UserName = in.FixedText(58, LoginNameLength);
  return s;
}

void UserIdStampStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::uint64_t>(0, TimeStamp);
  o.FixedText(8, LoginNameLength, WindowsLogin);
  o.FixedText(58, LoginNameLength, UserName);
}

FileHeaderStruct FileHeaderStruct::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  FileHeaderStruct h;
  h.HolvID = in.Get<std::uint16_t>(0);
  h.HolvSig = in.FixedText(2, SignatureLength);
  h.FileType = in.Get<std::uint16_t>(34);
  h.FileRev = in.Get<std::uint16_t>(36);
  // The 108-byte stamp runs from 40 to 147, right up to the checksum.
  h.Created = in.Record<UserIdStampStruct>(40);
  h.CheckSum = in.Get<std::uint32_t>(148);
  h.Changed = in.Record<UserIdStampStruct>(152);
  h.TimesEdited = in.Get<std::uint16_t>(260);
  h.TimesCalibrated = in.Get<std::uint16_t>(262);
  // 16 words of four bytes cover 264 to 327, so the description starts at 328.
  h.Reserved = in.Array<std::uint32_t, ReservedCount>(264);
  h.FileDescription = in.FixedText(328, DescriptionLength);
  h.EndOfData = in.Get<std::int32_t>(1352);
  return h;
}

void FileHeaderStruct::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<std::uint16_t>(0, HolvID);
  o.FixedText(2, SignatureLength, HolvSig);
  o.Put<std::uint16_t>(34, FileType);
  o.Put<std::uint16_t>(36, FileRev);
  o.Record(40, Created);
  // Written as held; nothing here recomputes it when another field changes.
  o.Put<std::uint32_t>(148, CheckSum);
  o.Record(152, Changed);
  o.Put<std::uint16_t>(260, TimesEdited);
  o.Put<std::uint16_t>(262, TimesCalibrated);
  o.Array(264, Reserved);
  o.FixedText(328, DescriptionLength, FileDescription);
  o.Put<std::int32_t>(1352, EndOfData);
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
