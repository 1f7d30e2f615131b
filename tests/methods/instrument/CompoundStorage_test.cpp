/*
 * Tests reading of compound files through CompoundStorage, and the subtree walk and error
 * reporting that DeviceStorage puts on top of it. Files are built in memory, opened, and compared
 * with the content they were made from, including order, text decoding and missing names. A second
 * group feeds cut and altered bytes through ReadEverything, which tolerates library errors at each
 * entry but lets other exceptions reach the test. The last test checks that GLib messages are
 * silenced only while a CompoundLibraryLog exists.
 */
#include "methods/instrument/CompoundStorage.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

#include <glib.h>

#include "methods/instrument/CompoundLibraryLog.h"
#include "methods/instrument/DeviceStorage.h"
#include "methods/instrument/MethodFileHeaderExtension.h"
#include "tests/support/CompoundFileBuilder.h"
#include "tests/support/LibraryFailure.h"

namespace {

using VelmorPexton::Corvane::Mirevo::StructWrappers::CompoundLibraryLog;
using VelmorPexton::Corvane::Mirevo::StructWrappers::CompoundStorage;
using VelmorPexton::Corvane::Mirevo::StructWrappers::DeviceStorage;
using VelmorPexton::Corvane::Mirevo::StructWrappers::MethodFileHeaderExtension;
using VelmorPexton::Testing::CompoundFileBuilder;
using VelmorPexton::Testing::Utf16LeBytes;
using Bytes = std::vector<std::uint8_t>;

// The content depends only on size and salt, so a test can compute the expected bytes again
// instead of keeping a copy.
Bytes Pattern(std::size_t size, std::uint8_t salt) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 31 + salt) & 0xFF);
  return bytes;
}

// Every shape the readers meet: several streams, nested storages, text in UTF-16, empty
// streams, a stream in the mini stream and one well past its 4096-byte cut-off, a
// non-ASCII name, entries added out of directory order.
Bytes MixedFile() {
  return CompoundFileBuilder()
      .Stream("Zeta", Pattern(10, 1))
      .Stream("Empty", {})
      .Stream("Large", Pattern(70000, 2))
      .Stream("Cutoff", Pattern(4096, 3))
      .Stream("LC/Text", Utf16LeBytes(u"Flow 0.3 mL/min \u00b5L \u6e29\u5ea6", 2))
      .Stream("LC/Curve", Pattern(300, 4))
      .Stream("LC/Inner/Deep", Pattern(5000, 5))
      .Stream("\u00c9tat", Pattern(7, 6))
      .Storage("MS")
      .Build();
}

TEST(CompoundStorageTest, ReadsBackEveryEntryExactly) {
  const auto root = CompoundStorage::OpenMemory(MixedFile());
  std::vector<std::string> names;
  // The slash marks storages, so the comparison checks each entry's kind as well as its place.
  for (const auto& e : root->Entries()) names.push_back(e.Name + (e.IsStorage ? "/" : ""));
  // Directory order, not insertion order: by length, then upper-cased.
  EXPECT_EQ(names, (std::vector<std::string>{"LC/", "MS/", "Zeta", "\u00c9tat", "Empty", "Large", "Cutoff"}));

  const std::vector<std::pair<std::string, Bytes>> streams = {
      {"Zeta", Pattern(10, 1)}, {"Empty", {}}, {"Large", Pattern(70000, 2)}, {"Cutoff", Pattern(4096, 3)},
      {"\u00c9tat", Pattern(7, 6)}};
  for (const auto& [name, expected] : streams) {
    auto stream = root->OpenStream(name);
    ASSERT_NE(stream, nullptr) << name;
    EXPECT_EQ(stream->Length(), static_cast<std::int64_t>(expected.size())) << name;
    EXPECT_EQ(stream->ReadAll(), expected) << name;
  }
  const auto lc = root->OpenStorage("LC");
  ASSERT_NE(lc, nullptr);
  // The length passed is in bytes and includes the two zero units added after the text; the
  // decoded result comes back without them. The stream is opened a second time just to ask for its
  // length.
  EXPECT_EQ(lc->OpenStream("Text")->ReadCharArray(lc->OpenStream("Text")->Length()),
            "Flow 0.3 mL/min \u00b5L \u6e29\u5ea6");
  EXPECT_EQ(lc->OpenStorage("Inner")->OpenStream("Deep")->ReadAll(), Pattern(5000, 5));
  // Kinds are kept apart, and missing names give nothing.
  EXPECT_EQ(root->OpenStorage("Zeta"), nullptr);
  EXPECT_EQ(root->OpenStream("LC"), nullptr);
  EXPECT_EQ(root->OpenStream("Nothing"), nullptr);
  // An empty storage opens normally and has no entries, unlike a missing one, which gives null.
  EXPECT_TRUE(root->OpenStorage("MS")->Entries().empty());
}

TEST(CompoundStorageTest, SubtreeWalkListsLevelThenEachStoragesSubtree) {
  const auto root = CompoundStorage::OpenMemory(
      CompoundFileBuilder().Stream("B/X/s1", {1}).Stream("A/s2", {2}).Stream("B/s3", {3}).Storage("A/Y").Build());
  // The root's own level gives A and B, then A's subtree adds Y, and B's adds X. A plain
  // depth-first walk would give A, Y, B, X instead.
  EXPECT_EQ(DeviceStorage::GetStorageNames(*root, DeviceStorage::StorageType),
            (std::vector<std::string>{"A", "B", "Y", "X"}));
  // The root has no streams, so A's s2 comes first, then s3 from B and last s1 from B/X, which
  // lies one level deeper.
  EXPECT_EQ(DeviceStorage::GetStorageNames(*root, DeviceStorage::StreamType),
            (std::vector<std::string>{"s2", "s3", "s1"}));
}

// "Z" precedes "AA" because it is shorter. "abc" and "ABC" are equal once upper-cased, so neither
// is less. The underscore row tells the case rule apart: "_" (0x5F) sorts after "A" (0x41) but
// would sort before "a" (0x61).
TEST(CompoundStorageTest, DirectoryOrderComparesLengthThenUpperCasedUnits) {
  struct Case {
    std::string a, b;
    bool less;
  } cases[] = {{"Z", "AA", true},    {"ab", "AC", true},     {"AC", "ab", false}, {"abc", "ABC", false},
               {"\u00e9", "F", false}, {"\u00e9t", "\u00c9u", true}, {"_", "a", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(CompoundStorage::DirectoryOrderLess(c.a, c.b), c.less) << c.a << " < " << c.b;
  }
}

TEST(CompoundStorageTest, StreamIoRules) {
  const auto root = CompoundStorage::OpenMemory(CompoundFileBuilder()
                                                    .Stream("T", Utf16LeBytes(std::u16string(u"\0\0ABC", 5), 2))
                                                    .Stream("Odd", {'A', 0, 'B'})
                                                    .Stream("Short", {1, 2, 3})
                                                    .Build());
  // The stream holds five units and two added zeros, 7 * 2 = 14 bytes. Zero units at both ends are
  // dropped, leaving "ABC".
  EXPECT_EQ(root->OpenStream("T")->ReadCharArray(14), "ABC");
  EXPECT_EQ(root->OpenStream("T")->ReadCharArray(0), "");
  // Three bytes make one whole UTF-16 unit; the odd byte left over is dropped.
  EXPECT_EQ(root->OpenStream("Odd")->ReadCharArray(3), "A");
  auto stream = root->OpenStream("Short");
  Bytes none;
  // A read into an empty buffer asks for nothing and must not throw.
  stream->Read(none);
  Bytes four(4);
  // Asking for four bytes of a three-byte stream fails as a whole instead of returning a part. The
  // exception is caught by hand because its exact text is checked.
  try {
    stream->Read(four);
    ADD_FAILURE() << "a short read succeeded";
  } catch (const VelmorPexton::Corvane::Data::Exception& e) {
    EXPECT_STREQ(e.what(), "Unable to read from stream");
  }
}

TEST(CompoundStorageTest, ForeignBytesAndMissingFilesFailWithAMessage) {
  EXPECT_LIBRARY_THROW(CompoundStorage::OpenMemory({}));
  EXPECT_LIBRARY_THROW(CompoundStorage::OpenMemory(Pattern(2048, 9)));
  EXPECT_LIBRARY_THROW(CompoundStorage::OpenFile("/nonexistent/folder/x.meth"));
  // Unlike CompoundStorage, DeviceStorage does not throw on foreign bytes: it returns an object
  // with a message and a null storage, so callers have to look at the message.
  const auto storage = DeviceStorage::FromBytes(Pattern(600, 1));
  EXPECT_FALSE(storage->ErrorMessage().empty());
  EXPECT_EQ(storage->Storage(), nullptr);
}

TEST(CompoundStorageTest, DeeplyNestedStoragesAreRefusedNotRecursedInto) {
  std::string path;
  // Builds a chain S0/S1/... eight levels deeper than the limit.
  for (int i = 0; i < CompoundStorage::MaximumDepth + 8; ++i) path += "S" + std::to_string(i) + "/";
  const auto root = CompoundStorage::OpenMemory(CompoundFileBuilder().Stream(path + "leaf", {1}).Build());
  // Opening the file has already succeeded above; it is the walk that refuses the depth, before
  // the nesting can exhaust the stack.
  EXPECT_LIBRARY_THROW(DeviceStorage::GetStorageNames(*root, DeviceStorage::StorageType));
}

// Every cut and random damage of a small compound file either reads or fails with one of the
// library's errors: the open, the walk, every stream and the checksum.
void ReadEverything(const Bytes& bytes) {
  std::shared_ptr<CompoundStorage> root;
  try {
    root = CompoundStorage::OpenMemory(bytes);
  } catch (const VelmorPexton::Corvane::Data::Exception&) {
    return;
  }
  std::function<void(const CompoundStorage&)> visit = [&](const CompoundStorage& storage) {
    for (const auto& entry : storage.Entries()) {
      // The try block sits inside the loop, so one bad entry does not keep its siblings from being
      // read. An error raised while a child is listed is caught at the entry that led to it.
      try {
        if (entry.IsStorage) {
          if (auto child = storage.OpenStorage(entry.Name)) visit(*child);
        } else if (auto stream = storage.OpenStream(entry.Name)) {
          stream->ReadAll();
          stream->ReadCharArray(stream->Length());
        }
      } catch (const VelmorPexton::Corvane::Data::Exception&) {
      }
    }
  };
  visit(*root);
  std::uint32_t checksum = 0;
  std::string message;
  // This call stands outside any try block, so the checksum has to report damage through its
  // return value and message; an exception here would fail the test.
  MethodFileHeaderExtension::CalcChecksum(root.get(), checksum, message);
}

// Kept small because the truncation test reads it once for every possible length. It still has
// streams on both sides of the 4096-byte cut-off, with 5000 bytes in LC/Data.
Bytes SmallFile() {
  return CompoundFileBuilder()
      .Stream("Varq Header", Pattern(1356, 7))
      .Stream("AuditData", {0, 0, 0, 0})
      .Stream("LC/Text", Utf16LeBytes(u"Pump A", 1))
      .Stream("LC/Data", Pattern(5000, 8))
      .Stream("MS/Text", Utf16LeBytes(u"Scan 1"))
      .Build();
}

TEST(CompoundStorageTest, EveryTruncationFailsCleanly) {
  const auto bytes = SmallFile();
  // Covers every length from zero to one byte short of the whole file.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    ReadEverything(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
  }
}

TEST(CompoundStorageTest, RandomByteFlipsNeverCrash) {
  const auto bytes = SmallFile();
  // The engine's output is fixed by the standard and reduced with a plain remainder, so the same
  // damage is made on each platform.
  std::mt19937 random(20);
  for (int round = 0; round < 1500; ++round) {
    auto damaged = bytes;
    const int flips = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < flips; ++i) {
      // Mostly the header and directory sectors, where damage changes structure.
      const std::size_t at =
          random() % 4 == 0 ? random() % damaged.size() : random() % std::min<std::size_t>(damaged.size(), 2048);
      damaged[at] = static_cast<std::uint8_t>(random());
    }
    ReadEverything(damaged);
  }
}

// An application's own handler for libgsf's messages keeps receiving them outside our calls;
// only what is raised inside them is dropped.
TEST(CompoundStorageTest, LibraryMessagesAreDroppedOnlyInsideOurCalls) {
  std::vector<std::string> received;
  // The lambda captures nothing, so it converts to the C function pointer GLib expects; the vector
  // reaches it through the data pointer instead.
  const auto record = [](const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
    static_cast<std::vector<std::string>*>(data)->push_back(message);
  };
  std::vector<guint> ids;
  // The handler is installed for libgsf's domain and for messages that carry no domain, which GLib
  // treats separately.
  for (const char* domain : {"libgsf:msole", static_cast<const char*>(nullptr)}) {
    ids.push_back(g_log_set_handler(domain, G_LOG_LEVEL_WARNING, record, &received));
  }
  const auto bytes = SmallFile();
  // A file cut at 1600 bytes gives the library damaged input to read. Anything it logs through
  // these handlers during those calls would appear in the list and fail the final comparison.
  ReadEverything(Bytes(bytes.begin(), bytes.begin() + 1600));
  {
    // Messages are dropped for as long as this object lives, so the inner block decides which of
    // the logged lines is silenced.
    const CompoundLibraryLog quiet;
    g_log("libgsf:msole", G_LOG_LEVEL_WARNING, "inside");
  }
  g_log("libgsf:msole", G_LOG_LEVEL_WARNING, "outside");
  g_log(nullptr, G_LOG_LEVEL_WARNING, "outside, no domain");
  // Each handler is removed under the domain it was installed for, and before the vector it points
  // to goes out of scope.
  g_log_remove_handler("libgsf:msole", ids[0]);
  g_log_remove_handler(nullptr, ids[1]);
  EXPECT_EQ(received, (std::vector<std::string>{"outside", "outside, no domain"}));
}

}  // namespace
