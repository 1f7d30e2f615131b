/*
 * Checks that the reads IMemoryReader builds from a few primitives give right values and fail
 * cleanly, whatever reader supplies those primitives. WindowReader feeds the shared defaults from
 * a plain byte vector and counts its copies, which shows when a bad count was refused before any
 * data was fetched. PrimitivesOf wraps another reader and passes on just its primitives, so the
 * same bytes can be read in place and through copies. Outcome turns a value or an error into text,
 * and one test compares the two ways position by position. The last test covers disposing a
 * writable reader twice.
 */
#include "container/io/IMemoryReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "container/io/IReadWriteAccessor.h"
#include "container/io/MemoryArrayAccessor.h"
#include "container/io/MemoryArrayReader.h"
#include "base/Exceptions.h"
#include "data/core/IDisposable.h"
#include "tests/container/io/SampleRecord.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::ArgumentOutOfRangeException;
using Corvane::Mirevo::Facade::Interfaces::IMemoryReader;
using Corvane::Mirevo::Facade::Interfaces::IReadWriteAccessor;

// A reader that supplies only the primitives, with positions counted from the start of its
// window and an InitialOffset that is not subtracted (the way a view of a mapping works):
// every other read comes from the shared defaults.
class WindowReader : public IMemoryReader {
 public:
  WindowReader(std::vector<std::uint8_t> bytes, std::int64_t windowStart)
      : bytes_(std::move(bytes)), windowStart_(windowStart) {}
  bool PreferLargeReads() const override { return false; }
  std::int64_t InitialOffset() const override { return windowStart_; }
  // The window's start is included here although positions count from 0: with a start of 5000 and
  // n bytes this gives 5000 + n, while the last readable position is n - 1. A default read that
  // trusted Length as its bound would run past the vector.
  std::int64_t Length() const override { return windowStart_ + static_cast<std::int64_t>(bytes_.size()); }
  bool SupportsSubViews() const override { return false; }
  std::int64_t BytesAvailable(std::int64_t position) const override {
    // Positions before or past the window give 0, never a negative count, so callers can compare
    // the result with a size directly.
    if (position < 0 || position >= static_cast<std::int64_t>(bytes_.size())) return 0;
    return static_cast<std::int64_t>(bytes_.size()) - position;
  }
  void CopyBytes(std::int64_t position, std::span<std::byte> destination) const override {
    // Counted before the range check, so a copy that throws is counted too.
    ++copies;
    // An empty copy has nothing to run short of, so the size test alone would let a negative
    // position through; the second condition refuses it. An empty copy at or past the end is
    // accepted and then skips memcpy.
    if (BytesAvailable(position) < static_cast<std::int64_t>(destination.size()) ||
        (destination.empty() && position < 0)) {
      throw ArgumentOutOfRangeException("offset");
    }
    if (!destination.empty()) std::memcpy(destination.data(), bytes_.data() + position, destination.size());
  }
  std::shared_ptr<IReadWriteAccessor> CreateSubView(std::int64_t, std::int64_t) const override {
    throw Corvane::Data::NotImplementedException("no sub-views");
  }
  // Mutable because CopyBytes is const; a test reads it to see how many fetches a call made.
  mutable int copies = 0;

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t windowStart_;
};

TEST(IMemoryReaderTest, DefaultReadsWorkOverAnyReader) {
  const auto bytes = ByteBuilder()
                         .I32(42).StoredString("ok").I32(2).StoredString("a").StoredString("b")
                         .I32(1).Bool32(true).F64(0.5).FixedText("t", 4)
                         .Data();
  // The start of 5000 lies far outside the data, so a default that added or subtracted it would
  // miss the bytes.
  const WindowReader r(bytes, 5000);
  std::int64_t n = 0;
  EXPECT_EQ(r.ReadInt(0), 42);
  EXPECT_EQ(r.ReadString(4, n), "ok");
  // Strings hold a 4-byte count and two bytes a character: "ok" fills 4 to 11, so this list starts
  // at 12. Its own count and two 6-byte strings then end at 28, where the structure begins.
  EXPECT_EQ(r.ReadStrings(12, n), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r.ReadSimpleStructure<TrayStruct>(28), (TrayStruct{1, true, 0.5, "t"}));
  EXPECT_EQ(r.StreamId(), "");
  // Cut at the window's real end, whatever InitialOffset and Length say.
  EXPECT_EQ(r.SafeReadLargeData(50, 100).size(), bytes.size() - 50);
  EXPECT_TRUE(r.SafeReadLargeData(static_cast<std::int64_t>(bytes.size()), 4).empty());
}

TEST(IMemoryReaderTest, CountsFromTheDataAreCheckedBeforeReading) {
  // The first four bytes claim 2147483647 elements in a 100-byte window. Each read must weigh that
  // count against the bytes left before it allocates or copies anything for the elements.
  const WindowReader r(ByteBuilder().I32(0x7FFFFFFF).PadTo(100).Data(), 0);
  std::int64_t n = 0;
  EXPECT_THROW((void)r.ReadString(0, n), ArgumentOutOfRangeException);
  EXPECT_THROW((void)r.ReadStructArray<TrayStruct>(0, n), ArgumentOutOfRangeException);
  // Here the count comes from the caller, so nothing is fetched at all. At 8 bytes each the
  // doubles need 17179869176 bytes, a size that no longer fits in 32 bits.
  EXPECT_THROW((void)r.ReadDoubles(4, 0x7FFFFFFF), ArgumentOutOfRangeException);
  EXPECT_EQ(r.copies, 2);  // only the two counts were read
}

// Only the primitives of another reader, so that every read takes the copying way over the
// same bytes and fails with the same texts.
class PrimitivesOf : public IMemoryReader {
 public:
  explicit PrimitivesOf(const IMemoryReader& inner) : inner_(inner) {}
  bool PreferLargeReads() const override { return false; }
  std::int64_t InitialOffset() const override { return inner_.InitialOffset(); }
  std::int64_t Length() const override { return inner_.Length(); }
  bool SupportsSubViews() const override { return false; }
  std::int64_t BytesAvailable(std::int64_t position) const override { return inner_.BytesAvailable(position); }
  void CopyBytes(std::int64_t position, std::span<std::byte> destination) const override {
    inner_.CopyBytes(position, destination);
  }
  std::shared_ptr<IReadWriteAccessor> CreateSubView(std::int64_t, std::int64_t) const override {
    throw Corvane::Data::NotImplementedException("no sub-views");
  }

 private:
  // Held by reference, so the wrapped reader must outlive this one.
  const IMemoryReader& inner_;
};

// What a read gave, or the text of what it threw.
template <typename Read>
std::string Outcome(Read read) {
  // Library exceptions become text, so a failed read can be compared like a value; any other
  // exception leaves this function and fails the test. The prefixes keep a text, a number, a block
  // and a failure from being mistaken for one another.
  try {
    const auto value = read();
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_same_v<T, std::string>) {
      return "text " + value;
    } else if constexpr (std::is_arithmetic_v<T>) {
      // Comparing the raw bytes lets a NaN equal itself and tells -0.0 from 0.0, which comparing
      // the numbers would not.
      return "value " + std::string(reinterpret_cast<const char*>(&value), sizeof(value));
    } else {
      return "block " + std::string(reinterpret_cast<const char*>(value.data()), value.size() * sizeof(value[0]));
    }
  } catch (const Corvane::Data::Exception& e) {
    return std::string("failed: ") + e.what();
  }
}

TEST(IMemoryReaderTest, ReadsInPlaceGiveWhatReadsThroughCopiesGive) {
  // Texts with pairs, unpaired surrogates and NULs inside and after long ASCII runs, laid at
  // odd and even positions, and a tail that cuts values and texts short.
  const std::u16string units = {u'a', u'b', 0xD83D, 0xDE00, u'c', 0, u'd', 0xDC00, u'e', u'f', u'g', u'h',
                                u'i', u'j', u'k', 0xD83D, u'l', 0x00E9, 0x4E2D, 0, 0, u'm'};
  ByteBuilder b;
  // The leading byte shifts what follows: the count sits at 1, and its 22 units run from 5 to 48,
  // so the values are not aligned to their size.
  b.U8(7).I32(static_cast<std::int32_t>(units.size()));
  for (const char16_t u : units) b.U16(u);
  b.I32(3).U16(u'x').U16(0xD800).U16(u'y').F64(0.25).F32(-1.5f).I32(static_cast<std::int32_t>(units.size()));
  for (const char16_t u : units) b.U16(u);
  b.U8(0xFF).U8(0x7F);
  const auto bytes = b.Data();
  // A nonzero first position shows whether both ways map positions to bytes alike: with 1000,
  // position 1000 is the first byte, and 998 lies before the data without being negative.
  for (const std::int64_t initialOffset : {std::int64_t{0}, std::int64_t{1000}}) {
    const Corvane::Mirevo::Readers::MemoryArrayReader inPlace(bytes, initialOffset);
    const PrimitivesOf copying(inPlace);
    using Read = std::function<std::string(const IMemoryReader&, std::int64_t)>;
    // The block reads differ in length, so they start to overrun at different positions. Five
    // doubles take 40 of the 121 bytes and last fit at 81, whereas 17 bytes still fit at 104.
    const std::pair<const char*, Read> reads[] = {
        {"byte", [](const IMemoryReader& r, std::int64_t p) { return Outcome([&] { return r.ReadByte(p); }); }},
        {"short", [](const IMemoryReader& r, std::int64_t p) { return Outcome([&] { return r.ReadShort(p); }); }},
        {"int", [](const IMemoryReader& r, std::int64_t p) { return Outcome([&] { return r.ReadInt(p); }); }},
        {"uint", [](const IMemoryReader& r, std::int64_t p) { return Outcome([&] { return r.ReadUnsignedInt(p); }); }},
        {"float", [](const IMemoryReader& r, std::int64_t p) { return Outcome([&] { return r.ReadFloat(p); }); }},
        {"double", [](const IMemoryReader& r, std::int64_t p) { return Outcome([&] { return r.ReadDouble(p); }); }},
        {"doubles",
         [](const IMemoryReader& r, std::int64_t p) { return Outcome([&] { return r.ReadDoubles(p, 5); }); }},
        {"floats", [](const IMemoryReader& r, std::int64_t p) { return Outcome([&] { return r.ReadFloats(p, 9); }); }},
        {"ints", [](const IMemoryReader& r, std::int64_t p) { return Outcome([&] { return r.ReadInts(p, 3); }); }},
        {"bytes", [](const IMemoryReader& r, std::int64_t p) { return Outcome([&] { return r.ReadBytes(p, 17); }); }},
        {"string",
         [](const IMemoryReader& r, std::int64_t p) {
           std::int64_t n = -1;
           return Outcome([&] { return r.ReadString(p, n); }) + " " + std::to_string(n);
         }},
        {"wide chars",
         [](const IMemoryReader& r, std::int64_t p) {
           std::int64_t n = -1;
           return Outcome([&] { return r.ReadWideChars(p, n); }) + " " + std::to_string(n);
         }},
        {"fixed wide chars",
         [](const IMemoryReader& r, std::int64_t p) {
           std::int64_t n = 0;
           return Outcome([&] { return r.ReadWideChars(p, n, 13); }) + " " + std::to_string(n);
         }},
    };
    // Starts two bytes before the data and ends one past its end. Most positions fall inside some
    // value, so the string reads also meet counts made of unrelated bytes, and both ways must
    // treat those alike.
    for (std::int64_t at = -2; at <= static_cast<std::int64_t>(bytes.size()) + 1; ++at) {
      for (const auto& [name, read] : reads) {
        // A failure has to match in its message as well, since Outcome includes the exception's
        // text.
        EXPECT_EQ(read(inPlace, initialOffset + at), read(copying, initialOffset + at))
            << name << " at " << at << " from " << initialOffset;
      }
    }
  }
}

TEST(IMemoryReaderTest, WritableReadersAreDisposableOnce) {
  auto accessor = std::make_shared<Corvane::Mirevo::Readers::MemoryArrayAccessor>(std::vector<std::uint8_t>(4));
  // Both pointers share one object, so the accessor stays alive and can still be asked for its
  // issues after Dispose.
  std::shared_ptr<Corvane::Data::IDisposable> disposable = accessor;
  disposable->Dispose();
  // A second Dispose must pass without throwing.
  disposable->Dispose();
  EXPECT_EQ(accessor->ReaderIssues()->FileSizeExceeded(), false);
  EXPECT_EQ(accessor->ReaderIssues()->MaxSize(), 0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
