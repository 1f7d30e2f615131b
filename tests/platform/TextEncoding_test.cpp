#include "platform/TextEncoding.h"

#include <gtest/gtest.h>

namespace VelmorPexton::Platform {
namespace {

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
