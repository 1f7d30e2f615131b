#pragma once
// What every fuzz target shares: reading its control words off the front of an input, running
// a step that may fail only with the library's own exceptions, and a mapped copy of an input so
// that the mapped readers see the same bytes as the in-memory one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/IMemoryReader.h"
#include "platform/Guid.h"

namespace VelmorPexton::Fuzzing {

// Takes little-endian control words off the front of an input; what is left is the data.
class InputCursor {
 public:
  InputCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <typename T>
  T Take() {
    T value{};
    if (size_ >= sizeof(T)) {
      std::memcpy(&value, data_, sizeof(T));
      data_ += sizeof(T);
      size_ -= sizeof(T);
    }
    return value;
  }
  std::vector<std::uint8_t> Rest() const { return {data_, data_ + size_}; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// Whether VELMOR_FUZZ_VERBOSE is set: a failed step then prints its message, for triage.
bool Verbose();

// Runs a step whose failure on bad input is one of the library's exceptions; anything else
// (std::bad_alloc, std::length_error, ...) escapes and stops the fuzzer as a finding.
template <typename Step>
bool Guarded(Step&& step) {
  try {
    step();
    return true;
  } catch (const Corvane::Data::Exception& e) {
    if (Verbose()) std::fprintf(stderr, "failed: %s\n", e.what());
    return false;
  }
}

// Two readers that must agree did not: stops the fuzzer with what differed.
[[noreturn]] inline void Disagree(const char* what) {
  std::fprintf(stderr, "readers disagree: %s\n", what);
  std::abort();
}

// Bytes of the self-describing record header at the start of `bytes` (0 when none loads).
std::size_t HeaderLength(const std::vector<std::uint8_t>& bytes);
// `bytes` with what follows its record header repeated until it holds `size` bytes, so that
// a small input can stand for a table or log of many records.
std::vector<std::uint8_t> GrowRecords(std::vector<std::uint8_t> bytes, std::size_t size);

// The input written to this process's scratch file (rewritten for every input); its path.
std::string ScratchFile(const std::vector<std::uint8_t>& bytes);

// The input written to a scratch file and opened through the mapped-file manager.
class MappedInput {
 public:
  explicit MappedInput(const std::vector<std::uint8_t>& bytes);
  ~MappedInput();
  MappedInput(const MappedInput&) = delete;
  MappedInput& operator=(const MappedInput&) = delete;

  // Null for an empty input, which cannot be mapped.
  const Corvane::Mirevo::Facade::Interfaces::IMemoryReader* Reader() const { return reader_.get(); }
  // The mapping's loader id and file, for views that the mapped-file manager opens over it.
  const Platform::Guid& Id() const noexcept { return id_; }
  const std::string& Path() const noexcept { return path_; }

 private:
  Platform::Guid id_ = Platform::Guid::NewGuid();
  std::string path_;
  std::shared_ptr<Corvane::Mirevo::Facade::Interfaces::IMemoryReader> reader_;
};

}  // namespace VelmorPexton::Fuzzing
