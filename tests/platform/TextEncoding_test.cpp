#include "platform/TextEncoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace VelmorPexton::Platform {
namespace {

// `units` as UTF-16LE bytes placed `shift` bytes into an exactly sized buffer, so that a read
// past the last unit is caught by the address sanitizer and odd addresses are covered.
std::vector<std::uint8_t> LittleEndianAt(const std::u16string& units, std::size_t shift) {
  std::vector<std::uint8_t> bytes(shift + 2 * units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[shift + 2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
    bytes[shift + 2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
  }
  return bytes;
}

// The oracle: the C library's iconv converts every unit and surrogate pair; where it refuses a
// unit (an unpaired surrogate, or a high surrogate that the text ends on), that unit becomes
// U+FFFD, as the library's rule says, and the conversion goes on behind it.
std::string ReferenceUtf8(const std::u16string& units) {
  const iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv cannot convert UTF-16LE to UTF-8");
  std::vector<std::uint8_t> bytes = LittleEndianAt(units, 0);
  std::string out;
  char* in = reinterpret_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  std::vector<char> buffer(3 * units.size() + 4);
  while (inLeft > 0) {
    char* to = buffer.data();
    std::size_t toLeft = buffer.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &to, &toLeft);
    out.append(buffer.data(), static_cast<std::size_t>(to - buffer.data()));
    if (done != static_cast<std::size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) {
      iconv_close(cd);
      throw std::runtime_error("iconv failed");
    }
    out += "\xef\xbf\xbd";
    in += 2;
    inLeft -= 2;
  }
  iconv_close(cd);
  return out;
}

TEST(TextEncodingTest, Utf16ToUtf8Cases) {
  struct Case {
    std::u16string in;
    std::string out;
  };
  const Case cases[] = {
      {u"", ""},
      {u"abc", "abc"},
      {u"\u00e9\u4e2d", "\xc3\xa9\xe4\xb8\xad"},
      {std::u16string{0xD83D, 0xDE00}, "\xf0\x9f\x98\x80"},
      {std::u16string{0xD83D, u'x'}, "\xef\xbf\xbdx"},  // lone high surrogate
      {std::u16string{0xDE00}, "\xef\xbf\xbd"},          // lone low surrogate
      {std::u16string{u'a', 0xD83D}, "a\xef\xbf\xbd"},   // high surrogate at the end
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(c.in), c.out);
    EXPECT_EQ(ReferenceUtf8(c.in), c.out);  // the oracle agrees with the table too
  }
}

// Inputs around the eight-unit steps of the ASCII path: a non-ASCII unit, a pair or an
// unpaired surrogate at each place of a step, at its edges and in the tail after the last step.
TEST(TextEncodingTest, Utf16ToUtf8AroundTheAsciiStepsMatchesTheCLibrary) {
  const std::u16string breaks[] = {
      {0x7F}, {0x80}, {0xE9}, {0x4E2D}, {0xFFFF}, {0},
      {0xD83D, 0xDE00}, {0xD83D}, {0xDE00}, {0xDBFF, 0xDFFF}, {0xDC00, 0xD800},
  };
  for (std::size_t length : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 24u, 33u}) {
    for (const auto& piece : breaks) {
      for (std::size_t at = 0; at <= length; ++at) {
        std::u16string units(length, u'a');
        units.insert(at, piece);
        const std::string expected = ReferenceUtf8(units);
        const std::vector<char16_t> exact(units.begin(), units.end());
        EXPECT_EQ(Utf16ToUtf8(exact.data(), exact.size()), expected) << "length " << length << " at " << at;
        for (std::size_t shift : {0u, 1u}) {
          const auto bytes = LittleEndianAt(units, shift);
          EXPECT_EQ(Utf16LeToUtf8(bytes.data() + shift, units.size()), expected)
              << "length " << length << " at " << at << " shift " << shift;
        }
      }
    }
  }
}

TEST(TextEncodingTest, Utf16ToUtf8OfRandomTextMatchesTheCLibrary) {
  std::mt19937 rng(2024);
  // Mostly ASCII, so that long runs take the vector path, with every kind of unit mixed in.
  std::discrete_distribution<int> kind({60, 10, 10, 8, 8, 4});
  std::uniform_int_distribution<int> length(0, 70);
  for (int round = 0; round < 2000; ++round) {
    std::u16string units(static_cast<std::size_t>(length(rng)), u'\0');
    for (auto& u : units) {
      switch (kind(rng)) {
        case 0: u = static_cast<char16_t>(std::uniform_int_distribution<int>(0, 0x7F)(rng)); break;
        case 1: u = static_cast<char16_t>(std::uniform_int_distribution<int>(0x80, 0x7FF)(rng)); break;
        case 2: u = static_cast<char16_t>(std::uniform_int_distribution<int>(0x800, 0xD7FF)(rng)); break;
        case 3: u = static_cast<char16_t>(std::uniform_int_distribution<int>(0xD800, 0xDBFF)(rng)); break;
        case 4: u = static_cast<char16_t>(std::uniform_int_distribution<int>(0xDC00, 0xDFFF)(rng)); break;
        default: u = static_cast<char16_t>(std::uniform_int_distribution<int>(0xE000, 0xFFFF)(rng)); break;
      }
    }
    const std::string expected = ReferenceUtf8(units);
    const std::vector<char16_t> exact(units.begin(), units.end());
    ASSERT_EQ(Utf16ToUtf8(exact.data(), exact.size()), expected) << "round " << round;
    const std::size_t shift = static_cast<std::size_t>(round % 2);
    const auto bytes = LittleEndianAt(units, shift);
    ASSERT_EQ(Utf16LeToUtf8(bytes.data() + shift, units.size()), expected) << "round " << round;
  }
}

TEST(TextEncodingTest, Utf8ToUtf16RoundTripsAndReplacesMalformed) {
  const std::u16string text = u"m/z \u00b1 0.5 \u4e2d";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  EXPECT_EQ(Utf8ToUtf16("\xf0\x9f\x98\x80"), (std::u16string{0xD83D, 0xDE00}));
  EXPECT_EQ(Utf16Length("\xf0\x9f\x98\x80" "a"), 3u);
  EXPECT_EQ(Utf8ToUtf16("\xc3"), u"\ufffd");        // truncated sequence
  EXPECT_EQ(Utf8ToUtf16("\xff" "a"), u"\ufffda");    // invalid lead byte
  EXPECT_EQ(Utf8ToUtf16("\xed\xa0\x80"), u"\ufffd");  // encoded surrogate
}

}  // namespace
}  // namespace VelmorPexton::Platform
