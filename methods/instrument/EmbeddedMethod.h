#pragma once
// The instrument method a raw file embeds, as the raw-file writer holds it between saves: the
// method record (the method file's own header, its path and device descriptions), where the
// record's method bytes end once written, and whether the save under way is partial.
// MethodExtension::Save writes it.
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "container/support/DeviceErrors.h"
#include "methods/instrument/Method.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class EmbeddedMethod {
 public:
  // `shouldBeDeleted`: the method file was handed over with the method, and Dispose deletes it.
  explicit EmbeddedMethod(std::shared_ptr<Method> method, bool shouldBeDeleted = false);
  ~EmbeddedMethod();
  EmbeddedMethod(const EmbeddedMethod&) = delete;
  EmbeddedMethod& operator=(const EmbeddedMethod&) = delete;

  // Writes the record at the writer's position through MethodExtension::Save, as a partial or
  // a full save, and logs its start and end as information lines. Failures are recorded and
  // give false.
  bool SaveMethod(std::ostream& writer, DeviceErrors& errors, bool partialSave);
  // Once: deletes the method file when it was handed over for that (two tries, 100 ms apart).
  void Dispose();

  const std::shared_ptr<Method>& InstrumentMethod() const noexcept { return method_; }
  // Where the record's method bytes ended when they were last written; -1 until then.
  std::int64_t EndOffset() const noexcept { return endOffset_; }
  void SetEndOffset(std::int64_t value) noexcept { endOffset_ = value; }
  bool IsPartialSave() const noexcept { return isPartialSave_; }
  void SetIsPartialSave(bool value) noexcept { isPartialSave_ = value; }
  // The method file's bytes as they were first embedded, so that every later save stores the
  // same method even when the file has changed or gone since; none until the first save.
  const std::optional<std::vector<std::uint8_t>>& MethodFileBytes() const noexcept { return bytes_; }
  void KeepMethodFileBytes(std::vector<std::uint8_t> bytes) { bytes_ = std::move(bytes); }

 private:
  std::shared_ptr<Method> method_;
  bool shouldBeDeleted_;
  bool isDisposed_ = false;
  std::int64_t endOffset_ = -1;
  bool isPartialSave_ = true;
  std::optional<std::vector<std::uint8_t>> bytes_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
