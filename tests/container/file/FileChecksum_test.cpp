/*
 * Checks the Adler-32 file checksum when files are read and when they are written. FileOf joins a
 * fixture header to pseudo-random data, and Verifies runs ValidCrc over bytes in place and through
 * copies, so both paths must agree; VerifiesMapped repeats the check on a mapped file. For
 * writing, Written saves a header, appends data, updates the checksum and saves the header again.
 * Expected sums come from zlib or the fixtures, and the cases cover which revisions are summed,
 * whether the header seeds the sum and where summing stops.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <sstream>
#include <stdexcept>

#include "container/file/Adler32.h"
#include "container/file/StoredFileHeader.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/TempFile.h"

namespace {

using VelmorPexton::Corvane::Mirevo::DeviceErrors;
using VelmorPexton::Corvane::Mirevo::Facade::Interfaces::IMemoryReader;
using VelmorPexton::Corvane::Mirevo::Facade::Interfaces::IReadWriteAccessor;
using VelmorPexton::Corvane::Mirevo::Readers::MemoryArrayReader;
using VelmorPexton::Corvane::Mirevo::Readers::MemoryMappedFileHelper;
using VelmorPexton::Corvane::Mirevo::Readers::MemoryMappedRawFileManager;
using VelmorPexton::Platform::Guid;
using VelmorPexton::Testing::TempFile;
using VelmorPexton::Corvane::Mirevo::StructWrappers::FileHeader;
using VelmorPexton::Corvane::Mirevo::StructWrappers::FileHeaderExtension;
using VelmorPexton::Testing::ExpectedFileChecksum;
using VelmorPexton::Testing::FileHeaderFixture;
using VelmorPexton::Testing::StoreFileChecksum;

constexpr std::size_t kTenMiB = 10485760;

// Random data bytes, made once for the whole suite: the largest file needs a little over
// 10 MiB of them, and a file takes its data from a seed-chosen start inside the pool.
const std::vector<std::uint8_t>& RandomPool() {
  static const std::vector<std::uint8_t> pool = [] {
    std::vector<std::uint8_t> bytes(kTenMiB + 2 * 65536);
    // The fixed seed gives the same bytes on each run, so a failing sum can be reproduced.
    std::mt19937_64 rng(1);
    for (std::size_t i = 0; i < bytes.size(); i += 8) {
      const std::uint64_t word = rng();
      // The size is capped at what is left, so a last word that only partly fits would not write
      // past the end.
      std::memcpy(bytes.data() + i, &word, std::min<std::size_t>(8, bytes.size() - i));
    }
    return bytes;
  }();
  return pool;
}

std::span<const std::uint8_t> RandomData(std::size_t dataBytes, unsigned seed) {
  const auto& pool = RandomPool();
  // Seed 1 starts at 7919 and seed 9 at 71271 - 65536 = 5735. The start stays below 65536, so the
  // subtraction in the next check cannot wrap.
  const std::size_t start = (seed * 7919u) % 65536u;
  if (dataBytes > pool.size() - start) throw std::length_error("more data than the random pool holds");
  return std::span(pool).subspan(start, dataBytes);
}

std::vector<std::uint8_t> FileOf(std::uint16_t revision, std::size_t dataBytes, unsigned seed = 1) {
  FileHeaderFixture h;
  h.fileRev = revision;
  h.description = "checksummed";
  std::vector<std::uint8_t> file = h.Build();
  const auto data = RandomData(dataBytes, seed);
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

// A reader holding no bytes in place: the sum is taken through copies of the data.
class CopyingReader : public IMemoryReader {
 public:
  // Keeps a reference, so the inner reader must outlive this object. In Verifies the wrapper is a
  // temporary that ends with its statement, before the reader does.
  explicit CopyingReader(const MemoryArrayReader& inner) : inner_(inner) {}
  bool PreferLargeReads() const override { return false; }
  std::int64_t InitialOffset() const override { return 0; }
  std::int64_t Length() const override { return inner_.Length(); }
  bool SupportsSubViews() const override { return false; }
  std::int64_t BytesAvailable(std::int64_t position) const override { return inner_.BytesAvailable(position); }
  void CopyBytes(std::int64_t position, std::span<std::byte> destination) const override {
    inner_.CopyBytes(position, destination);
  }
  // The null result goes with SupportsSubViews returning false: a caller has to fall back on
  // CopyBytes.
  std::shared_ptr<IReadWriteAccessor> CreateSubView(std::int64_t, std::int64_t) const override { return nullptr; }

 private:
  const MemoryArrayReader& inner_;
};

// The check over the bytes in place, which a check through copies must agree with.
bool Verifies(const std::vector<std::uint8_t>& file) {
  MemoryArrayReader reader(file);
  FileHeader header;
  // The revision argument is 0; the one that decides how the sum is checked comes from the header
  // bytes themselves.
  header.Load(reader, 0, 0);
  const bool valid = header.ValidCrc(reader);
  EXPECT_EQ(header.ValidCrc(CopyingReader(reader)), valid) << "through copies";
  return valid;
}

// The same check through a view of the file mapped from disk, as the loader makes it.
bool VerifiesMapped(const std::vector<std::uint8_t>& file) {
  TempFile onDisk(file);
  auto& manager = *MemoryMappedRawFileManager::Instance();
  auto view = manager.GetRandomAccessViewer(Guid::NewGuid(), onDisk.Path(), false);
  if (!view) {
    // Returning false alone would satisfy a caller that expects a damaged file, so the mapping
    // failure is recorded as well.
    ADD_FAILURE() << "the file did not map";
    return false;
  }
  FileHeader header;
  header.Load(*view, 0, 0);
  const bool valid = header.ValidCrc(*view);
  // The result is taken before the view is released, and the release comes before the temporary
  // file goes out of scope.
  MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(view, manager);
  return valid;
}

TEST(FileChecksumTest, SumMatchesTheZlibOracleAcrossChunkBoundaries) {
  // Summed in place in parallel chunks of 1 MiB, or through copies read in one piece up to
  // 500,000 data bytes and in parallel pieces beyond; and the 10 MiB cut.
  for (std::size_t data : {std::size_t{0}, std::size_t{1}, std::size_t{500000}, std::size_t{500001},
                           std::size_t{1500000}, std::size_t{1} << 20, (std::size_t{1} << 20) + 1,
                           std::size_t{2} << 20, kTenMiB - 1356, kTenMiB - 1356 + 4096}) {
    // Using the size as seed starts most sizes at a different place in the pool. With kTenMiB -
    // 1356 data bytes the file is exactly 10 MiB; the last size runs 4096 bytes past the cut.
    const auto file = FileOf(66, data, static_cast<unsigned>(data));
    const MemoryArrayReader reader(file);
    const CopyingReader copying(reader);
    EXPECT_EQ(FileHeader::ComputeFileChecksum(reader), ExpectedFileChecksum(file)) << data;
    EXPECT_EQ(FileHeader::ComputeFileChecksum(copying), ExpectedFileChecksum(file)) << "through copies, " << data;
  }
}

TEST(FileChecksumTest, HeaderOnlyFileChecksumsTheHeaderAlone) {
  auto file = FileOf(66, 0);
  ASSERT_EQ(file.size(), 1356u);
  StoreFileChecksum(file);
  // The sum is now in the header it covers, so this passes only if the stored field does not
  // influence the result.
  EXPECT_TRUE(Verifies(file));
  std::vector<std::uint8_t> header(file.begin(), file.end());
  VelmorPexton::Corvane::Mirevo::StructWrappers::Adler32 seed;
  seed.CalcFileHeader(header);
  MemoryArrayReader reader(file);
  EXPECT_EQ(FileHeader::ComputeFileChecksum(reader), seed.Checksum());
}

TEST(FileChecksumTest, OnlyTheFirstTenMebibytesCount) {
  // The 1356 header bytes push the file past 10 MiB by the same amount, so offset kTenMiB + 10
  // exists and lies beyond the cut.
  auto file = FileOf(66, kTenMiB, 3);
  StoreFileChecksum(file);
  ASSERT_TRUE(Verifies(file));
  EXPECT_TRUE(VerifiesMapped(file));
  // Damage flipped in place and back: the file is over 10 MiB, copies of it cost more than
  // the checks.
  file[kTenMiB + 10] ^= 0xFF;
  EXPECT_TRUE(Verifies(file)) << "damage past the summed range";
  file[kTenMiB + 10] ^= 0xFF;
  // This is the last byte that counts. The limit is measured from the start of the file, header
  // included, and the earlier damage was undone first so that this flip acts alone.
  file[kTenMiB - 1] ^= 0xFF;
  EXPECT_FALSE(Verifies(file)) << "damage inside the summed range";
  EXPECT_FALSE(VerifiesMapped(file)) << "damage inside the summed range";
}

TEST(FileChecksumTest, WhichFilesAreSummed) {
  const struct {
    std::uint16_t revision;
    bool storeValid;
    std::uint32_t stored;  // used when storeValid is false
    bool valid;
  } cases[] = {
      {66, true, 0, true},   {50, true, 0, true},           {66, false, 0x12345678, false},
      {50, false, 1, false}, {49, false, 0x12345678, true},  // below 50 never summed
      {66, false, 0, true},  // a stored 0 means none
  };
  for (const auto& c : cases) {
    auto file = FileOf(c.revision, 2000, 9);
    if (c.storeValid) {
      StoreFileChecksum(file);
    } else {
      // The checksum sits at bytes 148 to 151, low byte first: 0x12345678 is stored as 78 56 34
      // 12.
      for (int i = 0; i < 4; ++i)
        file[148 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(c.stored >> (8 * i));
    }
    EXPECT_EQ(Verifies(file), c.valid) << "revision " << c.revision << " stored " << c.stored;
  }
}

TEST(FileChecksumTest, RevisionsBeforeHeaderSeedingAlsoPassWithASumOverTheDataAlone) {
  const struct {
    std::uint16_t revision;
    bool valid;
  } cases[] = {{50, true}, {56, true}, {57, false}, {66, false}};
  for (const auto& c : cases) {
    auto file = FileOf(c.revision, 3000, 11);
    // The sum starts from 0 rather than Adler-32's usual 1 and skips the header. Revisions 50 and
    // 56 accept it beside the header-seeded form; from 57 on it is refused.
    const auto sum = static_cast<std::uint32_t>(::adler32(0, file.data() + FileHeaderFixture::kSize,
                                                          static_cast<uInt>(file.size() - FileHeaderFixture::kSize)));
    for (int i = 0; i < 4; ++i) file[148 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sum >> (8 * i));
    EXPECT_EQ(Verifies(file), c.valid) << "revision " << c.revision;
    // Offset 2000 is past the 1356-byte header, so the flip damages data and neither form of the
    // sum can match.
    file[2000] ^= 0x01;
    EXPECT_FALSE(Verifies(file)) << "damaged data, revision " << c.revision;
  }
}

TEST(FileChecksumTest, DamageInsideTheHeaderOtherThanTheSumIsDetected) {
  auto file = FileOf(66, 100);
  StoreFileChecksum(file);
  // Offset 400 is inside the header but outside the checksum field, so the header seed has to
  // catch it.
  file[400] ^= 0x01;
  EXPECT_FALSE(Verifies(file));
}

// The order matters: the first save puts header bytes in the stream, the update computes the sum
// over header and data, and the second save overwrites the header in place with the sum filled in.
// The header is passed by value, so the caller's copy keeps its old checksum.
std::vector<std::uint8_t> Written(FileHeader header, std::size_t dataBytes, bool* ok = nullptr) {
  std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
  DeviceErrors errors;
  FileHeaderExtension::Save(header, stream, errors);
  const auto data = RandomData(dataBytes, 5);
  stream.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  const bool updated = header.UpdateFileHeaderCheckSum(stream, errors);
  if (ok) *ok = updated;
  stream.seekp(0);
  FileHeaderExtension::Save(header, stream, errors);
  const std::string bytes = stream.str();
  return {bytes.begin(), bytes.end()};
}

std::uint32_t StoredSum(const std::vector<std::uint8_t>& file) {
  // The top byte is widened before the shift because, as an int, a value of 128 or more moved up
  // by 24 would reach the sign bit.
  return file[148] | file[149] << 8 | file[150] << 16 | static_cast<std::uint32_t>(file[151]) << 24;
}

TEST(FileChecksumTest, WrittenFilesSeedWithTheHeaderFromRevision57AndVerify) {
  const struct {
    int revision;
    bool headerSeeded;
  } cases[] = {{40, false}, {50, false}, {56, false}, {57, true}, {66, true}};
  // A header alone sums an empty range: its checksum is the seed.
  for (std::size_t data : {std::size_t{0}, std::size_t{5000 - 1356}, std::size_t{70000}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(::testing::Message() << "revision " << c.revision << " with " << data << " data bytes");
      FileHeader header;
      header.SetRevision(c.revision);
      bool ok = false;
      const auto file = Written(header, data, &ok);
      ASSERT_TRUE(ok);
      ASSERT_EQ(file.size(), 1356 + data);
      // With no data this is 0, the starting value. Revisions 50 and 56 then store 0, which a
      // reader takes as no checksum, so Verifies still passes.
      const std::uint32_t dataOnly =
          static_cast<std::uint32_t>(::adler32(0, file.data() + 1356, static_cast<uInt>(data)));
      EXPECT_EQ(StoredSum(file), c.headerSeeded ? ExpectedFileChecksum(file) : dataOnly);
      // Revision 40 passes for another reason: its sum is written, but files below revision 50 are
      // not checked on reading.
      EXPECT_TRUE(Verifies(file));
    }
  }
}

TEST(FileChecksumTest, StreamShorterThanAHeaderIsRecordedNotThrown) {
  FileHeader header;
  std::stringstream stream(std::ios::in | std::ios::out | std::ios::binary);
  stream.write("short", 5);
  DeviceErrors errors;
  // Five bytes cannot hold the 1356-byte header. The failure shows in the return value and the
  // error object, and the checksum keeps its default of 0.
  EXPECT_FALSE(header.UpdateFileHeaderCheckSum(stream, errors));
  EXPECT_TRUE(errors.HasError());
  EXPECT_EQ(header.CheckSum(), 0u);
}

}  // namespace
