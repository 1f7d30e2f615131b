#pragma once
// The three ways the C functions copy a UTF-8 text into a caller's buffer of `size` bytes.
// A null buffer where something is to be written fails (argument-null "buffer"), as every
// other failure of the call does; nothing is ever written at or past buffer[size].
#include <cstdint>
#include <string_view>

namespace VelmorPexton::Corvane::Mirevo::TextCopy {

// The first min(size - 1, length) bytes and a NUL; returns the bytes copied. A size below 1
// writes nothing and returns size - 1. The cut counts bytes and may end inside a character.
std::int32_t CutToFit(std::string_view text, char* buffer, std::int32_t size);
// All bytes and a NUL when the text is shorter than size, returning its length; otherwise
// nothing is written and the result is -1.
std::int32_t WholeOrNothing(std::string_view text, char* buffer, std::int32_t size);
// Copies as CutToFit does (nothing for a size below 1) but returns the text's full length,
// which may exceed size - 1.
std::int32_t FullLength(std::string_view text, char* buffer, std::int32_t size);
// A C-heap copy with a NUL, owned by the caller, who releases it with free().
char* HeapCopy(std::string_view text);

}  // namespace VelmorPexton::Corvane::Mirevo::TextCopy
