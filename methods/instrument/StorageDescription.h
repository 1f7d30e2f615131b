#pragma once
#include <string>
#include <utility>

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// One device of an instrument method: its friendly name, its storage in the method's
// compound file and its method as text.
class StorageDescription {
 public:
  StorageDescription() = default;
  StorageDescription(std::string storageName, std::string description, std::string methodText = {})
      : description_(std::move(description)),
        storageName_(std::move(storageName)),
        methodText_(std::move(methodText)) {}

  const std::string& Description() const noexcept { return description_; }
  void SetDescription(std::string value) { description_ = std::move(value); }
  const std::string& StorageName() const noexcept { return storageName_; }
  void SetStorageName(std::string value) { storageName_ = std::move(value); }
  const std::string& MethodText() const noexcept { return methodText_; }
  void SetMethodText(std::string value) { methodText_ = std::move(value); }

  friend bool operator==(const StorageDescription&, const StorageDescription&) = default;

 private:
  std::string description_;
  std::string storageName_;
  std::string methodText_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
