/*
 * Opens a raw file for a reader and counts that reader as one user of its loader, so several
 * readers can share one. Create by path gets a loader from the factory and passes it to the other
 * Create, which takes the use that Dispose later gives back. Disposal of the loader itself waits
 * until RemoveUse returns zero or less.
 */
#include "devices/loading/RawFileAccess.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "devices/loading/RawFileLoaderFactory.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

std::string RawFileAccess::ApplyFileNameRule(const std::string& fileName) {
  std::string upper = fileName;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  // The upper-case copy serves the search only: "run1" becomes "run1.raw", while "Run1.Raw" and
  // "run1.raw.bak" stay as they are.
  return upper.find(".RAW") != std::string::npos ? fileName : fileName + ".raw";
}

std::shared_ptr<RawFileAccess> RawFileAccess::Create(const std::string& fileName, bool randomAccess,
                                                     std::shared_ptr<IViewCollectionManager> manager) {
  if (Platform::IsBlank(fileName)) throw Data::ArgumentException("File path is empty or null!");
  auto loader = RawFileLoaderFactory::CreateLoader(ApplyFileNameRule(fileName), randomAccess, std::move(manager));
  return Create(std::move(loader));
}

std::shared_ptr<RawFileAccess> RawFileAccess::Create(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader) {
  if (!loader) throw Data::ArgumentNullException("loader");
  loader->AddUse();
  return std::shared_ptr<RawFileAccess>(new RawFileAccess(std::move(loader)));
}

RawFileAccess::RawFileAccess(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader) : loader_(std::move(loader)) {}

RawFileAccess::~RawFileAccess() {
  try {
    Dispose();
  } catch (...) {
  }
}

const Data::Interfaces::IFileError& RawFileAccess::FileError() const {
  if (!loader_) throw Data::InvalidOperationException("No open raw file.");
  return *loader_;
}

void RawFileAccess::Dispose() {
  // Each reader gives back its use once, however often it is disposed.
  if (disposed_) return;
  // Set before the release, so a throw below cannot lead to a second RemoveUse from the
  // destructor.
  disposed_ = true;
  if (!loader_) return;
  try {
    // While other users remain, loader_ is kept and FileError still answers after Dispose; once
    // the last user resets it, FileError throws.
    if (loader_->RemoveUse() <= 0) {
      loader_->Dispose();
      loader_.reset();
    }
  } catch (const std::exception& failure) {
    throw Data::Exception(fmt::format("Error: {0} StackTrace: {1}", failure.what(), ""));
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
