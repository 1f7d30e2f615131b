#include "container/io/ReaderExtensionMethods.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <new>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "container/support/IRawObjectBase.h"
#include "container/io/MemoryArrayReader.h"
#include "base/Exceptions.h"
#include "tests/container/io/SampleRecord.h"
#include "tests/support/ByteBuilder.h"

// The largest single block the program asks for while a probe is watching, so that a test can
// see whether room was made for a count a file only claims. Replacing the global allocation
// function is the one way to see a standard container's own allocation. The replacement only
// looks and hands every request on to the operator new it replaces (the sanitizer's, or the
// standard library's), so every block is still made and given back by the same allocator and
// the sanitizer keeps checking new against delete for every test of this program.
namespace {
thread_local bool tWatching = false;
thread_local std::size_t tLargest = 0;

using OperatorNew = void* (*)(std::size_t);
static_assert(std::is_same_v<std::size_t, unsigned long>, "_Znwm is operator new(unsigned long)");
OperatorNew ReplacedNew() {
  static const OperatorNew next = reinterpret_cast<OperatorNew>(dlsym(RTLD_NEXT, "_Znwm"));
  return next;
}
}  // namespace

void* operator new(std::size_t size) {
  if (tWatching && size > tLargest) tLargest = size;
  if (const OperatorNew next = ReplacedNew()) return next(size);
  // No operator new after this program's own (a standard library linked in statically): the
  // standard library's operator delete gives malloc's blocks back.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

namespace VelmorPexton::Testing {
namespace {

class LargestAllocation {
 public:
  LargestAllocation() { tLargest = 0; tWatching = true; }
  ~LargestAllocation() { tWatching = false; }
  std::size_t Bytes() const { return tLargest; }
};

using Corvane::Data::ArgumentOutOfRangeException;
using Corvane::Data::FormatException;
using Corvane::Mirevo::Facade::Interfaces::IMemoryReader;
using Corvane::Mirevo::Facade::Interfaces::IRawObjectBase;
using Corvane::Mirevo::Readers::MemoryArrayReader;
namespace Ext = Corvane::Mirevo::Readers;

constexpr std::int64_t kOrigin = 100;  // every reader here stands at position 100

// Reads one field after another through the running position, as a record reader does.
TEST(ReaderExtensionMethodsTest, WalkFieldsAndAdvanceByWhatEachConsumed) {
  const auto bytes = ByteBuilder()
                         .U8(7).I16(-300).U16(65000).I32(-5).U32(4000000000u).F32(0.5f).F64(3.25)
                         .StoredString("run").StoredUnits(std::u16string(u"ab\0z", 4))
                         .I32(2).StoredString("x").StoredString("")
                         .U8(1).U8(2).U8(3)
                         .U32(11).U32(12)
                         .F32(1.0f).F32(2.0f)
                         .U8(4).U8(5)
                         .Data();
  const MemoryArrayReader r(bytes, kOrigin);
  std::int64_t p = kOrigin;
  struct Step {
    const char* name;
    std::function<void()> read;
    std::int64_t width;
  };
  const std::vector<Step> steps = {
      {"byte", [&] { EXPECT_EQ(Ext::ReadByteExt(r, p), 7); }, 1},
      {"short", [&] { EXPECT_EQ(Ext::ReadShortExt(r, p), -300); }, 2},
      {"ushort", [&] { EXPECT_EQ(Ext::ReadUnsignedShortExt(r, p), 65000); }, 2},
      {"int", [&] { EXPECT_EQ(Ext::ReadIntExt(r, p), -5); }, 4},
      {"uint", [&] { EXPECT_EQ(Ext::ReadUnsignedIntExt(r, p), 4000000000u); }, 4},
      {"float", [&] { EXPECT_EQ(Ext::ReadFloatExt(r, p), 0.5f); }, 4},
      {"double", [&] { EXPECT_EQ(Ext::ReadDoubleExt(r, p), 3.25); }, 8},
      {"stored string", [&] { EXPECT_EQ(Ext::ReadStringExt(r, p), "run"); }, 10},
      {"counted text cut at NUL", [&] { EXPECT_EQ(Ext::ReadWideCharsExt(r, p), "ab"); }, 12},
      {"string list",
       [&] {
         EXPECT_EQ(Ext::ReadStringsExt(r, p), (std::vector<std::string>{"x", ""}));
       },
       4 + 6 + 4},
      {"bytes",
       [&] {
         EXPECT_EQ(Ext::ReadBytesExt(r, p, 3), (std::vector<std::uint8_t>{1, 2, 3}));
       },
       3},
      {"uints of a known count",
       [&] {
         EXPECT_EQ(Ext::ReadUnsignedIntsExt(r, p, 2), (std::vector<std::uint32_t>{11, 12}));
       },
       8},
      {"floats of a known count",
       [&] {
         EXPECT_EQ(Ext::ReadFloatsExt(r, p, 2), (std::vector<float>{1.0f, 2.0f}));
       },
       8},
      {"large data",
       [&] {
         EXPECT_EQ(Ext::ReadLargeData(r, p, 2), (std::vector<std::uint8_t>{4, 5}));
       },
       2},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    const std::int64_t before = p;
    s.read();
    EXPECT_EQ(p, before + s.width);
  }
  EXPECT_EQ(p, kOrigin + static_cast<std::int64_t>(bytes.size()));
}

// A read that fails leaves the running position where it was.
TEST(ReaderExtensionMethodsTest, FailedReadsDoNotAdvance) {
  const MemoryArrayReader r(ByteBuilder().U8(1).U8(2).U8(3).Data(), kOrigin);
  const std::vector<std::pair<const char*, std::function<void(std::int64_t&)>>> reads = {
      {"int", [&](std::int64_t& p) { (void)Ext::ReadIntExt(r, p); }},
      {"double", [&](std::int64_t& p) { (void)Ext::ReadDoubleExt(r, p); }},
      {"string", [&](std::int64_t& p) { (void)Ext::ReadStringExt(r, p); }},
      {"bytes past the end", [&](std::int64_t& p) { (void)Ext::ReadBytesExt(r, p, 4); }},
      {"negative byte count", [&](std::int64_t& p) { (void)Ext::ReadBytesExt(r, p, -1); }},
      {"negative float count", [&](std::int64_t& p) { (void)Ext::ReadFloatsExt(r, p, -1); }},
      {"record", [&](std::int64_t& p) { (void)Ext::ReadStructureExt<TrayStruct>(r, p); }},
      {"older record",
       [&](std::int64_t& p) { (void)Ext::ReadPreviousRevisionAndConvertExt<TrayStruct, TrayStruct1>(r, p); }},
  };
  for (const auto& [name, read] : reads) {
    SCOPED_TRACE(name);
    std::int64_t p = kOrigin + 1;
    EXPECT_THROW(read(p), ArgumentOutOfRangeException);
    EXPECT_EQ(p, kOrigin + 1);
  }
}

TEST(ReaderExtensionMethodsTest, CountedArrays) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::int64_t advance;  // -1: the read fails
    std::size_t count;
  };
  // The same cases for int, uint and double arrays (widths 4, 4 and 8).
  for (const std::int64_t width : {4, 8}) {
    auto values = [&](int n) {
      ByteBuilder b;
      b.I32(n);
      for (int i = 0; i < n; ++i) {
        if (width == 4) {
          b.I32(i + 1);
        } else {
          b.F64(i + 1);
        }
      }
      return b;
    };
    const std::vector<Case> cases = {
        {"count 0 with nothing after it", values(0).Data(), 4, 0},
        {"three values", values(3).U8(0xEE).Data(), 4 + 3 * width, 3},
        {"negative count", ByteBuilder().I32(-1).Zeros(16).Data(), -1, 0},
        {"count beyond the data", values(3).Prefix(static_cast<std::size_t>(4 + 3 * width - 1)), -1, 0},
        {"count 0x7FFFFFFF", ByteBuilder().I32(0x7FFFFFFF).Zeros(16).Data(), -1, 0},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " width " + std::to_string(width));
      const MemoryArrayReader r(c.bytes, kOrigin);
      std::vector<std::function<std::size_t(std::int64_t&)>> reads;
      if (width == 4) {
        reads.push_back([&](std::int64_t& p) {
          auto v = Ext::ReadIntsExt(r, p);
          if (!v.empty()) {
            EXPECT_EQ(v.back(), static_cast<std::int32_t>(v.size()));
          }
          return v.size();
        });
        reads.push_back([&](std::int64_t& p) { return Ext::ReadUnsignedIntsExt(r, p).size(); });
      } else {
        reads.push_back([&](std::int64_t& p) {
          auto v = Ext::ReadDoublesExt(r, p);
          if (!v.empty()) {
            EXPECT_EQ(v.back(), static_cast<double>(v.size()));
          }
          return v.size();
        });
      }
      for (const auto& read : reads) {
        std::int64_t p = kOrigin;
        if (c.advance < 0) {
          EXPECT_THROW(read(p), ArgumentOutOfRangeException);
          EXPECT_EQ(p, kOrigin + 4);  // the count itself was consumed
        } else {
          EXPECT_EQ(read(p), c.count);
          EXPECT_EQ(p, kOrigin + c.advance);
        }
      }
    }
  }
}

TEST(ReaderExtensionMethodsTest, RecordsAndOlderLayouts) {
  const auto bytes = ByteBuilder()
                         .I32(9).Bool32(true).F64(1.5).FixedText("abc", 4)     // current layout, 24 bytes
                         .I32(8).Bool32(true).F64(2.5)                         // older layout of 16 bytes
                         .I32(7).Bool32(false)                                 // older layout of 8 bytes
                         .I32(0)                                               // empty record array
                         .I32(1).I32(6).Bool32(false).F64(0).FixedText("", 4)  // one-record array
                         .Data();
  const MemoryArrayReader r(bytes, kOrigin);
  std::int64_t p = kOrigin;
  EXPECT_EQ(Ext::ReadStructureExt<TrayStruct>(r, p), (TrayStruct{9, true, 1.5, "abc"}));
  EXPECT_EQ(p, kOrigin + 24);
  EXPECT_EQ((Ext::ReadPreviousRevisionAndConvertExt<TrayStruct, TrayStruct2>(r, p)), (TrayStruct{8, true, 2.5, ""}));
  EXPECT_EQ(p, kOrigin + 40);  // moved by the older size only
  EXPECT_EQ((Ext::ReadPreviousRevisionAndConvertExt<TrayStruct, TrayStruct1>(r, p)), (TrayStruct{7, false, 0.0, ""}));
  EXPECT_EQ(p, kOrigin + 48);
  EXPECT_TRUE(Ext::ReadStructArrayExt<TrayStruct>(r, p).empty());
  EXPECT_EQ(p, kOrigin + 52);
  EXPECT_EQ(Ext::ReadStructArrayExt<TrayStruct>(r, p), (std::vector<TrayStruct>{{6, false, 0.0, ""}}));
  EXPECT_EQ(p, kOrigin + 80);
  EXPECT_EQ(p, kOrigin + static_cast<std::int64_t>(bytes.size()));

  // A record array that cannot be read whole is one failed read: the position stays.
  const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> broken = {
      {"negative count", ByteBuilder().I32(-3).Zeros(24).Data()},
      {"second record cut", ByteBuilder().I32(2).Zeros(24 + 23).Data()},
      {"count 0x7FFFFFFF", ByteBuilder().I32(0x7FFFFFFF).Zeros(24).Data()},
  };
  for (const auto& [name, data] : broken) {
    SCOPED_TRACE(name);
    const MemoryArrayReader b(data, kOrigin);
    std::int64_t q = kOrigin;
    EXPECT_THROW((void)Ext::ReadStructArrayExt<TrayStruct>(b, q), ArgumentOutOfRangeException);
    EXPECT_EQ(q, kOrigin);
  }
}

// A stored object of 10 bytes: an int32 tag, then 6 bytes it skips. A negative tag is
// corrupt. The file revision is kept to show it reaches Load.
class TenByteObject : public IRawObjectBase {
 public:
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t fileRevision) override {
    Tag = viewer.ReadInt(dataOffset);
    (void)viewer.ReadBytes(dataOffset + 4, 6);
    if (Tag < 0) throw FormatException("bad tag");
    Revision = fileRevision;
    return 10;
  }
  std::int32_t Tag = 0;
  std::int32_t Revision = 0;
};

TEST(ReaderExtensionMethodsTest, LoadsObjectsThatReadThemselves) {
  const auto bytes = ByteBuilder().I32(2).I32(11).Zeros(6).I32(22).Zeros(6).I32(33).Zeros(6).Data();
  const MemoryArrayReader r(bytes, kOrigin);
  std::int64_t p = kOrigin;
  const auto objects = Ext::LoadRawFileObjectArray<TenByteObject>(r, 66, p);
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0]->Tag, 11);
  EXPECT_EQ(objects[1]->Tag, 22);
  EXPECT_EQ(objects[1]->Revision, 66);
  EXPECT_EQ(p, kOrigin + 24);

  const auto third = Ext::LoadRawFileObjectExt<TenByteObject>(r, 50, p);
  EXPECT_EQ(third->Tag, 33);
  EXPECT_EQ(third->Revision, 50);
  EXPECT_EQ(p, kOrigin + 34);

  int made = 0;
  std::int64_t q = kOrigin + 4;
  const auto viaFactory = Ext::LoadRawFileObjectExt<TenByteObject>(
      r, [&] { ++made; return std::make_shared<TenByteObject>(); }, 1, q);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(viaFactory->Tag, 11);
  EXPECT_EQ(q, kOrigin + 14);

  std::int64_t e = kOrigin;
  const MemoryArrayReader empty(ByteBuilder().I32(0).Data(), kOrigin);
  EXPECT_TRUE(Ext::LoadRawFileObjectArray<TenByteObject>(empty, 66, e).empty());
  EXPECT_EQ(e, kOrigin + 4);
}

// An object that reports it consumed fewer than no bytes: the running position follows it back.
class StepBackObject : public IRawObjectBase {
 public:
  std::int64_t Load(const IMemoryReader& viewer, std::int64_t dataOffset, std::int32_t) override {
    Tag = viewer.ReadInt(dataOffset);
    return -4;
  }
  std::int32_t Tag = 0;
};

TEST(ReaderExtensionMethodsTest, ObjectLoadsMoveThePositionByWhatTheyReport) {
  const MemoryArrayReader r(ByteBuilder().I32(7).I32(8).I32(9).Data(), kOrigin);
  std::int64_t p = kOrigin + 8;
  EXPECT_EQ(Ext::LoadRawFileObjectExt<StepBackObject>(r, 66, p)->Tag, 9);
  EXPECT_EQ(p, kOrigin + 4);
  EXPECT_EQ(Ext::LoadRawFileObjectExt<StepBackObject>(r, 66, p)->Tag, 8);
  EXPECT_EQ(p, kOrigin);
}

TEST(ReaderExtensionMethodsTest, ObjectArraysFailCleanly) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool formatError;  // the object's own failure passes through
  };
  const std::vector<Case> cases = {
      {"negative count", ByteBuilder().I32(-1).I32(1).Zeros(6).Data(), false},
      {"count 0x7FFFFFFF", ByteBuilder().I32(0x7FFFFFFF).I32(1).Zeros(6).Data(), false},
      {"second object cut", ByteBuilder().I32(2).I32(1).Zeros(6).I32(2).Zeros(5).Data(), false},
      {"second object corrupt", ByteBuilder().I32(2).I32(1).Zeros(6).I32(-2).Zeros(6).Data(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MemoryArrayReader r(c.bytes);
    std::int64_t p = 0;
    if (c.formatError) {
      EXPECT_THROW((void)Ext::LoadRawFileObjectArray<TenByteObject>(r, 66, p), FormatException);
    } else {
      EXPECT_THROW((void)Ext::LoadRawFileObjectArray<TenByteObject>(r, 66, p), ArgumentOutOfRangeException);
    }
  }
}

// A count is what a file claims, not what it holds: the array grows with the objects that load,
// so objects that fail early leave no room made for all the count claimed.
TEST(ReaderExtensionMethodsTest, ObjectArraysGrowAsObjectsLoad) {
  constexpr std::int32_t kClaimed = 399'996;
  struct Case {
    const char* name;
    std::int32_t firstTag;  // a negative tag makes the first object fail
    std::size_t loaded;
  };
  const std::vector<Case> cases = {
      {"first object corrupt", -1, 0},
      {"third object corrupt", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ByteBuilder b;
    b.I32(kClaimed).I32(c.firstTag).Zeros(6).I32(2).Zeros(6).I32(-3).Zeros(6);
    b.Zeros(400'000 - b.Data().size());
    const MemoryArrayReader r(b.Data());
    std::int64_t p = 0;
    const LargestAllocation largest;
    try {
      (void)Ext::LoadRawFileObjectArray<TenByteObject>(r, 66, p);
      ADD_FAILURE() << "the load succeeded";
    } catch (const FormatException&) {
    }
    // The array of the objects read holds at most a few handles, not one per claimed object.
    EXPECT_LT(largest.Bytes(), (c.loaded + 1) * 4 * sizeof(std::shared_ptr<TenByteObject>) + 256);
  }
  // Loads that succeed give the same objects as before.
  const MemoryArrayReader ok(ByteBuilder().I32(3).I32(1).Zeros(6).I32(2).Zeros(6).I32(3).Zeros(6).Data());
  std::int64_t p = 0;
  const auto objects = Ext::LoadRawFileObjectArray<TenByteObject>(ok, 66, p);
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_EQ(objects[2]->Tag, 3);
  EXPECT_EQ(p, 34);
}

// A small stream of mixed fields, read the way a record reader walks it.
std::vector<std::uint8_t> MixedStream() {
  return ByteBuilder()
      .I32(3).Bool32(true).F64(1.0).FixedText("ab", 4)
      .StoredString("name").I32(2).StoredString("x").StoredString("yz")
      .I32(2).F64(1.5).F64(2.5)
      .I32(1).I32(4).Bool32(false).F64(0).FixedText("", 4)
      .I32(5).Units(std::u16string(u"a\0bcd", 5))
      .Data();
}

std::int64_t WalkMixedStream(const IMemoryReader& r) {
  std::int64_t p = 0;
  (void)Ext::ReadStructureExt<TrayStruct>(r, p);
  (void)Ext::ReadStringExt(r, p);
  (void)Ext::ReadStringsExt(r, p);
  (void)Ext::ReadDoublesExt(r, p);
  (void)Ext::ReadStructArrayExt<TrayStruct>(r, p);
  (void)Ext::ReadWideCharsExt(r, p);
  return p;
}

// Every truncation of the stream fails with a range error, never with a crash or a wrong read.
TEST(ReaderExtensionMethodsTest, EveryTruncationFailsCleanly) {
  const auto full = MixedStream();
  ASSERT_EQ(WalkMixedStream(MemoryArrayReader(full)), static_cast<std::int64_t>(full.size()));
  for (std::size_t cut = 0; cut < full.size(); ++cut) {
    SCOPED_TRACE(cut);
    std::vector<std::uint8_t> prefix(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW((void)WalkMixedStream(MemoryArrayReader(prefix)), ArgumentOutOfRangeException);
  }
}

// Random byte flips give either a full walk or a library exception, never anything else
// (the sanitizers catch any stray read).
TEST(ReaderExtensionMethodsTest, ByteFlipsNeverCrash) {
  const auto full = MixedStream();
  std::uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 2000; ++round) {
    auto bytes = full;
    for (int flips = 0; flips < 3; ++flips)
      bytes[next() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (next() % 8));
    try {
      (void)WalkMixedStream(MemoryArrayReader(bytes));
    } catch (const Corvane::Data::Exception&) {
    }
  }
}

TEST(ReaderExtensionMethodsTest, PositionsNeverOverflow) {
  // A reader whose last byte is the largest position: reading it cannot move past the space.
  constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  const MemoryArrayReader r(ByteBuilder().U8(1).Data(), kMax);
  std::int64_t p = kMax;
  EXPECT_THROW((void)Ext::ReadByteExt(r, p), ArgumentOutOfRangeException);
  EXPECT_EQ(p, kMax);
}

}  // namespace
}  // namespace VelmorPexton::Testing
