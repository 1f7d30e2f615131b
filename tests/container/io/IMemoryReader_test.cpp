#include "container/io/IMemoryReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "container/io/IReadWriteAccessor.h"
#include "container/io/MemoryArrayAccessor.h"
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
  std::int64_t Length() const override { return windowStart_ + static_cast<std::int64_t>(bytes_.size()); }
  bool SupportsSubViews() const override { return false; }
  std::int64_t BytesAvailable(std::int64_t position) const override {
    if (position < 0 || position >= static_cast<std::int64_t>(bytes_.size())) return 0;
    return static_cast<std::int64_t>(bytes_.size()) - position;
  }
  void CopyBytes(std::int64_t position, std::span<std::byte> destination) const override {
    ++copies;
    if (BytesAvailable(position) < static_cast<std::int64_t>(destination.size()) ||
        (destination.empty() && position < 0)) {
      throw ArgumentOutOfRangeException("offset");
    }
    if (!destination.empty()) std::memcpy(destination.data(), bytes_.data() + position, destination.size());
  }
  std::shared_ptr<IReadWriteAccessor> CreateSubView(std::int64_t, std::int64_t) const override {
    throw Corvane::Data::NotImplementedException("no sub-views");
  }
  mutable int copies = 0;

 private:
  std::vector<std::uint8_t> bytes_;
  std::int64_t windowStart_;
};

TEST(IMemoryReader, DefaultReadsWorkOverAnyReader) {
  const auto bytes = ByteBuilder()
                         .I32(42).StoredString("ok").I32(2).StoredString("a").StoredString("b")
                         .I32(1).Bool32(true).F64(0.5).FixedText("t", 4)
                         .Data();
  const WindowReader r(bytes, 5000);
  std::int64_t n = 0;
  EXPECT_EQ(r.ReadInt(0), 42);
  EXPECT_EQ(r.ReadString(4, n), "ok");
  EXPECT_EQ(r.ReadStrings(12, n), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(r.ReadSimpleStructure<TrayStruct>(28), (TrayStruct{1, true, 0.5, "t"}));
  EXPECT_EQ(r.StreamId(), "");
  // Cut at the window's real end, whatever InitialOffset and Length say.
  EXPECT_EQ(r.SafeReadLargeData(50, 100).size(), bytes.size() - 50);
  EXPECT_TRUE(r.SafeReadLargeData(static_cast<std::int64_t>(bytes.size()), 4).empty());
}

TEST(IMemoryReader, CountsFromTheDataAreCheckedBeforeReading) {
  const WindowReader r(ByteBuilder().I32(0x7FFFFFFF).PadTo(100).Data(), 0);
  std::int64_t n = 0;
  EXPECT_THROW((void)r.ReadString(0, n), ArgumentOutOfRangeException);
  EXPECT_THROW((void)r.ReadStructArray<TrayStruct>(0, n), ArgumentOutOfRangeException);
  EXPECT_THROW((void)r.ReadDoubles(4, 0x7FFFFFFF), ArgumentOutOfRangeException);
  EXPECT_EQ(r.copies, 2);  // only the two counts were read
}

TEST(IMemoryReader, WritableReadersAreDisposableOnce) {
  auto accessor = std::make_shared<Corvane::Mirevo::Readers::MemoryArrayAccessor>(std::vector<std::uint8_t>(4));
  std::shared_ptr<Corvane::Data::IDisposable> disposable = accessor;
  disposable->Dispose();
  disposable->Dispose();
  EXPECT_EQ(accessor->ReaderIssues()->FileSizeExceeded(), false);
  EXPECT_EQ(accessor->ReaderIssues()->MaxSize(), 0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
