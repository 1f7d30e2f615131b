/*
 * Checks how a collection of extension-bound factories picks the one that opens a file. The
 * factories built by Make stamp their own extension on what they open, so a test can read from the
 * result which of them answered. Lookup goes from the file name to its extension, or to the
 * default extension when there is none, and from there to one factory; in try-all mode the search
 * goes on until one yields an object. The later tests cover which factories are admitted, the list
 * operations with their index limits, and a collection that opens readers.
 */
#include "data/reader/ObjectFactoryCollection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/reader/RawDataFactory.h"
#include "tests/support/InMemoryRawData.h"

namespace VelmorPexton::Corvane::Data {
namespace {

struct Opened {
  std::string by;
  std::string name;
};

using Collection = ObjectFactoryCollection<Opened>;

// A factory of `extension` that opens every file, fails on every file, or opens nothing.
enum class Does { Open, Fail, Nothing };
// Extension and outcome are captured by value, so the factory stays usable after Make returns. Two
// calls with the same extension give two distinct factory objects, which the identity checks
// further down depend on.
Collection::Factory Make(const std::string& extension, Does does = Does::Open) {
  return std::make_shared<ObjectFactory<Opened>>(
      [extension, does](const std::string& name) -> std::shared_ptr<Opened> {
        if (does == Does::Fail) throw InvalidOperationException("cannot open " + name + " as " + extension);
        if (does == Does::Nothing) return nullptr;
        return std::make_shared<Opened>(Opened{extension, name});
      },
      extension);
}

TEST(ObjectFactoryCollectionTest, ChoosesTheFactoryByExtensionInAnyLetterCase) {
  Collection collection({Make(".raw"), Make(".meth")});
  collection.SetDefaultExtension(".raw");
  struct Case {
    const char* name;
    const char* by;  // nullptr: no factory
  };
  // "dir.raw/plain" has its dot in the directory part and "ends." has nothing after its dot, so
  // both count as having no extension and go to the default. "c.sld" has an extension that no
  // factory serves; it gets null, not the default.
  const Case cases[] = {{"a.raw", ".raw"},        {"A.RAW", ".raw"},        {"dir/b.Meth", ".meth"},
                        {"plain", ".raw"},        {"dir.raw/plain", ".raw"}, {"ends.", ".raw"},
                        {"c.sld", nullptr}};
  for (const auto& c : cases) {
    const auto opened = collection.FileFactory(c.name);
    if (c.by == nullptr) {
      EXPECT_EQ(opened, nullptr) << c.name;
    } else {
      ASSERT_NE(opened, nullptr) << c.name;
      EXPECT_EQ(opened->by, c.by) << c.name;
      EXPECT_EQ(opened->name, c.name);
    }
  }
  // A named extension never falls back to another factory; its failure passes through.
  Collection failing({Make(".raw", Does::Fail), Make(".meth")});
  EXPECT_THROW(failing.FileFactory("x.raw"), InvalidOperationException);
}

TEST(ObjectFactoryCollectionTest, TryingAllAdaptersTakesTheFirstThatOpensAndMayMakeItTheDefault) {
  for (const bool dynamicDefault : {false, true}) {
    // In order, .raw throws, .pmd answers null and .meth opens. Neither a throw nor a null may end
    // the search, so .meth answers in both rounds; what differs is the default afterwards, still
    // ".raw" or moved to ".meth".
    Collection collection({Make(".raw", Does::Fail), Make(".pmd", Does::Nothing), Make(".meth")});
    collection.SetDefaultExtension(".raw");
    collection.SetTryAllAdapters(true);
    collection.SetDynamicDefault(dynamicDefault);
    const auto opened = collection.FileFactory("noextension");
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->by, ".meth");
    EXPECT_EQ(collection.DefaultExtension(), dynamicDefault ? ".meth" : ".raw");
  }
  // Nothing opens: the default factory's failure is raised, else nothing is answered.
  Collection failing({Make(".raw", Does::Fail), Make(".meth", Does::Fail)});
  failing.SetDefaultExtension(".raw");
  failing.SetTryAllAdapters(true);
  try {
    failing.FileFactory("noextension");
    ADD_FAILURE();
  } catch (const InvalidOperationException& e) {
    // Both factories threw, and the text ends in .raw: the error kept is that of the default, not
    // the last one met.
    EXPECT_STREQ(e.what(), "cannot open noextension as .raw");
  }
  // With the roles swapped, the default answers null and .meth throws. The expected null shows
  // that a failure of a non-default factory is swallowed.
  Collection empty({Make(".raw", Does::Nothing), Make(".meth", Does::Fail)});
  empty.SetDefaultExtension(".raw");
  empty.SetTryAllAdapters(true);
  EXPECT_EQ(empty.FileFactory("noextension"), nullptr);
}

TEST(ObjectFactoryCollectionTest, InitializeSkipsASecondFactoryOfAnExtensionAndUnboundFactories) {
  const auto first = Make(".pmd");
  const auto unbound = std::make_shared<ObjectFactory<Opened>>(".sld", "Nobody.Registered", "lib");
  Collection collection({first, Make(".PMD"), unbound, Make(".meth")});
  // Four go in, but .PMD repeats .pmd in other letter case and the unbound one is dropped, which
  // leaves .pmd and .meth.
  ASSERT_EQ(collection.Count(), 2);
  EXPECT_EQ(collection[0], first);
  EXPECT_EQ(collection[1]->FileExtension(), ".meth");
  // A new factory object counts as contained because the extension matches. IndexOf differs: it
  // answers -1 for a new ".b" factory in the list test.
  EXPECT_TRUE(collection.Contains(Make(".Pmd")));
  EXPECT_FALSE(collection.Contains(unbound));
  try {
    collection.Contains(nullptr);
    ADD_FAILURE();
  } catch (const ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "item");
  }
}

TEST(ObjectFactoryCollectionTest, ListOperationsKeepOrderAndRejectBadIndexes) {
  Collection collection;
  const auto a = Make(".a"), b = Make(".b"), c = Make(".c");
  collection.Add(a);
  collection.AddRange({c});
  collection.Insert(1, b);
  EXPECT_EQ(collection.IndexOf(b), 1);
  EXPECT_EQ(collection.IndexOf(Make(".b")), -1);
  EXPECT_FALSE(collection.IsReadOnly());
  EXPECT_TRUE(collection.Remove(a));
  EXPECT_FALSE(collection.Remove(a));
  std::vector<Collection::Factory> copy(3);
  collection.CopyTo(copy, 1);
  // After a is removed, b and c are copied to slots 1 and 2, and slot 0 stays null. Starting at
  // slot 2 leaves one place for two entries, so that copy is refused.
  EXPECT_EQ(copy, (std::vector<Collection::Factory>{nullptr, b, c}));
  EXPECT_THROW(collection.CopyTo(copy, 2), ArgumentException);
  for (const std::int32_t bad : {-1, 2}) {
    EXPECT_THROW(collection[bad], ArgumentOutOfRangeException) << bad;
    EXPECT_THROW(collection.RemoveAt(bad), ArgumentOutOfRangeException) << bad;
  }
  // With two entries, 3 lies beyond even the append position 2.
  EXPECT_THROW(collection.Insert(3, a), ArgumentOutOfRangeException);
  // Replaces b, after which ".b" no longer resolves: lookups follow the current contents of the
  // list.
  collection.Set(0, a);
  EXPECT_EQ(collection.GetObjectCreatorFromExtension(".A"), a);
  EXPECT_EQ(collection.GetObjectCreatorFromExtension(".b"), nullptr);
  collection.Clear();
  EXPECT_EQ(collection.Count(), 0);
}

TEST(ObjectFactoryCollectionTest, AReaderOpenerServesAsTheFactoryOfReaders) {
  const RawDataFactory open = [](const std::string& fileName) -> std::shared_ptr<Interfaces::IRawData> {
    auto file = std::make_shared<Testing::InMemoryFile>();
    file->FileName = fileName;
    return Testing::InMemoryRawData::Open(file);
  };
  ObjectFactoryCollection<Interfaces::IRawData> readers(
      {std::make_shared<ObjectFactory<Interfaces::IRawData>>(open, ".raw")});
  const auto reader = readers.FileFactory("run 12.RAW");
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->FileName(), "run 12.RAW");
  EXPECT_EQ(readers.FileFactory("run 12.meth"), nullptr);
}

}  // namespace
}  // namespace VelmorPexton::Corvane::Data
