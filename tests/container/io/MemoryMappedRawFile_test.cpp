/*
 * Checks read-only views over memory-mapped files and the shared manager that hands them out. The
 * manager keeps one mapping per stream key, made from a Guid and the file path, and counts the
 * views that hold it; disposing a view lowers the count, and Close drops a mapping nobody holds.
 * Reads are compared with a byte-array reader over the same bytes, because views differ at the end
 * of their data, where some block reads return zeros. Other tests cover forced remapping, kept
 * error texts, mapping names and parallel opens.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <thread>

#include "container/io/MemMapAccessor.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/StreamHelper.h"
#include "base/Exceptions.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo::Readers;
using VelmorPexton::Corvane::Mirevo::Facade::Interfaces::IMemoryReader;
using VelmorPexton::Platform::Guid;
using VelmorPexton::Testing::ByteBuilder;
using VelmorPexton::Testing::TempFile;

// The pattern repeats after 256 bytes and neighbouring bytes differ, so a read that is off by a
// little is noticed. It begins with 1 and 8, the values some tests below check directly.
std::vector<std::uint8_t> Counting(std::size_t n) {
  std::vector<std::uint8_t> bytes(n);
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
  return bytes;
}

// The tests share this one manager, so mappings and error texts remain from test to test until
// their key is closed. Fresh Guids keep the keys apart.
MemoryMappedRawFileManager& Manager() {
  return static_cast<MemoryMappedRawFileManager&>(*MemoryMappedRawFileManager::Instance());
}

TEST(StreamHelperTest, StreamIdIsTheGuidDigitsAndTheName) {
  const Guid id(
      std::array<std::uint8_t, 16>{0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0, 1, 2, 3, 4, 5, 6, 0xFF});
  // The 16 bytes are printed in array order as lowercase hex digits, followed by two underscores
  // and the name.
  EXPECT_EQ(StreamHelper::ConstructStreamId(id, "run.raw"), "0123456789abcdef00010203040506ff__run.raw");
  // An empty Guid adds no prefix, so the name alone is the key.
  EXPECT_EQ(StreamHelper::MappingKey(Guid(), "run.raw"), "run.raw");
  EXPECT_EQ(StreamHelper::MappingKey(id, "run.raw"), StreamHelper::ConstructStreamId(id, "run.raw"));
  EXPECT_NE(Guid::NewGuid(), Guid::NewGuid());
}

TEST(MemoryMappedRawFileTest, ViewReadsWhatTheFileHolds) {
  const auto bytes = Counting(4096);
  TempFile file(bytes);
  const Guid id = Guid::NewGuid();
  auto view = Manager().GetRandomAccessViewer(id, file.Path(), false);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Length(), 4096);
  EXPECT_EQ(view->InitialOffset(), 0);
  EXPECT_FALSE(view->PreferLargeReads());
  // Unlike a byte-array reader, a mapped view offers no sub-views; a window has to be requested
  // from the manager.
  EXPECT_FALSE(view->SupportsSubViews());
  EXPECT_EQ(view->StreamId(), StreamHelper::ConstructStreamId(id, file.Path()));
  EXPECT_EQ(view->ReadBytes(0, 4096), bytes);
  // Position 13 and a length of 3000 let the large read start away from any 8-byte boundary.
  EXPECT_EQ(view->ReadLargeData(13, 3000), std::vector<std::uint8_t>(bytes.begin() + 13, bytes.begin() + 3013));
  EXPECT_EQ(view->ReadByte(4095), bytes[4095]);
  std::uint32_t expected = 0;
  std::memcpy(&expected, bytes.data() + 100, 4);
  EXPECT_EQ(view->ReadUnsignedInt(100), expected);
  EXPECT_TRUE(Manager().IsOpen(view->StreamId()));
  // This gives up the view's hold and closes the stream in one call. Without the release, the
  // close would leave the mapping in place.
  MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(view, Manager());
  EXPECT_EQ(Manager().GetMapping(StreamHelper::ConstructStreamId(id, file.Path())), nullptr);
}

// What a read returns, as bytes, so that reads of every type sit in one table.
template <typename T>
std::vector<std::uint8_t> AsBytes(const std::vector<T>& values) {
  std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
  // An empty vector may have a null data pointer, which must not be passed to memcpy even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(bytes.data(), values.data(), bytes.size());
  return bytes;
}

// How a read through a view compares with the same read through a byte-array reader over the
// same bytes: the same values, the same range error, or (block reads crossing the view's end)
// the bytes that exist followed by zeros where the byte-array reader fails.
enum class Outcome { Same, BothFail, ViewPads };

// One row describes a read that is run on both readers. For ViewPads rows, the position, width and
// count must repeat the numbers used inside the lambda, because the expected bytes are calculated
// from them.
struct ReadCase {
  const char* name;
  std::function<std::vector<std::uint8_t>(const IMemoryReader&)> read;
  Outcome outcome;
  std::int64_t position = 0;  // for ViewPads: where the block starts,
  std::size_t width = 1;      // the width of its elements
  std::size_t count = 0;      // and their number
};

// The bytes of `count` elements of `width` at `position` of `data` that lie wholly inside it,
// then zeros up to the block's full size.
std::vector<std::uint8_t> DataThenZeros(const std::vector<std::uint8_t>& data, std::int64_t position, std::size_t width,
                                        std::size_t count) {
  // The position must lie between 0 and the data size, otherwise this unsigned subtraction wraps.
  const std::size_t remaining = data.size() - static_cast<std::size_t>(position);
  // An element cut by the end is dropped completely. Four doubles from 44 in 64 bytes have 20
  // bytes left, so two are whole: 16 bytes are kept and 16 zeros follow. From position 63 no
  // double is whole and all 32 bytes are zero.
  const std::size_t whole = std::min(count, remaining / width);
  std::vector<std::uint8_t> out(data.begin() + position,
                                data.begin() + position + static_cast<std::int64_t>(whole * width));
  out.resize(count * width, 0);
  return out;
}

// Both readers must start at the same position and cover the same bytes, which are also passed in
// viewBytes as the basis for padded results.
void ExpectReads(const IMemoryReader& view, const IMemoryReader& inMemory, const std::vector<std::uint8_t>& viewBytes,
                 const std::vector<ReadCase>& cases) {
  using VelmorPexton::Corvane::Data::ArgumentOutOfRangeException;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    switch (c.outcome) {
      case Outcome::Same:
        EXPECT_EQ(c.read(view), c.read(inMemory));
        break;
      case Outcome::BothFail:
        EXPECT_THROW((void)c.read(view), ArgumentOutOfRangeException);
        EXPECT_THROW((void)c.read(inMemory), ArgumentOutOfRangeException);
        break;
      case Outcome::ViewPads:
        EXPECT_EQ(c.read(view), DataThenZeros(viewBytes, c.position, c.width, c.count));
        EXPECT_THROW((void)c.read(inMemory), ArgumentOutOfRangeException);
        break;
    }
  }
}

TEST(MemoryMappedRawFileTest, ReadsAtTheEndOfTheMapping) {
  ByteBuilder b;
  for (int i = 0; i < 8; ++i) b.F64(i + 0.5);  // 64 bytes
  TempFile file(b.Data());
  auto view = Manager().GetRandomAccessViewer(Guid::NewGuid(), file.Path(), false);
  ASSERT_NE(view, nullptr);
  const MemoryArrayReader inMemory(b.Data());
  using O = Outcome;
  // The type and count decide whether a read pads or fails at the end. Two unsigned 64-bit values
  // already pad, while three doubles or floats fail. ReadLargeData pads too, but the tail left
  // after its 8-byte words must start inside the data: 13 bytes from 52 have their tail at 60 and
  // are padded, while from 56 the tail starts at 64 and the read fails.
  const std::vector<ReadCase> cases = {
      {"bytes up to the end", [](const IMemoryReader& r) { return r.ReadBytes(54, 10); }, O::Same},
      // 16 bytes starting 10 before the end: the 10 bytes of data and 6 zeros.
      {"bytes crossing the end", [](const IMemoryReader& r) { return r.ReadBytes(54, 16); }, O::ViewPads, 54, 1, 16},
      {"no bytes at the end", [](const IMemoryReader& r) { return r.ReadBytes(64, 0); }, O::Same},
      {"a byte past the end", [](const IMemoryReader& r) { return r.ReadBytes(64, 1); }, O::BothFail},
      {"a byte before the start", [](const IMemoryReader& r) { return r.ReadBytes(-1, 1); }, O::BothFail},
      {"last int", [](const IMemoryReader& r) { return AsBytes(std::vector{r.ReadInt(60)}); }, O::Same},
      {"int crossing the end", [](const IMemoryReader& r) { return AsBytes(std::vector{r.ReadInt(62)}); }, O::BothFail},
      {"3 doubles up to the end", [](const IMemoryReader& r) { return AsBytes(r.ReadDoubles(40, 3)); }, O::Same},
      // Up to 3 values are read value by value, each wholly inside; from 4 on, as one block.
      {"3 doubles crossing the end", [](const IMemoryReader& r) { return AsBytes(r.ReadDoubles(48, 3)); }, O::BothFail},
      {"4 doubles crossing the end", [](const IMemoryReader& r) { return AsBytes(r.ReadDoubles(44, 4)); }, O::ViewPads,
       44, 8, 4},
      {"4 doubles from the last byte", [](const IMemoryReader& r) { return AsBytes(r.ReadDoubles(63, 4)); },
       O::ViewPads, 63, 8, 4},
      {"3 floats crossing the end", [](const IMemoryReader& r) { return AsBytes(r.ReadFloats(56, 3)); }, O::BothFail},
      {"floats crossing the end", [](const IMemoryReader& r) { return AsBytes(r.ReadFloats(52, 4)); }, O::ViewPads, 52,
       4, 4},
      {"uints up to the end", [](const IMemoryReader& r) { return AsBytes(r.ReadUnsignedInts(48, 4)); }, O::Same},
      {"uints crossing the end", [](const IMemoryReader& r) { return AsBytes(r.ReadUnsignedInts(52, 4)); },
       O::ViewPads, 52, 4, 4},
      // Ints are always read value by value.
      {"ints crossing the end", [](const IMemoryReader& r) { return AsBytes(r.ReadInts(52, 4)); }, O::BothFail},
      {"ulongs up to the end", [](const IMemoryReader& r) { return AsBytes(r.ReadUnsignedLongInts(48, 2)); }, O::Same},
      {"ulongs crossing the end", [](const IMemoryReader& r) { return AsBytes(r.ReadUnsignedLongInts(52, 2)); },
       O::ViewPads, 52, 8, 2},
      {"ulongs past the end", [](const IMemoryReader& r) { return AsBytes(r.ReadUnsignedLongInts(64, 2)); },
       O::BothFail},
      {"large data up to the end", [](const IMemoryReader& r) { return r.ReadLargeData(51, 13); }, O::Same},
      // A word cut by the end keeps the bytes the file holds, as ReadBytes does.
      {"large data crossing the end", [](const IMemoryReader& r) { return r.ReadLargeData(52, 16); }, O::ViewPads, 52,
       1, 16},
      {"large data whose tail crosses the end", [](const IMemoryReader& r) { return r.ReadLargeData(52, 13); },
       O::ViewPads, 52, 1, 13},
      {"large data whose tail starts at the end", [](const IMemoryReader& r) { return r.ReadLargeData(56, 13); },
       O::BothFail},
      {"large data whose tail starts past the end", [](const IMemoryReader& r) { return r.ReadLargeData(57, 15); },
       O::BothFail},
      {"large data past the end", [](const IMemoryReader& r) { return r.ReadLargeData(64, 8); }, O::BothFail},
      {"safe large data past the end", [](const IMemoryReader& r) { return r.SafeReadLargeData(64, 8); }, O::Same},
      {"safe large data cut at the end", [](const IMemoryReader& r) { return r.SafeReadLargeData(60, 100); }, O::Same},
  };
  ExpectReads(*view, inMemory, b.Data(), cases);
  // Agreement with the byte-array reader is not enough to show the size, so this confirms that the
  // safe read is shortened to 4 bytes and not padded to 100.
  EXPECT_EQ(view->SafeReadLargeData(60, 100).size(), 4u);
  EXPECT_ANY_THROW(view->CreateSubView(0, 8));
  view->Dispose();
}

// A count read at the last byte of a file may pad a block with at most a page of zeros, never
// with a block as large as the file.
TEST(MemoryMappedRawFileTest, ZerosPastTheEndAreBounded) {
  // The file is several pages long, so a block as large as the file needs far more padding than
  // the limit allows. The values are constexpr, which lets the lambdas below use them without a
  // capture.
  constexpr std::int32_t kFile = 3 * 4096;
  constexpr std::int32_t kLast = kFile - 1;
  constexpr auto kPad = static_cast<std::int32_t>(MemMapReader::kMaxBlockPadding);
  const auto bytes = Counting(kFile);
  TempFile file(bytes);
  auto view = Manager().GetRandomAccessViewer(Guid::NewGuid(), file.Path(), false);
  ASSERT_NE(view, nullptr);
  const MemoryArrayReader inMemory(bytes);
  using O = Outcome;
  // One real byte and kPad zeros are accepted, and a single byte more is refused. For large data,
  // 8 real bytes precede the same padding. The largest count of 64-bit values comes to about 17
  // billion bytes, which does not fit in 32 bits, so the size must be calculated in a wider type
  // before it is compared.
  const std::vector<ReadCase> cases = {
      {"bytes padded by a page", [](const IMemoryReader& r) { return r.ReadBytes(kLast, 1 + kPad); }, O::ViewPads,
       kLast, 1, 1 + kPad},
      {"large data padded by a page", [](const IMemoryReader& r) { return r.ReadLargeData(kLast - 7, 8 + kPad); },
       O::ViewPads, kLast - 7, 1, 8 + kPad},
      {"bytes padded by more than a page", [](const IMemoryReader& r) { return r.ReadBytes(kLast, 2 + kPad); },
       O::BothFail},
      {"bytes as many as the file", [](const IMemoryReader& r) { return r.ReadBytes(kLast, kFile); }, O::BothFail},
      {"doubles as many as the file holds",
       [](const IMemoryReader& r) { return AsBytes(r.ReadDoubles(kLast, kFile / 8)); }, O::BothFail},
      {"floats as many as the file holds",
       [](const IMemoryReader& r) { return AsBytes(r.ReadFloats(kLast, kFile / 4)); }, O::BothFail},
      {"uints as many as the file holds",
       [](const IMemoryReader& r) { return AsBytes(r.ReadUnsignedInts(kLast, kFile / 4)); }, O::BothFail},
      {"ulongs as many as the file holds",
       [](const IMemoryReader& r) { return AsBytes(r.ReadUnsignedLongInts(kLast, kFile / 8)); }, O::BothFail},
      {"large data as large as the file", [](const IMemoryReader& r) { return r.ReadLargeData(kLast - 7, kFile); },
       O::BothFail},
      {"the largest count", [](const IMemoryReader& r) { return AsBytes(r.ReadUnsignedLongInts(kLast, INT32_MAX)); },
       O::BothFail},
  };
  ExpectReads(*view, inMemory, bytes, cases);
  view->Dispose();
}

TEST(MemoryMappedRawFileTest, WindowsUseTheirOwnPositions) {
  const auto bytes = Counting(1000);
  TempFile file(bytes);
  const Guid id = Guid::NewGuid();
  // The two numbers are the start of the window in the file and its size.
  auto view = Manager().GetRandomAccessViewer(id, file.Path(), 600, 100, false);
  ASSERT_NE(view, nullptr);
  // The initial offset only reports where the window lies; reads still count from 0, whereas a
  // byte-array reader expects its offset in every position. Length gives the whole file, 1000, so
  // it must not be used as the limit for reads in this window of 100 bytes.
  EXPECT_EQ(view->InitialOffset(), 600);
  EXPECT_EQ(view->Length(), 1000);
  EXPECT_EQ(view->ReadByte(0), bytes[600]);
  EXPECT_EQ(view->ReadByte(99), bytes[699]);
  // The window is the view's data: reads end where it ends, as in a sub-view of a byte-array
  // reader over the same window, and a block crossing its end reads zeros there even though
  // the file goes on.
  const MemoryArrayReader whole(bytes);
  const auto sameWindow = whole.CreateSubView(600, 100);
  const std::vector<std::uint8_t> window(bytes.begin() + 600, bytes.begin() + 700);
  using O = Outcome;
  // Four doubles from 72 have 28 bytes left in the window. Three are whole, and the fourth reads
  // as zero, although the file has real bytes there.
  const std::vector<ReadCase> cases = {
      {"last byte", [](const IMemoryReader& r) { return std::vector{r.ReadByte(99)}; }, O::Same},
      {"byte past the window", [](const IMemoryReader& r) { return std::vector{r.ReadByte(100)}; }, O::BothFail},
      {"int crossing the window's end", [](const IMemoryReader& r) { return AsBytes(std::vector{r.ReadInt(98)}); },
       O::BothFail},
      {"block up to the window's end", [](const IMemoryReader& r) { return r.ReadBytes(96, 4); }, O::Same},
      {"block crossing the window's end", [](const IMemoryReader& r) { return r.ReadBytes(96, 8); }, O::ViewPads, 96,
       1, 8},
      {"doubles crossing the window's end", [](const IMemoryReader& r) { return AsBytes(r.ReadDoubles(72, 4)); },
       O::ViewPads, 72, 8, 4},
  };
  ExpectReads(*view, *sameWindow, window, cases);
  // Nothing is handed out past the end of the file.
  EXPECT_EQ(Manager().GetRandomAccessViewer(id, file.Path(), 1001, 0, false), nullptr);
  // The requested 5000 bytes are cut to the 100 that the file has from 900 on, so position 99 is
  // the file's last byte and 100 fails.
  auto tail = Manager().GetRandomAccessViewer(id, file.Path(), 900, 5000, false);
  ASSERT_NE(tail, nullptr);
  EXPECT_ANY_THROW(tail->ReadByte(100));
  EXPECT_EQ(tail->ReadByte(99), bytes[999]);
  view->Dispose();
  tail->Dispose();
  // The close comes after both views are disposed, since a mapping that is still held would stay.
  Manager().Close(StreamHelper::ConstructStreamId(id, file.Path()));
}

TEST(MemoryMappedRawFileTest, SameStreamSharesOneCountedMapping) {
  TempFile file(Counting(256));
  const Guid id = Guid::NewGuid();
  const std::string key = StreamHelper::ConstructStreamId(id, file.Path());
  auto first = Manager().GetRandomAccessViewer(id, file.Path(), false);
  auto second = Manager().GetRandomAccessViewer(id, file.Path(), false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  auto mapping = Manager().GetMapping(key);
  ASSERT_NE(mapping, nullptr);
  // Two views make two holders. Looking up the mapping with GetMapping does not add one, although
  // the returned pointer keeps the object itself alive.
  EXPECT_EQ(mapping->GetRefCount(), 2);
  first->Dispose();
  Manager().Close(key);  // a holder remains
  EXPECT_EQ(Manager().GetMapping(key), mapping);
  second->Dispose();
  // A repeated Dispose must not lower the count again, or one view could release the hold of
  // another.
  second->Dispose();  // once only
  // A count of zero does not remove the mapping by itself; it stays registered until the Close
  // that follows.
  EXPECT_EQ(mapping->GetRefCount(), 0);
  Manager().Close(key);
  EXPECT_EQ(Manager().GetMapping(key), nullptr);
  // The pointer obtained earlier still allows the dropped mapping to be examined. The manager has
  // forgotten it, and its error text now records the disposal.
  EXPECT_TRUE(mapping->IsDisposed());
  EXPECT_FALSE(mapping->IsOpenSucceed());
  EXPECT_EQ(mapping->Errors(), "Done Disposing of a memory mapped file");
  EXPECT_ANY_THROW(first->ReadByte(0));  // a disposed view reads nothing
}

TEST(MemoryMappedRawFileTest, ForcedCloseLeavesLiveViewsReadable) {
  const auto bytes = Counting(512);
  TempFile file(bytes);
  const Guid id = Guid::NewGuid();
  auto view = Manager().GetRandomAccessViewer(id, file.Path(), false);
  ASSERT_NE(view, nullptr);
  // A refresh in acquisition force-closes the stream and maps it again.
  auto fresh = Manager().GetRandomAccessViewer(id, file.Path(), true);
  ASSERT_NE(fresh, nullptr);
  // The old view is read after the replacement, so its bytes must stay mapped until it is
  // disposed, whatever the manager now has under the key.
  EXPECT_EQ(view->ReadBytes(0, 512), bytes);
  EXPECT_EQ(fresh->ReadBytes(0, 512), bytes);
  view->Dispose();
  fresh->Dispose();
  Manager().Close(fresh->StreamId());
}

TEST(MemoryMappedRawFileTest, EmptyGuidKeysByThePlainName) {
  TempFile file(Counting(16));
  auto view = Manager().GetRandomAccessViewer(Guid(), file.Path(), false);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->StreamId(), file.Path());
  ASSERT_NE(Manager().GetMapping(file.Path()), nullptr);
  MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(view, Manager());
  EXPECT_EQ(Manager().GetMapping(file.Path()), nullptr);
}

TEST(MemoryMappedRawFileTest, FailuresLeaveOnlyTheirText) {
  TempFile empty(std::vector<std::uint8_t>{});
  const Guid id = Guid::NewGuid();
  const std::string emptyKey = StreamHelper::ConstructStreamId(id, empty.Path());
  // A failed open returns a null view and throws nothing. The reason is stored under the stream's
  // key and has to be fetched with GetErrors.
  EXPECT_EQ(Manager().GetRandomAccessViewer(id, empty.Path(), false), nullptr);
  EXPECT_EQ(Manager().GetErrors(emptyKey), "Cannot map a zero-length file.");
  EXPECT_EQ(Manager().GetMapping(emptyKey), nullptr);
  std::string text;
  EXPECT_TRUE(MemoryMappedFileHelper::IsFailedToMapAZeroLengthFile(emptyKey, text));
  EXPECT_EQ(text, "Cannot map a zero-length file.");
  // A key that has only an error text counts as unknown here, so asking whether it is open throws.
  EXPECT_THROW(Manager().IsOpen(emptyKey), VelmorPexton::Corvane::Data::KeyNotFoundException);
  Manager().Close(emptyKey);
  // Closing the key also discards its stored text, and the failure is then no longer recognised.
  EXPECT_FALSE(MemoryMappedFileHelper::IsFailedToMapAZeroLengthFile(emptyKey));

  const std::string missing = TempFile::MissingPath();
  EXPECT_EQ(Manager().GetRandomAccessViewer(id, missing, false), nullptr);
  EXPECT_EQ(Manager().GetErrors(StreamHelper::ConstructStreamId(id, missing)), "The file name is invalid : " + missing);
  // The helper answers true only for the zero-length failure, so callers can tell an empty file
  // from one that is missing.
  EXPECT_FALSE(MemoryMappedFileHelper::IsFailedToMapAZeroLengthFile(StreamHelper::ConstructStreamId(id, missing)));

  // A path made of blanks is treated like an empty one.
  EXPECT_EQ(Manager().GetRandomAccessViewer(id, "  ", false), nullptr);
  EXPECT_EQ(Manager().GetErrors(StreamHelper::ConstructStreamId(id, "  ")), "File path is empty or null!");

  TempFile present(Counting(8));
  // OpenRead only attaches to a mapping that exists already. The file is there, but nobody has
  // mapped it, so the open fails.
  EXPECT_EQ(Manager().GetRandomAccessViewer(id, present.Path(), false, DataFileAccessMode::OpenRead), nullptr);
  EXPECT_EQ(Manager().GetErrors(StreamHelper::ConstructStreamId(id, present.Path())),
            "The memory mapped file doesn't exist.");
  EXPECT_FALSE(Manager().IsOpen(""));
  EXPECT_EQ(Manager().GetErrors(""), "");
}

TEST(MemoryMappedRawFileTest, MappingNamesFollowTheAccessMode) {
  TempFile file(Counting(8));
  const Guid id = Guid::NewGuid();
  std::string stripped;
  // The mapping name is the path with its slashes removed; the modes below put a prefix in front
  // of it.
  for (char c : file.Path()) if (c != '/') stripped.push_back(c);
  const struct {
    DataFileAccessMode mode;
    std::string name;
  } cases[] = {
      {DataFileAccessMode::OpenCreateRead, stripped},
      {DataFileAccessMode::OpenCreateReadGlobal, "Global\\" + stripped},
      {DataFileAccessMode::OpenCreateReadLoaderId, id.ToStringN() + "-" + stripped},
  };
  for (const auto& c : cases) {
    // The mapping is built directly, without the manager, and ends with each pass of the loop. Its
    // count is already 1 although no view was made.
    MemoryMappedRawFile mapping(id, file.Path(), c.mode, PersistenceMode::Persisted);
    EXPECT_TRUE(mapping.IsOpenSucceed());
    EXPECT_EQ(mapping.MemMappedFileName(), c.name);
    EXPECT_EQ(mapping.StreamId(), StreamHelper::ConstructStreamId(id, file.Path()));
    EXPECT_EQ(mapping.GetRefCount(), 1);
  }
}

TEST(MemoryMappedRawFileTest, ViewersOfFilesInAcquisitionKeepTemporaryFilesPersisted) {
  TempFile stream(Counting(32), ".tmp");
  const Guid id = Guid::NewGuid();
  // A ".tmp" stream file is mapped as the file it is, at its current length.
  auto view = MemoryMappedFileHelper::GetMemoryMappedViewer(nullptr, id, stream.Path(), true);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ReadByte(31), Counting(32)[31]);
  // Asking again in acquisition drops the old view and maps the file again.
  auto again = MemoryMappedFileHelper::GetMemoryMappedViewer(view, id, stream.Path(), true);
  ASSERT_NE(again, nullptr);
  // The view passed in was disposed by the second request, so callers must continue with the
  // returned one. A refresh through the manager, by contrast, leaves older views readable.
  EXPECT_ANY_THROW(view->ReadByte(0));
  EXPECT_EQ(again->ReadByte(0), 1);
  MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(again, Manager());
  EXPECT_EQ(Manager().GetMapping(StreamHelper::ConstructStreamId(id, stream.Path())), nullptr);

  // Any other name in acquisition is a shared map of the writer; a reader never makes one, so
  // without a writer there is no view, and the reason is kept.
  TempFile shared(Counting(32), ".raw");
  EXPECT_EQ(MemoryMappedFileHelper::GetMemoryMappedViewer(nullptr, id, shared.Path(), true), nullptr);
  EXPECT_EQ(Manager().GetErrors(StreamHelper::ConstructStreamId(id, shared.Path())),
            "temp memory mapped physical file does not exist");
  // No view exists here, but the stored error text would otherwise remain under this key.
  Manager().Close(StreamHelper::ConstructStreamId(id, shared.Path()));
}

TEST(MemoryMappedRawFileTest, ReadOnlyViewsRefuseWrites) {
  TempFile file(Counting(64));
  auto view = Manager().GetRandomAccessViewer(Guid::NewGuid(), file.Path(), false);
  ASSERT_NE(view, nullptr);
  // A write fails with an exception and is not silently ignored. An increment has to write as
  // well, so it fails in the same way, and the first byte keeps its value of 1.
  EXPECT_ANY_THROW(view->WriteInt(0, 5));
  EXPECT_ANY_THROW(view->IncrementInt(0));
  EXPECT_EQ(view->ReadByte(0), 1);
  EXPECT_EQ(view->SuggestedChunkSize(), 0);
  MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(view, Manager());
}

TEST(MemoryMappedRawFileTest, ConcurrentOpensOfOneStreamShareOneMapping) {
  TempFile file(Counting(128));
  const Guid id = Guid::NewGuid();
  // The vector has its full size before the threads start, so each one fills its own element
  // without a lock and nothing is moved in memory meanwhile.
  std::vector<std::shared_ptr<VelmorPexton::Corvane::Mirevo::Facade::Interfaces::IReadWriteAccessor>> views(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < views.size(); ++i) {
    threads.emplace_back([&, i] { views[i] = Manager().GetRandomAccessViewer(id, file.Path(), false); });
  }
  // The results may be read only once every thread has finished storing its view.
  for (auto& t : threads) t.join();
  const std::string key = StreamHelper::ConstructStreamId(id, file.Path());
  auto mapping = Manager().GetMapping(key);
  ASSERT_NE(mapping, nullptr);
  // All eight holds must be on this one mapping. If two threads had each mapped the file, the
  // count here would be lower.
  EXPECT_EQ(mapping->GetRefCount(), 8);
  for (auto& v : views) {
    ASSERT_NE(v, nullptr);
    // The expected 8 is the file's second byte, 1 * 7 + 1, and has nothing to do with the number
    // of views.
    EXPECT_EQ(v->ReadByte(1), 8);
    v->Dispose();
  }
  // The loop has released all eight holds, so this close really removes the mapping.
  Manager().Close(key);
  EXPECT_EQ(Manager().GetMapping(key), nullptr);
}

}  // namespace
