/*
 * Reads audit entries of varying length from a reader. The trail reads a count and then lets each
 * entry load itself at the current position; each Load returns the bytes it used, and that sum
 * places the next entry.
 */
#include "devices/records/AuditTrail.h"

#include "container/io/PackedRecord.h"
#include "container/io/ReaderExtensionMethods.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

std::int64_t AuditData::FixedSize(std::int32_t fileRevision) noexcept {
  if (fileRevision < 25) return 112;
  if (fileRevision < 66) return 0;
  return 120;
}

std::int64_t AuditData::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                             std::int32_t fileRevision) {
  std::int64_t position = offset;
  const std::int64_t fixed = FixedSize(fileRevision);
  if (fixed > 0) {
    const auto bytes = Readers::ReadBytesExt(reader, position, static_cast<std::int32_t>(fixed));
    const FileIoStructs::PackedDecoder in(bytes.data(), bytes.size());
    time_ = FileIoStructs::UserIdStampStruct::Decode(bytes.data());
    // The change word closes the fixed part: 108 + 4 = 112 bytes in the old layout, 112 + 8 = 120
    // in the new one.
    whatChanged_ = fileRevision < 25 ? in.Get<std::int32_t>(108) : in.Get<std::int64_t>(112);
  }
  timeChanged_ = StructWrappers::UserIdStamp(time_);
  comment_ = Readers::ReadStringExt(reader, position);
  return position - offset;
}

std::int64_t AuditTrail::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                              std::int32_t fileRevision) {
  std::int64_t position = offset;
  // At revision 66 an entry takes at least 4 + 120 = 124 bytes, so a count of 10 needs 1240.
  const std::int32_t count = Readers::ReadIntExt(reader, position);
  // Every entry holds at least its comment's count.
  Facade::Interfaces::RequireCount(reader, position, count, 4 + AuditData::FixedSize(fileRevision));
  std::vector<std::shared_ptr<AuditData>> entries;
  for (std::int32_t i = 0; i < count; ++i) {
    auto entry = std::make_shared<AuditData>();
    position += entry->Load(reader, position, fileRevision);
    entries.push_back(std::move(entry));
  }
  // Replaced only after every entry has been read, so a failed read leaves the former entries in
  // place.
  entries_ = std::move(entries);
  return position - offset;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
