#pragma once
// Reads a whole sequence file at construction, under the file's named mutex so that a
// cooperating writer is never seen half-way: the header, the sequence information and one
// sample per row. Problems are recorded in the loader's own error state, never thrown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/file/StoredFileHeader.h"
#include "container/io/IMemoryReader.h"
#include "container/io/IViewCollectionManager.h"
#include "container/support/DeviceErrors.h"
#include "data/records/SampleInformation.h"
#include "methods/sequence/SequenceFileInfoStruct.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class SequenceFileLoader : public DeviceErrors {
 public:
  static constexpr const char* FileKind = "Sequence";

  // Opens `fileName` as given through `manager` (the process's mapping manager by default).
  explicit SequenceFileLoader(std::string fileName,
                              std::shared_ptr<Readers::IViewCollectionManager> manager = nullptr);
  // An unopened loader, for reading bytes held elsewhere with Load.
  SequenceFileLoader() = default;

  const Platform::Guid& Id() const noexcept { return id_; }
  // Whether the file was mapped; a mapped file may still have failed to read.
  bool IsOpen() const noexcept { return isOpen_; }
  const std::string& SequenceFileName() const noexcept { return sequenceFileName_; }
  const FileHeader& Header() const noexcept { return header_; }
  // Null until the information record has been read.
  const std::shared_ptr<SequenceFileInfoStruct>& SequenceInfo() const noexcept { return sequenceInfo_; }
  const std::vector<std::shared_ptr<Data::Business::SampleInformation>>& Samples() const noexcept { return samples_; }

  // Reads the file's records from `reader`; a damaged or unknown file throws (the version
  // check records its message first).
  void Load(const Facade::Interfaces::IMemoryReader& reader);

 private:
  std::string streamId_;
  Platform::Guid id_ = Platform::Guid::NewGuid();
  bool isOpen_ = false;
  std::shared_ptr<SequenceFileInfoStruct> sequenceInfo_;
  std::string sequenceFileName_;
  std::vector<std::shared_ptr<Data::Business::SampleInformation>> samples_;
  FileHeader header_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
