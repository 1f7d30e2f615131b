#pragma once
// What one handle holds: the file's reader and the few values read once when it opened.
#include <cstdint>
#include <memory>

#include "data/reader/IRawDataPlus.h"

namespace VelmorPexton::Corvane::Mirevo {

struct FileState {
  FileState() = default;
  explicit FileState(std::shared_ptr<Data::Interfaces::IRawDataPlus> rawFile) : RawFile(std::move(rawFile)) {}
  // The reader is disposed when the last holder lets go: closing a handle while another
  // thread is still inside a call on it only drops the table's reference.
  ~FileState();
  FileState(const FileState&) = delete;
  FileState& operator=(const FileState&) = delete;

  // Null when no reader could be made for the file: such a handle reads as a file that did
  // not open (is_open 0, is_error 1) and every other call fails with "No open raw file.".
  std::shared_ptr<Data::Interfaces::IRawDataPlus> RawFile;
  std::int32_t CachedMethodCount = 0;
  std::int32_t CachedSampleType = 0;
  std::int32_t CachedSampleRow = 0;
  double CachedSampleDilution = 0.0;
};

}  // namespace VelmorPexton::Corvane::Mirevo
