#pragma once
// Packed records: how every fixed-layout structure of a raw file is decoded and encoded.
//
// The pattern every stored record follows
// ---------------------------------------
// A packed record is a plain struct whose fields keep their stored names, plus
//   static constexpr std::size_t kSize             the packed size S of the current layout,
//                                                  padding between and after fields included;
//   static T Decode(const std::uint8_t* bytes)     reads the S bytes at `bytes`, field by field;
//   void Encode(std::uint8_t* out) const           writes the fields into an S-byte block that
//                                                  the caller has zero-filled (so padding and
//                                                  unused text units stay zero).
// Decode and Encode go through PackedDecoder / PackedEncoder below, one call per field, with
// the field's byte offset written out, so that a layout reads like its table in the format
// description and an offset or width mistake fails loudly (a field that would cross the
// record's end throws) instead of touching foreign memory:
//
//   struct TrayStruct {
//     static constexpr std::size_t kSize = 24;
//     std::int32_t TrayIndex = 0;      // offset 0
//     bool Active = false;             // offset 4, 32-bit boolean
//     double Volume = 0.0;             // offset 8
//     std::string Name;                // offset 16, 4 UTF-16 units
//
//     static TrayStruct Decode(const std::uint8_t* bytes) {
//       const PackedDecoder in(bytes, kSize);
//       TrayStruct r;
//       r.TrayIndex = in.Get<std::int32_t>(0);
//       r.Active = in.Bool32(4);
//       r.Volume = in.Get<double>(8);
//       r.Name = in.FixedText(16, 4);
//       return r;
//     }
//     void Encode(std::uint8_t* out) const {
//       PackedEncoder o(out, kSize);
//       o.Put<std::int32_t>(0, TrayIndex);
//       o.Bool32(4, Active);
//       o.Put<double>(8, Volume);
//       o.FixedText(16, 4, Name);
//     }
//   };
//
// Older layouts. A record that grew over the file revisions keeps its older layouts as
// shorter prefixes of the current one. An older layout is only a size tag,
//   struct TrayStruct1 { static constexpr std::size_t kSize = 16; };
// and is read with ReadPreviousRevisionAndConvertExt<TrayStruct, TrayStruct1>: the 16 stored
// bytes are copied into a zero-filled 24-byte block and decoded as the current layout, so every
// field beyond the older size reads as zero (numbers 0, booleans false, texts empty). Records
// whose stored size is picked from a revision table use MarshalledSizes the same way.
//
// Never reinterpret_cast bytes onto a struct: layouts are packed, little-endian and unaligned.
//
// Field rules: numbers are little-endian at their offsets; a boolean is 4 bytes unless the
// layout says otherwise (non-zero reads true, written as 1 or 0); a fixed-width text holds a
// fixed number of UTF-16LE units, reads up to its first NUL (or the field's end) and is written
// as at most one unit fewer than the field holds followed by a NUL; fixed-size arrays and nested
// records lie inline at their offsets.
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/LittleEndian.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// A type that names a packed size: every record and every older layout.
template <typename T>
concept PackedLayout = requires {
  { T::kSize } -> std::convertible_to<std::size_t>;
} && (T::kSize > 0);

// A record that can be decoded from its packed bytes.
template <typename T>
concept PackedRecord = PackedLayout<T> && std::default_initializable<T> && std::move_constructible<T> &&
                       requires(const std::uint8_t* bytes) {
                         { T::Decode(bytes) } -> std::same_as<T>;
                       };

// A record that can also be written back into its packed bytes.
template <typename T>
concept EncodablePackedRecord = PackedRecord<T> && requires(const T& record, std::uint8_t* out) {
  record.Encode(out);
};

// Field-by-field reader over the packed bytes of one record.
class PackedDecoder {
 public:
  PackedDecoder(const std::uint8_t* bytes, std::size_t size) noexcept : bytes_(bytes), size_(size) {}

  template <LittleEndian::Value V>
  V Get(std::size_t offset) const {
    Check(offset, sizeof(V));
    return LittleEndian::Load<V>(bytes_ + offset);
  }
  // A boolean stored in 4 bytes (or in 1 or 2 where a layout says so): non-zero is true.
  bool Bool32(std::size_t offset) const { return Get<std::uint32_t>(offset) != 0; }
  bool Bool16(std::size_t offset) const { return Get<std::uint16_t>(offset) != 0; }
  bool Bool8(std::size_t offset) const { return Get<std::uint8_t>(offset) != 0; }
  // A text of `units` UTF-16 units, cut at the first NUL, as UTF-8.
  std::string FixedText(std::size_t offset, std::size_t units) const;
  // A fixed-size array of N values lying inline.
  template <LittleEndian::Value V, std::size_t N>
  std::array<V, N> Array(std::size_t offset) const {
    Check(offset, sizeof(V) * N);
    std::array<V, N> out{};
    LittleEndian::LoadArray<V>(bytes_ + offset, out.data(), N);
    return out;
  }
  // A nested record lying inline with its own packed layout.
  template <PackedRecord R>
  R Record(std::size_t offset) const {
    Check(offset, R::kSize);
    return R::Decode(bytes_ + offset);
  }

 private:
  void Check(std::size_t offset, std::size_t width) const;

  const std::uint8_t* bytes_;
  std::size_t size_;
};

// Field-by-field writer into the zero-filled packed block of one record.
class PackedEncoder {
 public:
  PackedEncoder(std::uint8_t* out, std::size_t size) noexcept : out_(out), size_(size) {}

  template <LittleEndian::Value V>
  void Put(std::size_t offset, V value) {
    Check(offset, sizeof(V));
    LittleEndian::Store<V>(out_ + offset, value);
  }
  void Bool32(std::size_t offset, bool value) { Put<std::uint32_t>(offset, value ? 1u : 0u); }
  void Bool16(std::size_t offset, bool value) { Put<std::uint16_t>(offset, value ? 1 : 0); }
  void Bool8(std::size_t offset, bool value) { Put<std::uint8_t>(offset, value ? 1 : 0); }
  // Writes at most units − 1 UTF-16 units of `text` and a NUL; the rest of the field is left as
  // it is (zero in a fresh block). A surrogate pair is never split by the cut.
  void FixedText(std::size_t offset, std::size_t units, std::string_view text);
  template <LittleEndian::Value V, std::size_t N>
  void Array(std::size_t offset, const std::array<V, N>& values) {
    Check(offset, sizeof(V) * N);
    for (std::size_t i = 0; i < N; ++i) LittleEndian::Store<V>(out_ + offset + i * sizeof(V), values[i]);
  }
  template <EncodablePackedRecord R>
  void Record(std::size_t offset, const R& record) {
    Check(offset, R::kSize);
    record.Encode(out_ + offset);
  }

 private:
  void Check(std::size_t offset, std::size_t width) const;

  std::uint8_t* out_;
  std::size_t size_;
};

// Decodes one T from the start of `bytes`, which must hold at least T::kSize bytes.
template <PackedRecord T>
T DecodeRecord(std::span<const std::uint8_t> bytes);

// The packed bytes of `record` at the start of a zero-filled block of `blockSize` bytes
// (at least T::kSize).
template <EncodablePackedRecord T>
std::vector<std::uint8_t> EncodeRecord(const T& record, std::size_t blockSize = T::kSize);

namespace Detail {
[[noreturn]] void ThrowRecordBlockTooShort(std::size_t have, std::size_t need);
}  // namespace Detail

template <PackedRecord T>
T DecodeRecord(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < T::kSize) Detail::ThrowRecordBlockTooShort(bytes.size(), T::kSize);
  return T::Decode(bytes.data());
}

template <EncodablePackedRecord T>
std::vector<std::uint8_t> EncodeRecord(const T& record, std::size_t blockSize) {
  if (blockSize < T::kSize) Detail::ThrowRecordBlockTooShort(blockSize, T::kSize);
  std::vector<std::uint8_t> block(blockSize, 0);
  record.Encode(block.data());
  return block;
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
