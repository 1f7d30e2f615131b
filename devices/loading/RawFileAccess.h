#pragma once
// The reader that owns its loader: made by Create, one user of that loader, and the one that
// releases it when the last user lets go. The reader members proper are added with the
// raw-file access object; this is its opening and lifetime frame.
#include <cstdint>
#include <memory>
#include <string>

#include "container/io/IViewCollectionManager.h"
#include "data/reader/Device.h"
#include "devices/loading/IRawFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class RawFileAccess {
 public:
  // Fails for a blank path, and in random-access mode for a missing manager; every problem
  // of the file itself is the reader's file error.
  static std::shared_ptr<RawFileAccess> Create(const std::string& fileName, bool randomAccess = false,
                                               std::shared_ptr<IViewCollectionManager> manager = nullptr);
  // One more user of an existing loader.
  static std::shared_ptr<RawFileAccess> Create(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader);

  // The path with ".raw" appended unless ".RAW" occurs in it in any letter case.
  static std::string ApplyFileNameRule(const std::string& fileName);

  ~RawFileAccess();
  RawFileAccess(const RawFileAccess&) = delete;
  RawFileAccess& operator=(const RawFileAccess&) = delete;

  // Whether the file's mapping is open; the file error says whether loading succeeded.
  bool IsOpen() const { return loader_ && loader_->IsOpen(); }
  bool IsError() const { return !loader_ || loader_->HasError(); }
  const Data::Interfaces::IFileError& FileError() const;
  const std::shared_ptr<Facade::Interfaces::IRawFileLoader>& Loader() const noexcept { return loader_; }
  Data::Business::Device SelectedDeviceType() const noexcept { return selectedDeviceType_; }
  std::int32_t SelectedInstrumentIndex() const noexcept { return selectedInstrumentIndex_; }

  // Gives back this reader's use; the last user disposes of the loader. Later calls do nothing.
  void Dispose();

 private:
  explicit RawFileAccess(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader);

  std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader_;
  Data::Business::Device selectedDeviceType_ = Data::Business::Device::Other;
  std::int32_t selectedInstrumentIndex_ = -1;
  bool includeReferenceAndExceptionData_ = false;
  bool disposed_ = false;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
