/*
 * Gives tests files and folders under unique names in one scratch folder and removes them in the
 * destructors. Every name comes from UniqueName, which also makes sure that the scratch folder
 * exists. The objects hold only a path, not an open handle, so tests may open, change or delete
 * the file themselves.
 */
#include "tests/support/TempFile.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <unistd.h>

namespace VelmorPexton::Testing {
namespace {

std::string ScratchFolder() {
  const char* configured = std::getenv("VELMOR_TEST_TMP");
  // An empty variable counts as unset.
  std::filesystem::path folder = configured != nullptr && *configured != '\0'
                                     ? std::filesystem::path(configured)
                                     : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(folder);
  return folder.string();
}

std::string UniqueName(const std::string& suffix) {
  // The process id keeps parallel test processes apart, the atomic counter the threads and calls
  // within one.
  static std::atomic<int> counter{0};
  return ScratchFolder() + "/velmor-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + suffix;
}

}  // namespace

TempFile::TempFile(const std::vector<std::uint8_t>& bytes, const std::string& suffix) : path_(UniqueName(suffix)) {
  Rewrite(bytes);
}

TempFile::~TempFile() {
  // The overloads with an error code do not throw for a file that is already gone or cannot be
  // removed, as a destructor must not.
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void TempFile::Rewrite(const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Catches a failed open as well as a failed write, since both leave the stream in a failed
  // state.
  if (!out) {
    throw std::runtime_error("cannot write " + path_);
  }
}

void TempFile::Truncate(std::uint64_t size) const { std::filesystem::resize_file(path_, size); }

// Only makes up a name and creates no file; each call uses a new counter value.
std::string TempFile::MissingPath(const std::string& suffix) { return UniqueName(suffix); }

std::vector<std::uint8_t> TempFile::ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TempFolder::TempFolder() : path_(UniqueName("")) { std::filesystem::create_directories(path_); }

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Without these rights the folder's entries could not be listed or deleted, so this must come
  // before the removal. It restores the folder itself, not folders inside it.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::operator/(const std::string& name) const {
  // An absolute `name` replaces the folder's path instead of extending it.
  return (std::filesystem::path(path_) / name).string();
}

std::size_t TempFolder::Count() const {
  std::size_t count = 0;
  // Counts direct entries only; a subfolder counts as one, whatever it holds.
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_)) ++count;
  return count;
}

}  // namespace VelmorPexton::Testing
