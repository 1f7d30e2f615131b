#include "tests/support/TempFile.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <unistd.h>

namespace VelmorPexton::Testing {
namespace {

std::string ScratchFolder() {
  const char* configured = std::getenv("VELMOR_TEST_TMP");
  std::filesystem::path folder = configured != nullptr && *configured != '\0'
                                     ? std::filesystem::path(configured)
                                     : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(folder);
  return folder.string();
}

std::string UniqueName(const std::string& suffix) {
  static std::atomic<int> counter{0};
  return ScratchFolder() + "/velmor-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + suffix;
}

}  // namespace

TempFile::TempFile(const std::vector<std::uint8_t>& bytes, const std::string& suffix) : path_(UniqueName(suffix)) {
  Rewrite(bytes);
}

TempFile::~TempFile() {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

void TempFile::Rewrite(const std::vector<std::uint8_t>& bytes) const {
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    throw std::runtime_error("cannot write " + path_);
  }
}

void TempFile::Truncate(std::uint64_t size) const { std::filesystem::resize_file(path_, size); }

std::string TempFile::MissingPath(const std::string& suffix) { return UniqueName(suffix); }

}  // namespace VelmorPexton::Testing
