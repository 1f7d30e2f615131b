/*
 * Ties an embedded method's saves and its file's removal to one owner: SaveMethod sets the mode
 * that MethodExtension::Save reads back, and destruction runs Dispose.
 */
#include "methods/instrument/EmbeddedMethod.h"

#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "methods/instrument/MethodExtension.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

EmbeddedMethod::EmbeddedMethod(std::shared_ptr<Method> method, bool shouldBeDeleted)
    : method_(std::move(method)), shouldBeDeleted_(shouldBeDeleted) {}

EmbeddedMethod::~EmbeddedMethod() { Dispose(); }

bool EmbeddedMethod::SaveMethod(std::ostream& writer, DeviceErrors& errors, bool partialSave) {
  errors.AppendInformataion("Start SaveMethod");
  // Set before the call, because Save uses it to choose between copying the method bytes and
  // stepping over those already written.
  isPartialSave_ = partialSave;
  if (!MethodExtension::Save(*this, writer, errors)) return false;
  errors.AppendInformataion("End SaveMethod");
  return true;
}

void EmbeddedMethod::Dispose() {
  if (isDisposed_) return;
  isDisposed_ = true;
  if (!shouldBeDeleted_ || !method_ || method_->OriginalStorageName().empty()) return;
  const std::string& path = method_->OriginalStorageName();
  // The error_code overloads keep file-system failures from throwing out of the destructor; a
  // failed removal waits 100 ms.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return;
    if (std::filesystem::remove(path, error)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
