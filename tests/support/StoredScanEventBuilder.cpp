/*
 * Collects the parts of one scan event and writes them in stored order. The setters patch a fixed
 * block or append to lists and return the builder for chaining. Build then cuts the block to the
 * revision's size and puts a count before each list. Reactions are the exception: they are encoded
 * as they are added, at the size for the revision given to the constructor.
 */
#include "tests/support/StoredScanEventBuilder.h"

#include <cstring>

namespace VelmorPexton::Testing {

// The block has the full 136 bytes for every revision. A field set beyond the revision's own size
// is accepted, but Build leaves it out.
StoredScanEventBuilder::StoredScanEventBuilder(int revision) : revision_(revision), fixed_(136, 0) {}

// The value for "any" differs from field to field, so the bytes are set one by one. Those not
// named keep the constructor's zero, among them the doubles at 16, 96 and 112.
StoredScanEventBuilder StoredScanEventBuilder::AnyStates() {
  StoredScanEventBuilder e(66);
  e.Byte(0, 1).Byte(2, 2).Byte(3, 1).Byte(4, 2).Byte(5, 2).Byte(6, 0).Byte(7, 5).Byte(8, 2).Byte(9, 2).Byte(10, 2);
  e.Byte(11, 10).Byte(24, 4).Int(28, -1).Byte(32, 2).Int(36, 3).Byte(40, 6);
  for (const std::size_t offset : {41, 42, 43, 44, 45, 72, 73, 88, 104, 120, 121, 122}) e.Byte(offset, 2);
  e.Byte(46, 1).Byte(56, 1).Byte(123, 4);
  for (std::size_t offset = 124; offset <= 130; ++offset) e.Byte(offset, 2);
  return e;
}

std::size_t StoredScanEventBuilder::FixedSize(int revision) {
  if (revision > 64) return 136;
  if (revision >= 63) return 128;
  if (revision == 62) return 120;
  if (revision >= 54) return 80;
  if (revision >= 48) return 40;
  if (revision >= 31) return 32;
  return 24;
}

// Each smaller size is a prefix of the 56-byte record: 48 drops the isolation offset, 32 also the
// first and last mass, and 24 leaves only mass, width and energy.
std::size_t StoredScanEventBuilder::ReactionSize(int revision) {
  if (revision >= 66) return 56;
  if (revision == 65) return 48;
  if (revision >= 31) return 32;
  return 24;
}

// Overwrites the whole block, so call it before setting single fields.
StoredScanEventBuilder& StoredScanEventBuilder::Fill(std::uint8_t value) {
  std::memset(fixed_.data(), value, fixed_.size());
  return *this;
}
StoredScanEventBuilder& StoredScanEventBuilder::Byte(std::size_t offset, std::uint8_t value) {
  // `at` throws std::out_of_range for an offset outside the block.
  fixed_.at(offset) = value;
  return *this;
}
StoredScanEventBuilder& StoredScanEventBuilder::Int(std::size_t offset, std::int32_t value) {
  // Writes the lowest byte first whatever the host's byte order: 65537 becomes 1, 0, 1, 0. The
  // unsigned cast lets negative values shift bit by bit.
  for (int i = 0; i < 4; ++i)
    fixed_.at(offset + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * i));
  return *this;
}
StoredScanEventBuilder& StoredScanEventBuilder::Double(std::size_t offset, double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, 8);
  for (int i = 0; i < 8; ++i) fixed_.at(offset + i) = static_cast<std::uint8_t>(bits >> (8 * i));
  return *this;
}

StoredScanEventBuilder& StoredScanEventBuilder::Reaction(double mass, double width, double energy, std::uint32_t word,
                                                         std::int32_t rangeValid, double first, double last,
                                                         double isolationOffset) {
  ByteBuilder r;
  r.F64(mass).F64(width).F64(energy).U32(word).I32(rangeValid).F64(first).F64(last).F64(isolationOffset);
  // Encodes the full record, then keeps only the part that this revision stores.
  const auto bytes = r.Prefix(ReactionSize(revision_));
  reactions_.Bytes(bytes);
  ++reactionN_;
  return *this;
}
StoredScanEventBuilder& StoredScanEventBuilder::MassRange(double low, double high) {
  ranges_.push_back(low);
  ranges_.push_back(high);
  return *this;
}
StoredScanEventBuilder& StoredScanEventBuilder::Calibrator(double value) {
  calibrators_.push_back(value);
  return *this;
}
StoredScanEventBuilder& StoredScanEventBuilder::SourceFragmentation(double value) {
  sourceFragmentations_.push_back(value);
  return *this;
}
StoredScanEventBuilder& StoredScanEventBuilder::SourceFragmentationMassRange(double low, double high) {
  sfRanges_.push_back(low);
  sfRanges_.push_back(high);
  return *this;
}
StoredScanEventBuilder& StoredScanEventBuilder::Name(const std::string& utf8) {
  name_ = utf8;
  return *this;
}

// Changes nothing in the builder, so it can be called again after further patches.
ByteBuilder StoredScanEventBuilder::Build() const {
  ByteBuilder b;
  b.Bytes(fixed_.data(), FixedSize(revision_));
  // A forced count replaces only the number written; the entries that follow are still those that
  // were added.
  b.I32(reactionCount_.value_or(reactionN_)).Append(reactions_);
  // Low and high lie side by side in one flat list, so two values make one range.
  b.I32(rangeCount_.value_or(static_cast<std::int32_t>(ranges_.size() / 2)));
  for (double v : ranges_) b.F64(v);
  b.I32(calibratorCount_.value_or(static_cast<std::int32_t>(calibrators_.size())));
  for (double v : calibrators_) b.F64(v);
  b.I32(static_cast<std::int32_t>(sourceFragmentations_.size()));
  for (double v : sourceFragmentations_) b.F64(v);
  b.I32(static_cast<std::int32_t>(sfRanges_.size() / 2));
  for (double v : sfRanges_) b.F64(v);
  if (revision_ > 64) b.StoredString(name_);
  return b;
}

}  // namespace VelmorPexton::Testing
