/*
 * Checks where stream temp files are created, how they are named and which of them may be deleted,
 * using real folders on disk. ScratchHome redirects the home folder, and StreamFolder registers a
 * folder for a raw file path and undoes that when it goes out of scope. The tests that create or
 * delete files set up both before calling the helper, because the home folder and the
 * registrations are state that outlives a single call.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include "base/Exceptions.h"
#include "container/io/TempFileHelper.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::Writers::TempFileHelper;
namespace fs = std::filesystem;

// The fallback folder lies under the home folder, chosen once per process: point it at the
// scratch folder before anything asks for it.
const fs::path& ScratchHome() {
  // The lambda runs on the first call only, so later calls return the same path and the fallback
  // folder can be compared against it.
  static const fs::path home = [] {
    fs::path folder = fs::path(TempFile::MissingPath("")) += "-home";
    fs::create_directories(folder);
    ::setenv("HOME", folder.c_str(), 1);
    return folder;
  }();
  return home;
}

struct StreamFolder {
  // Declared before Raw, whose initializer reads it: members are initialized in declaration order.
  // The += adds text without a separator, so this is a sibling name and not a child folder.
  fs::path Folder = fs::path(TempFile::MissingPath("")) += "-streams";
  std::string Raw = (Folder / "run.raw").string();
  StreamFolder() {
    fs::create_directories(Folder);
    TempFileHelper::SetStreamDataFolder(Raw, Folder.string());
  }
  // Also runs when a failed ASSERT leaves the test early, so no registration leaks into the next
  // test.
  ~StreamFolder() {
    TempFileHelper::RemoveStreamDataFolder(Raw);
    fs::remove_all(Folder);
  }
};

std::uintmax_t Size(const std::string& path) { return fs::file_size(path); }

TEST(TempFileHelperTest, StreamFilesAreNamedByTheLibraryInItsFolders) {
  ScratchHome();
  StreamFolder streams;
  std::unique_ptr<std::ofstream> writer;
  std::string path;
  ASSERT_TRUE(TempFileHelper::CreateTempFile(streams.Raw, writer, path, "MS_0_SPECTRUM", true, true));
  EXPECT_EQ(fs::path(path), streams.Folder / "MS_0_SPECTRUM.tmp");
  // With both flags true the new file already holds 4 bytes; the fallback file below, made with
  // both false, starts at 0.
  EXPECT_EQ(Size(path), 4u);
  writer->write("abcd", 4);
  // The size is read from disk, so the buffered bytes must be flushed first. Had the stream stood
  // after the count, the size would now be 8.
  writer->flush();
  EXPECT_EQ(Size(path), 4u);  // written over the initial count
  // A stream file is made new; a name that would leave the folder is refused.
  EXPECT_THROW(TempFileHelper::CreateTempFile(streams.Raw, writer, path, "MS_0_SPECTRUM", false, false),
               Corvane::Data::IOException);
  EXPECT_THROW(TempFileHelper::CreateTempFile(streams.Raw, writer, path, "../MS_0_X", false, false),
               Corvane::Data::ArgumentException);

  std::string fallback;
  // A raw name without a registered folder still succeeds, but in the fallback folder and under a
  // generated name: the requested MS_0_SPECTRUM does not appear in it.
  ASSERT_TRUE(TempFileHelper::CreateTempFile("unregistered.raw", writer, fallback, "MS_0_SPECTRUM", false, false));
  EXPECT_EQ(fs::path(fallback).parent_path(), ScratchHome() / "Velmor_Scientific" / "Temp");
  EXPECT_TRUE(std::regex_match(fs::path(fallback).filename().string(), std::regex("VARQ[a-z0-9]{8}\\.tmp")));
  EXPECT_EQ(Size(fallback), 0u);
  writer.reset();
  // The upper-case extension matches the .tmp file, so case is ignored here.
  TempFileHelper::DeleteTempFile(fallback, ".TMP");
  EXPECT_FALSE(fs::exists(fallback));
}

TEST(TempFileHelperTest, OnlyTheLibrarysOwnFilesAreDeleted) {
  ScratchHome();
  StreamFolder streams;
  // The unnamed stream closes at the end of its statement, so the file is complete before its path
  // is returned.
  auto make = [](const fs::path& path) {
    std::ofstream(path) << "x";
    return path.string();
  };
  const std::string own = make(streams.Folder / "UV_3_PEAKDATA.tmp");
  const std::string otherExtension = make(streams.Folder / "UV_3_PEAKDATA.raw");
  const std::string otherName = make(streams.Folder / "notes.tmp");
  const fs::path outside = fs::path(TempFile::MissingPath("")) += "-outside";
  fs::create_directories(outside);
  const std::string outsideFile = make(outside / "MS_0_SPECTRUM.tmp");
  // Each file is passed with its own extension, so a mismatch between the two arguments cannot be
  // why it is kept.
  for (const std::string& kept : {otherExtension, otherName, outsideFile}) {
    TempFileHelper::DeleteTempFile(kept, fs::path(kept).extension().string());
    EXPECT_TRUE(fs::exists(kept)) << kept;
  }
  TempFileHelper::DeleteTempFile(own, ".raw");
  EXPECT_TRUE(fs::exists(own));
  // A raw file being written among its streams is never one of them, whatever its name.
  const std::string raw = make(streams.Folder / "UV_3_RUN.tmp");
  TempFileHelper::SetStreamDataFolder(raw, streams.Folder.string());
  TempFileHelper::DeleteTempFile(raw, ".tmp");
  EXPECT_TRUE(fs::exists(raw));
  TempFileHelper::RemoveStreamDataFolder(raw);
  // Neither an empty path nor a file that does not exist may throw.
  TempFileHelper::DeleteTempFile("", ".tmp");
  TempFileHelper::DeleteTempFile((streams.Folder / "MS_9_GONE.tmp").string(), ".tmp");
  // Deleting the file with its real extension shows that it survived the .raw call above only
  // because of the mismatch.
  TempFileHelper::DeleteTempFile(own, ".tmp");
  EXPECT_FALSE(fs::exists(own));
  fs::remove_all(outside);
}

TEST(TempFileHelperTest, PathsStayBelow260Characters) {
  // The limit is exclusive: 259 characters pass and 260 throw.
  EXPECT_NO_THROW(TempFileHelper::ValidatePathLength(std::string(259, 'a')));
  try {
    TempFileHelper::ValidatePathLength(std::string(260, 'a'));
    ADD_FAILURE();
  } catch (const Corvane::Data::ArgumentOutOfRangeException& e) {
    EXPECT_NE(std::string(e.what()).find("Temporary file path length is greater than 260 chars : " +
                                         std::string(260, 'a')),
              std::string::npos);
  }
  const fs::path nested = fs::path(TempFile::MissingPath("")) / "a" / "b";
  TempFileHelper::CreateDirectoryIfDoesNotExist(nested.string());
  EXPECT_TRUE(fs::is_directory(nested));
  // Two steps up from b is the folder above a, so the whole created tree goes.
  fs::remove_all(nested.parent_path().parent_path());
}

}  // namespace
}  // namespace VelmorPexton::Testing
