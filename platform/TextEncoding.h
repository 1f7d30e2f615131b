#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace VelmorPexton::Platform {

// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view units);
std::string Utf16ToUtf8(const char16_t* units, std::size_t count);
// `count` UTF-16LE units stored at `bytes` (2 × count bytes, any alignment).
std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t count);

// UTF-8 to UTF-16 code units; a malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// The same units as UTF-16LE bytes, without terminator.
std::vector<std::uint8_t> Utf8ToUtf16LeBytes(std::string_view text);

// Number of UTF-16 code units the UTF-8 text converts to.
std::size_t Utf16Length(std::string_view text);

}  // namespace VelmorPexton::Platform
