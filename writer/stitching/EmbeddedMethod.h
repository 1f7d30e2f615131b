#pragma once
// The instrument method a raw-file writer embeds behind the raw-file information: the method
// file's own header, its path and device descriptions, and the compound file's bytes, read
// once at the first save so that every later save stores the same method.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "container/file/StoredFileHeader.h"
#include "container/support/DeviceErrors.h"
#include "methods/instrument/StorageDescription.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

struct MethodToEmbed {
  std::string OriginalStorageName;  // the method file's path
  StructWrappers::FileHeader Header;
  std::vector<DataModel::StorageDescription> Descriptions;
};

class EmbeddedMethod {
 public:
  EmbeddedMethod(MethodToEmbed method, bool shouldBeDeleted);
  ~EmbeddedMethod();
  EmbeddedMethod(const EmbeddedMethod&) = delete;
  EmbeddedMethod& operator=(const EmbeddedMethod&) = delete;

  // The method's records and the compound file's bytes at the writer's position.
  bool SaveMethod(std::ostream& writer, DeviceErrors& errors, bool partialSave);
  // Deletes the method file once when it was handed over for deletion.
  void Dispose();

  const MethodToEmbed& InstrumentMethod() const noexcept { return method_; }
  std::int64_t EndOffset() const noexcept { return endOffset_; }
  bool IsPartialSave() const noexcept { return isPartialSave_; }

 private:
  bool shouldBeDeleted_;
  bool isDisposed_ = false;
  MethodToEmbed method_;
  std::int64_t endOffset_ = -1;
  bool isPartialSave_ = true;
  std::optional<std::vector<std::uint8_t>> bytes_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
