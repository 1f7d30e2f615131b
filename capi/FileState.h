#pragma once
// What one handle holds: the file's reader and the few values read once when it opened.
#include <cstdint>
#include <memory>

#include "data/reader/IRawDataPlus.h"
#include "devices/loading/IRawFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {
class RawFileAccessBase;
}

namespace VelmorPexton::Corvane::Mirevo {

struct FileState {
  FileState() = default;
  explicit FileState(std::shared_ptr<Data::Interfaces::IRawDataPlus> rawFile) : RawFile(std::move(rawFile)) {}
  // The reader is disposed when the last holder lets go: closing a handle while another
  // thread is still inside a call on it only drops the table's reference.
  ~FileState();
  // Fails with the damage of the file once another process has shortened it under its
  // mapping; `faultsBefore` is MappedFileFaults::FaultCount from before the reads, so that
  // a process whose files all stay whole pays one load.
  void RequireWholeFile(std::uint64_t faultsBefore) const;
  FileState(const FileState&) = delete;
  FileState& operator=(const FileState&) = delete;

  // Never null for a handle in the table (an open without a reader fails); the functions
  // still answer "No open raw file." should a state without one ever reach them.
  std::shared_ptr<Data::Interfaces::IRawDataPlus> RawFile;
  // The loader behind a reader of a mapped file (none for other readers): it tells whether
  // another process has cut the file short under its mapping.
  std::shared_ptr<Facade::Interfaces::IRawFileLoader> Loader;
  // The reader as the library's own access object, when it is exactly that (not a kind that
  // may answer its calls otherwise): the spectrum functions write its points straight into
  // the caller's arrays. Owned by RawFile.
  Readers::RawFileAccessBase* Access = nullptr;
  std::int32_t CachedMethodCount = 0;
  std::int32_t CachedSampleType = 0;
  std::int32_t CachedSampleRow = 0;
  double CachedSampleDilution = 0.0;
};

}  // namespace VelmorPexton::Corvane::Mirevo
