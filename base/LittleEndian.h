#pragma once
// Little-endian loads and stores of fixed-width values. Every stored number of a raw file is
// little-endian whatever the host; these are the only places that turn bytes into values.
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <vector>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::LittleEndian {

// The fixed-width values a stored record or a reader may hold.
template <typename V>
concept Value = (std::integral<V> || std::floating_point<V>) && !std::same_as<V, bool> &&
                (sizeof(V) == 1 || sizeof(V) == 2 || sizeof(V) == 4 || sizeof(V) == 8);

namespace Detail {
template <typename U>
constexpr U ByteSwap(U v) noexcept {
  U out = 0;
  for (std::size_t i = 0; i < sizeof(U); ++i) {
    out = static_cast<U>((out << 8) | ((v >> (8 * i)) & 0xFF));
  }
  return out;
}
template <std::size_t N>
struct UnsignedOf;
template <>
struct UnsignedOf<1> { using Type = std::uint8_t; };
template <>
struct UnsignedOf<2> { using Type = std::uint16_t; };
template <>
struct UnsignedOf<4> { using Type = std::uint32_t; };
template <>
struct UnsignedOf<8> { using Type = std::uint64_t; };
}  // namespace Detail

// True when the host stores values as the files do, so that arrays may be copied as blocks.
inline constexpr bool kHostIsLittleEndian = std::endian::native == std::endian::little;

// The value of type V whose little-endian bytes start at `bytes`.
template <Value V>
inline V Load(const std::uint8_t* bytes) noexcept {
  using U = typename Detail::UnsignedOf<sizeof(V)>::Type;
  U raw;
  std::memcpy(&raw, bytes, sizeof(U));
  if constexpr (!kHostIsLittleEndian) raw = Detail::ByteSwap(raw);
  return std::bit_cast<V>(raw);
}

// Stores the little-endian bytes of `value` at `out`.
template <Value V>
inline void Store(std::uint8_t* out, V value) noexcept {
  using U = typename Detail::UnsignedOf<sizeof(V)>::Type;
  U raw = std::bit_cast<U>(value);
  if constexpr (!kHostIsLittleEndian) raw = Detail::ByteSwap(raw);
  std::memcpy(out, &raw, sizeof(U));
}

// Turns values whose bytes were copied from a file as one block into host values.
template <Value V>
inline void FixUpBlock(V* values, std::size_t count) noexcept {
  if constexpr (!kHostIsLittleEndian) {
    using U = typename Detail::UnsignedOf<sizeof(V)>::Type;
    for (std::size_t i = 0; i < count; ++i) values[i] = std::bit_cast<V>(Detail::ByteSwap(std::bit_cast<U>(values[i])));
  } else {
    (void)values;
    (void)count;
  }
}

// Decodes `count` consecutive values from `bytes` into `out`.
template <Value V>
inline void LoadArray(const std::uint8_t* bytes, V* out, std::size_t count) noexcept {
  if (count == 0) return;
  if constexpr (kHostIsLittleEndian) {
    std::memcpy(out, bytes, count * sizeof(V));
  } else {
    for (std::size_t i = 0; i < count; ++i) out[i] = Load<V>(bytes + i * sizeof(V));
  }
}

namespace Detail {
// Walks stored values as if they were an array of V, loading each one, so that a vector can be
// built straight from the stored bytes (no zero-filled array overwritten afterwards).
template <typename V>
class LoadingIterator {
 public:
  using iterator_category = std::random_access_iterator_tag;
  using value_type = V;
  using difference_type = std::ptrdiff_t;
  using pointer = const V*;
  using reference = V;

  LoadingIterator() = default;
  explicit LoadingIterator(const std::uint8_t* at) noexcept : at_(at) {}
  V operator*() const noexcept { return Load<V>(at_); }
  V operator[](difference_type i) const noexcept { return Load<V>(at_ + i * static_cast<difference_type>(sizeof(V))); }
  LoadingIterator& operator++() noexcept { at_ += sizeof(V); return *this; }
  LoadingIterator operator++(int) noexcept { auto old = *this; ++*this; return old; }
  LoadingIterator& operator--() noexcept { at_ -= sizeof(V); return *this; }
  LoadingIterator operator--(int) noexcept { auto old = *this; --*this; return old; }
  LoadingIterator& operator+=(difference_type n) noexcept {
    at_ += n * static_cast<difference_type>(sizeof(V));
    return *this;
  }
  LoadingIterator& operator-=(difference_type n) noexcept {
    at_ -= n * static_cast<difference_type>(sizeof(V));
    return *this;
  }
  friend LoadingIterator operator+(LoadingIterator it, difference_type n) noexcept { return it += n; }
  friend LoadingIterator operator+(difference_type n, LoadingIterator it) noexcept { return it += n; }
  friend LoadingIterator operator-(LoadingIterator it, difference_type n) noexcept { return it -= n; }
  friend difference_type operator-(LoadingIterator a, LoadingIterator b) noexcept {
    return (a.at_ - b.at_) / static_cast<difference_type>(sizeof(V));
  }
  friend auto operator<=>(LoadingIterator a, LoadingIterator b) noexcept = default;

 private:
  const std::uint8_t* at_ = nullptr;
};
}  // namespace Detail

// The `count` consecutive values stored at `bytes` as a new vector, copied once. Values whose
// bytes happen to be aligned for V (the usual case: blocks start at aligned offsets of aligned
// buffers and mappings) are copied as one block; others are loaded one by one.
template <Value V>
inline std::vector<V> LoadVector(const std::uint8_t* bytes, std::size_t count) {
  if constexpr (kHostIsLittleEndian) {
    if (reinterpret_cast<std::uintptr_t>(bytes) % alignof(V) == 0) {
      const auto* first = reinterpret_cast<const V*>(static_cast<const void*>(bytes));
      return std::vector<V>(first, first + count);
    }
  }
  return std::vector<V>(Detail::LoadingIterator<V>(bytes),
                        Detail::LoadingIterator<V>(bytes + count * sizeof(V)));
}

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs::LittleEndian
