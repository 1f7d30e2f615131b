/*
 * Copies text into memory the caller owns, with three answers to a buffer that is too small, or
 * into a new C-heap block. Each bounded copy settles sizes below 1 itself and then shares CopyCut,
 * which does the writing and rejects a null buffer.
 */
#include "capi/TextCopy.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Mirevo::TextCopy {
namespace {

constexpr std::int32_t Saturated(std::size_t length) noexcept {
  return length > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())
             ? std::numeric_limits<std::int32_t>::max()
             : static_cast<std::int32_t>(length);
}

// Writes min(size - 1, length) bytes and a NUL into a buffer of size >= 1; the bytes copied.
std::int32_t CopyCut(std::string_view text, char* buffer, std::int32_t size) {
  if (buffer == nullptr) throw Data::ArgumentNullException("buffer");
  // One byte is kept for the NUL: 10 bytes of text into size 4 copy 3.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
  if (n > 0) std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<std::int32_t>(n);
}

}  // namespace

std::int32_t CutToFit(std::string_view text, char* buffer, std::int32_t size) {
  // The lowest int32 is returned as it is, because subtracting 1 would overflow.
  if (size < 1) return size == std::numeric_limits<std::int32_t>::min() ? size : size - 1;
  return CopyCut(text, buffer, size);
}

std::int32_t WholeOrNothing(std::string_view text, char* buffer, std::int32_t size) {
  // The test for size < 1 comes first, since a negative size would become huge as size_t. Equality
  // fails too: 4 bytes of text need size 5.
  if (size < 1 || text.size() >= static_cast<std::size_t>(size)) return -1;
  return CopyCut(text, buffer, size);
}

std::int32_t FullLength(std::string_view text, char* buffer, std::int32_t size) {
  if (size >= 1) CopyCut(text, buffer, size);
  return Saturated(text.size());
}

char* HeapCopy(std::string_view text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  if (copy == nullptr) throw std::bad_alloc();
  if (!text.empty()) std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

}  // namespace VelmorPexton::Corvane::Mirevo::TextCopy
