#include "platform/TextEncoding.h"

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace VelmorPexton::Platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point from UTF-8 at text[i], advancing i; malformed input yields U+FFFD
// and consumes one byte so that decoding always progresses.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    cp = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    cp = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    cp = b0 & 0x07;
    min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + static_cast<std::size_t>(extra) >= text.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    return kReplacement;
  }
  return cp;
}

}  // namespace

namespace {

// Narrows a run of ASCII units into `out` and returns how many were taken: it stops at the
// first unit above U+007F. Eight units at a time where the host has SSE2, since most stored
// texts (labels, names, filters) are plain ASCII.
template <typename LoadUnit>
std::size_t NarrowAscii(LoadUnit load, const std::uint8_t* bytes, std::size_t count, char* out) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
  for (; i + 8 <= count; i += 8) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2 * i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), _mm_setzero_si128())) != 0xFFFF) break;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
  }
#else
  (void)bytes;
#endif
  for (; i < count; ++i) {
    const char16_t u = load(i);
    if (u >= 0x80) break;
    out[i] = static_cast<char>(u);
  }
  return i;
}

// The conversion over any source of units; `bytes` holds the same units as little-endian
// UTF-16 for the vector path.
template <typename LoadUnit>
std::string Convert(LoadUnit load, const std::uint8_t* bytes, std::size_t count) {
  if (count == 0) return {};
  std::string out;
  out.resize(count);
  std::size_t i = NarrowAscii(load, bytes, count, out.data());
  if (i == count) return out;
  // Every unit takes at most three bytes (a pair takes four for its two units).
  out.resize(3 * count);
  char* o = out.data();
  std::size_t n = i;
  auto put = [&](char32_t cp) {
    if (cp < 0x80) {
      o[n++] = static_cast<char>(cp);
    } else if (cp < 0x800) {
      o[n++] = static_cast<char>(0xC0 | (cp >> 6));
      o[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      o[n++] = static_cast<char>(0xE0 | (cp >> 12));
      o[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      o[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      o[n++] = static_cast<char>(0xF0 | (cp >> 18));
      o[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      o[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      o[n++] = static_cast<char>(0x80 | (cp & 0x3F));
    }
  };
  for (; i < count; ++i) {
    const char16_t u = load(i);
    if (u < 0x80) {
      o[n++] = static_cast<char>(u);
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      const char16_t next = i + 1 < count ? load(i + 1) : u'\0';
      if (next >= 0xDC00 && next <= 0xDFFF) {
        put(0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (static_cast<char32_t>(next) - 0xDC00));
        ++i;
      } else {
        put(kReplacement);
      }
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      put(kReplacement);
    } else {
      put(u);
    }
  }
  out.resize(n);
  return out;
}

}  // namespace

std::string Utf16ToUtf8(const char16_t* units, std::size_t count) {
  // The vector path exists only on little-endian hosts, where these bytes are the units.
  return Convert([units](std::size_t i) { return units[i]; }, reinterpret_cast<const std::uint8_t*>(units), count);
}

std::string Utf16LeToUtf8(const std::uint8_t* bytes, std::size_t count) {
  return Convert(
      [bytes](std::size_t i) {
        return static_cast<char16_t>(bytes[2 * i] | (static_cast<unsigned>(bytes[2 * i + 1]) << 8));
      },
      bytes, count);
}

std::string Utf16ToUtf8(std::u16string_view units) { return Utf16ToUtf8(units.data(), units.size()); }

std::vector<std::uint8_t> Utf8ToUtf16LeBytes(std::string_view text) {
  const std::u16string units = Utf8ToUtf16(text);
  std::vector<std::uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  for (const char16_t unit : units) {
    bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
  }
  return bytes;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const char32_t cp = DecodeUtf8(text, i);
    if (cp >= 0x10000) {
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    n += DecodeUtf8(text, i) >= 0x10000 ? 2 : 1;
  }
  return n;
}

}  // namespace VelmorPexton::Platform
