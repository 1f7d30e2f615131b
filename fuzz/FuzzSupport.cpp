/*
 * Puts the bytes of a fuzz input where the raw-file readers can reach them, and enlarges small
 * inputs. MappedInput writes its bytes through ScratchFile, maps that path under its own id and
 * releases the mapping when destroyed. Since the path is the same for the whole process, one
 * MappedInput must be gone before the next is made.
 */
#include "fuzz/FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/records/DataDescriptors.h"

namespace VelmorPexton::Fuzzing {
namespace {

namespace Readers = Corvane::Mirevo::Readers;

// One scratch file per process, rewritten for every input, so that a long run leaves nothing
// behind but that one file.
std::string ScratchPath() {
  const char* configured = std::getenv("VELMOR_FUZZ_TMP");
  std::filesystem::path folder = configured != nullptr && *configured != '\0' ? std::filesystem::path(configured)
                                                                              : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(folder);
  return (folder / ("velmor-fuzz-" + std::to_string(::getpid()) + ".raw")).string();
}

}  // namespace

std::size_t HeaderLength(const std::vector<std::uint8_t>& bytes) {
  std::int64_t length = 0;
  // If loading throws a library exception, length stays 0.
  Guarded([&] {
    Corvane::Mirevo::DataModel::DataDescriptors header;
    length = header.Load(Readers::MemoryArrayReader(bytes), 0, 66);
  });
  // A length past the end is cut to the input's size, so callers can use it as an offset.
  return static_cast<std::size_t>(std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(bytes.size())));
}

std::vector<std::uint8_t> GrowRecords(std::vector<std::uint8_t> bytes, std::size_t size) {
  const std::size_t start = HeaderLength(bytes);
  // With no bytes after the header, the loop below would append nothing and never end.
  if (start >= bytes.size() || size <= bytes.size()) return bytes;
  const std::vector<std::uint8_t> records(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end());
  // Whole copies are appended, so the result can pass size: 10 header and 8 record bytes grown to
  // 30 give 18, 26, then 34.
  bytes.reserve(size + records.size());
  while (bytes.size() < size) bytes.insert(bytes.end(), records.begin(), records.end());
  return bytes;
}

bool Verbose() {
  static const bool verbose = std::getenv("VELMOR_FUZZ_VERBOSE") != nullptr;
  return verbose;
}

std::string ScratchFile(const std::vector<std::uint8_t>& bytes) {
  std::string path = ScratchPath();
  // Truncating drops the tail of a longer earlier input.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
  return path;
}

MappedInput::MappedInput(const std::vector<std::uint8_t>& bytes) : path_(ScratchFile(bytes)) {
  if (bytes.empty()) return;  // a zero-length file cannot be mapped
  auto viewer = Readers::MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(id_, path_, false);
  if (viewer == nullptr) {
    std::fprintf(stderr, "cannot map %zu bytes\n", bytes.size());
    std::abort();
  }
  reader_ = viewer;
}

MappedInput::~MappedInput() {
  // For an empty input reader_ is null, the cast yields null and nothing is released.
  if (auto viewer = std::dynamic_pointer_cast<Corvane::Mirevo::Facade::Interfaces::IDisposableReader>(reader_)) {
    Readers::MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(viewer,
                                                                     *Readers::MemoryMappedRawFileManager::Instance());
  }
}

}  // namespace VelmorPexton::Fuzzing
