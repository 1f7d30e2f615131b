/*
 * Checks how text is copied into a buffer of given size when there is no room, too little, exactly
 * the text's length or one byte more. A table drives the three styles through one dispatcher and
 * compares the return value and the whole buffer, while separate tests cover a split character,
 * null buffers and the heap copy.
 */
#include "capi/TextCopy.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/Exceptions.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;

enum class Style { Cut, Whole, Full };

struct Case {
  Style style;
  int size;
  int result;
  const char* buffer;  // the bytes after the call, up to the first '#' left untouched
};

// "hello" is 5 bytes: sizes 0, 1, exact (5) and exact + 1 (6) for every style.
const Case kCases[] = {
    {Style::Cut, 0, -1, "##########"},    {Style::Cut, 1, 0, "\0#########"},
    {Style::Cut, 5, 4, "hell\0#####"},    {Style::Cut, 6, 5, "hello\0####"},
    {Style::Whole, 0, -1, "##########"},  {Style::Whole, 1, -1, "##########"},
    {Style::Whole, 5, -1, "##########"},  {Style::Whole, 6, 5, "hello\0####"},
    {Style::Full, 0, 5, "##########"},    {Style::Full, 1, 5, "\0#########"},
    {Style::Full, 5, 5, "hell\0#####"},   {Style::Full, 6, 5, "hello\0####"},
};

int Copy(Style style, std::string_view text, char* buffer, int size) {
  switch (style) {
    case Style::Cut: return TextCopy::CutToFit(text, buffer, size);
    case Style::Whole: return TextCopy::WholeOrNothing(text, buffer, size);
    case Style::Full: return TextCopy::FullLength(text, buffer, size);
  }
  return 0;
}

TEST(TextCopyTest, EveryStyleAtTheEdgeSizes) {
  for (const Case& c : kCases) {
    char buffer[10];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(Copy(c.style, "hello", buffer, c.size), c.result) << static_cast<int>(c.style) << " size " << c.size;
    // Both lengths are explicit because the expected bytes hold a NUL: built from the pointer
    // alone, "hell\0#####" would stop at "hell" and leave the '#' bytes behind the terminator
    // unchecked.
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(c.buffer, sizeof buffer))
        << static_cast<int>(c.style) << " size " << c.size;
  }
}

TEST(TextCopyTest, CutCountsBytesAndMayEndInsideACharacter) {
  // "abcé": the fourth byte starts the two-byte é; size 5 keeps only that first byte.
  char buffer[8] = {};
  EXPECT_EQ(TextCopy::CutToFit("abc\xc3\xa9", buffer, 5), 4);
  EXPECT_EQ(std::string(buffer), "abc\xc3");
}

TEST(TextCopyTest, NullBufferFailsOnlyWhereSomethingIsWritten) {
  for (Style style : {Style::Cut, Style::Whole, Style::Full}) {
    EXPECT_THROW(Copy(style, "hello", nullptr, 6), VelmorPexton::Corvane::Data::ArgumentNullException);
  }
  EXPECT_EQ(TextCopy::CutToFit("hello", nullptr, 0), -1);
  EXPECT_EQ(TextCopy::WholeOrNothing("hello", nullptr, 3), -1);
  // A cut returns size - 1 when the text does not fit (5 gives 4, 0 gives -1), but INT32_MIN comes
  // back unchanged, as one less would overflow.
  EXPECT_EQ(TextCopy::CutToFit("x", nullptr, INT32_MIN), INT32_MIN);
}

TEST(TextCopyTest, HeapCopyIsTerminatedAndOwnedByTheCaller) {
  char* copy = TextCopy::HeapCopy(std::string_view("a\0b", 3));
  // Four bytes are compared: the embedded NUL survives and a terminator follows the three given
  // bytes.
  EXPECT_EQ(std::memcmp(copy, "a\0b\0", 4), 0);
  std::free(copy);
}

}  // namespace
