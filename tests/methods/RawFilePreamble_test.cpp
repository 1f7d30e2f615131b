// The records that open every current raw file, read in the loader's order through both
// readers, whole and damaged.
#include <gtest/gtest.h>

#include <random>

#include "container/file/AutoSamplerConfig.h"
#include "container/file/StoredFileHeader.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/file/RawFileInfo.h"
#include "container/io/StreamHelper.h"
#include "methods/instrument/Method.h"
#include "methods/sequence/SequenceRow.h"
#include "tests/support/LibraryFailure.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using VelmorPexton::Platform::Guid;
using VelmorPexton::Testing::MethodRecordFixture;
using VelmorPexton::Testing::RawFilePreambleFixture;
using VelmorPexton::Testing::TempFile;

// Collects what one pass over the preamble produced. The method stays null when the raw-file
// information reports no experiment method, so callers check it before use. The end is the
// position just after the last record read.
struct Loaded {
  StructWrappers::FileHeader header;
  StructWrappers::SequenceRow row;
  StructWrappers::AutoSamplerConfig autoSampler;
  std::unique_ptr<StructWrappers::RawFileInfo> info;
  std::unique_ptr<StructWrappers::Method> method;
  std::int64_t end = 0;
  bool checksumValid = false;
};

// The refusal of this loader itself, not of the library, of a header it does not know.
struct UnrecognizedFile {};

// Reads the preamble the way a loader does; throws on the first failure.
Loaded LoadPreamble(const Facade::Interfaces::IMemoryReader& reader) {
  Loaded out;
  std::int64_t position = 0;
  // The revision is not known until the header has been read, so the header itself is loaded with
  // 0. Every later record is given the revision found here.
  position += out.header.Load(reader, position, 0);
  const int revision = out.header.Revision();
  // This check has to come before the next record, because the revision decides the layout by
  // which all the following bytes are read.
  if (!out.header.IsValidRevision() || out.header.IsNewerRevision()) {
    throw UnrecognizedFile();
  }
  // Records have no stored offsets here: each Load returns its length, and the sum is where the
  // next record starts. Changing the order of these calls would read one record's bytes as
  // another's.
  position += out.row.Load(reader, position, revision);
  position += out.autoSampler.Load(reader, position, revision);
  out.info = std::make_unique<StructWrappers::RawFileInfo>(Readers::MemoryMappedRawFileManager::Instance(),
                                                            Guid::NewGuid(), "file.raw", revision);
  position += out.info->Load(reader, position, revision);
  // The method record is read only if the information record announces one, so that record must be
  // loaded first.
  if (out.info->HasExpMethod()) {
    out.method = std::make_unique<StructWrappers::Method>();
    position += out.method->Load(reader, position, revision);
  }
  out.end = position;
  // The checksum is taken through the reader after all records are loaded and does not move the
  // position. A mismatch is recorded rather than thrown, which lets a test see the loaded values
  // as well.
  out.checksumValid = out.header.ValidCrc(reader);
  return out;
}

RawFilePreambleFixture Fixture() {
  RawFilePreambleFixture f;
  f.header.fileRev = 66;
  f.header.description = "preamble";
  f.row.sampleName = "S1";
  f.row.vial = "A:1";
  f.autoSampler.trayName = "Tray";
  f.autoSampler.vialsPerTray = 54;
  f.info.userLabels = {"a", "b", "c", "d", "e"};
  f.info.computerName = "PC";
  MethodRecordFixture m;
  m.descriptions = {{"Pump", "LC"}};
  m.payload = std::vector<std::uint8_t>(300, 0x5A);
  f.method = m;
  // The trailer stands for the device data behind the preamble. Its 200 bytes are the distance
  // that the tests subtract from the layout's end to find where the preamble stops.
  f.trailer = std::vector<std::uint8_t>(200, 0x11);
  f.info.controllers = {{0, 0, 0}};  // patched below to point into the trailer
  f.validChecksum = true;
  return f;
}

// Builds the file twice, because the controller offset depends on the finished length. The first
// build measures the end, and the second stores end - 100, the middle of the 200-byte trailer. The
// placeholder controller keeps the count the same in both builds, so the measured end still holds.
// The layout may be null.
std::vector<std::uint8_t> Built(RawFilePreambleFixture::Layout* layout) {
  RawFilePreambleFixture f = Fixture();
  RawFilePreambleFixture::Layout first;
  f.Build(&first);
  f.info.controllers = {{0, 0, static_cast<std::int64_t>(first.end - 100)}};
  return f.Build(layout);
}

TEST(RawFilePreambleTest, RecordsFollowOneAnotherInBothReaders) {
  RawFilePreambleFixture::Layout layout;
  const auto file = Built(&layout);
  TempFile onDisk(file);
  auto mapped = Readers::MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(Guid::NewGuid(), onDisk.Path(),
                                                                                        false);
  ASSERT_NE(mapped, nullptr);
  Readers::MemoryArrayReader inMemory(file);
  // Both readers go through the same checks, so a difference between reading from memory and from
  // a mapped file shows up as a failure of one pass.
  for (const Facade::Interfaces::IMemoryReader* reader :
       {static_cast<const Facade::Interfaces::IMemoryReader*>(&inMemory),
        static_cast<const Facade::Interfaces::IMemoryReader*>(mapped.get())}) {
    const Loaded loaded = LoadPreamble(*reader);
    EXPECT_EQ(loaded.row.SampleName(), "S1");
    EXPECT_EQ(loaded.row.Vial(), "A:1");
    EXPECT_EQ(loaded.autoSampler.TrayName(), "Tray");
    EXPECT_EQ(loaded.autoSampler.VialsPerTray(), 54);
    EXPECT_EQ(loaded.info->ComputerName(), "PC");
    ASSERT_EQ(loaded.info->NumberOfVirtualControllers(), 1);
    EXPECT_EQ(loaded.info->VirtualControllers()[0].Offset(), static_cast<std::int64_t>(layout.end - 100));
    ASSERT_NE(loaded.method, nullptr);
    // The method payload is 300 bytes long and lies directly before the 200-byte trailer, hence
    // end - 200 - 300.
    EXPECT_EQ(loaded.method->StartingOffset(), static_cast<std::int64_t>(layout.end - 200 - 300));
    EXPECT_EQ(loaded.method->MethodFileBytes(), std::vector<std::uint8_t>(300, 0x5A));
    // The preamble ends exactly where the trailer begins; a record that returned a wrong length
    // would move this sum.
    EXPECT_EQ(loaded.end, static_cast<std::int64_t>(layout.end - 200));
    EXPECT_TRUE(loaded.checksumValid);
  }
  // The mapping is given back while the temporary file still exists.
  Readers::MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(mapped,
                                                                   *Readers::MemoryMappedRawFileManager::Instance());
}

TEST(RawFilePreambleTest, EveryTruncationFailsCleanly) {
  RawFilePreambleFixture::Layout layout;
  const auto file = Built(&layout);
  const std::size_t preambleEnd = layout.end - 200;  // the trailer is device data
  // The mapped view bounds its block reads by the length of the mapped file, not of a window,
  // so each cut is a file of its own: the whole file written once, then cut shorter step by
  // step, longest first.
  TempFile onDisk(std::vector<std::uint8_t>(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(preambleEnd)));
  auto& manager = *Readers::MemoryMappedRawFileManager::Instance();
  // The decrement happens in the condition, so the body sees preambleEnd - 1 down to 0. The
  // complete preamble, which would load, is never tried.
  for (std::size_t cut = preambleEnd; cut-- > 0;) {
    const std::vector<std::uint8_t> prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
    Readers::MemoryArrayReader inMemory(prefix);
    EXPECT_LIBRARY_THROW(LoadPreamble(inMemory)) << "in memory, " << cut << " bytes";
    onDisk.Truncate(cut);
    // All cuts share one path, so a fresh id gives each its own stream id and keeps it apart from
    // the mapping of the longer file before it.
    const Guid id = Guid::NewGuid();
    auto mapped = manager.GetRandomAccessViewer(id, onDisk.Path(), false);
    // An empty file cannot be mapped, so there is no viewer to release. The manager still
    // remembers the failure under the stream id, and closing that id clears it away.
    if (cut == 0) {
      EXPECT_EQ(mapped, nullptr);
      EXPECT_TRUE(Readers::MemoryMappedFileHelper::IsFailedToMapAZeroLengthFile(
          Readers::StreamHelper::ConstructStreamId(id, onDisk.Path())));
      manager.Close(Readers::StreamHelper::ConstructStreamId(id, onDisk.Path()));
      continue;
    }
    ASSERT_NE(mapped, nullptr);
    EXPECT_LIBRARY_THROW(LoadPreamble(*mapped)) << "mapped, " << cut << " bytes";
    // The view has to be released before the next pass shortens the file, since touching mapped
    // pages beyond a file's new end can raise a fault instead of an exception.
    Readers::MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(mapped, manager);
  }
}

TEST(RawFilePreambleTest, RandomDamageNeverCrashes) {
  RawFilePreambleFixture::Layout layout;
  const auto file = Built(&layout);
  // A fixed seed repeats the same damage on each run with a given standard library. The
  // distribution's algorithm is left to the implementation, so positions can differ between
  // libraries.
  std::mt19937 rng(2024);
  std::uniform_int_distribution<std::size_t> where(0, file.size() - 1);
  for (int round = 0; round < 400; ++round) {
    auto damaged = file;
    // The number of flips cycles from 1 to 8: round 0 makes one, round 7 makes eight and round 8
    // starts again at one. Two flips can hit the same bit and cancel out, which is harmless here.
    const int flips = 1 + round % 8;
    for (int i = 0; i < flips; ++i) damaged[where(rng)] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
    Readers::MemoryArrayReader reader(damaged);
    // Success and a clean failure are both fine; any other exception fails the test.
    try {
      LoadPreamble(reader);
    } catch (const VelmorPexton::Corvane::Data::Exception&) {
    } catch (const UnrecognizedFile&) {
    }
  }
}

TEST(RawFilePreambleTest, AWrongChecksumIsReported) {
  auto file = Built(nullptr);
  // The last byte belongs to the trailer, so every record still loads and only the checksum can
  // notice the change. This also shows that the checksum covers the device data behind the
  // preamble.
  file[file.size() - 1] ^= 0x01;
  Readers::MemoryArrayReader reader(file);
  EXPECT_FALSE(LoadPreamble(reader).checksumValid);
}

}  // namespace
