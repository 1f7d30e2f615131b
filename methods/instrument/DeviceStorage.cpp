/*
 * Reads an instrument method's compound file: its header, the names in it and its device storages.
 * A Data::Exception while opening is kept as a message instead of leaving the constructor, so the
 * later reads first check that a storage is held and answer with false, an error result or an
 * exception. Disposing drops the storage, after which those reads take the same failure paths.
 */
#include "methods/instrument/DeviceStorage.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "methods/instrument/MethodFileHeaderExtension.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

constexpr const char* kChecksumMismatch = "Checksum value does not match; the file may be corrupt.";

// Lists the names of one level before descending, so storages A (holding C) and B give A, B, C.
// Names carry no path and can repeat across levels. Any storageType other than StorageType selects
// streams.
void CollectNames(const CompoundStorage& storage, int storageType, std::vector<std::string>& names) {
  const auto entries = storage.Entries();
  for (const auto& entry : entries) {
    const bool wanted = storageType == DeviceStorage::StorageType ? entry.IsStorage : !entry.IsStorage;
    if (wanted) names.push_back(entry.Name);
  }
  for (const auto& entry : entries) {
    if (!entry.IsStorage) continue;
    // OpenStorage refuses trees deeper than CompoundStorage::MaximumDepth.
    if (auto child = storage.OpenStorage(entry.Name)) CollectNames(*child, storageType, names);
  }
}

}  // namespace

template <typename Open>
void DeviceStorage::OpenWithRetry(Open open) {
  // The second attempt runs only if the first left a message; if both fail, the message of the
  // second stays.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      storage_ = open();
      // Without this a successful second attempt would keep the message of the first.
      errorMessage_.clear();
    } catch (const Data::Exception& e) {
      storage_.reset();
      errorMessage_ = e.what();
      if (errorMessage_.empty()) errorMessage_ = "The compound file cannot be opened.";
    }
    if (Platform::IsBlank(errorMessage_)) return;
  }
}

DeviceStorage::DeviceStorage(std::string fileName) : fileName_(std::move(fileName)) {
  OpenWithRetry([this] { return CompoundStorage::OpenFile(fileName_); });
}

std::unique_ptr<DeviceStorage> DeviceStorage::FromBytes(const std::vector<std::uint8_t>& bytes) {
  // The default constructor opens nothing. As with a file, a failed open is left in errorMessage_
  // and the returned pointer is not null.
  std::unique_ptr<DeviceStorage> storage(new DeviceStorage());
  // Memory does not change between attempts: one is enough.
  try {
    storage->storage_ = CompoundStorage::OpenMemory(bytes);
  } catch (const Data::Exception& e) {
    storage->errorMessage_ = e.what();
    if (storage->errorMessage_.empty()) storage->errorMessage_ = "The compound file cannot be opened.";
  }
  return storage;
}

std::vector<std::string> DeviceStorage::GetStorageNames(const CompoundStorage& storage, int storageType) {
  std::vector<std::string> names;
  CollectNames(storage, storageType, names);
  return names;
}

bool DeviceStorage::EnumSubStgsNoRecursion(std::vector<DataModel::StorageDescription>& list) const {
  if (!storage_) return false;
  // Devices are the root's own storages. A storage nested below a device is not one (it
  // cannot be opened from the root), so the walk stops at the first level.
  for (const auto& entry : storage_->Entries()) {
    if (!entry.IsStorage) continue;
    // Entries already in the list stay as they are, so a repeated call adds no duplicates.
    const bool described = std::any_of(list.begin(), list.end(), [&](const DataModel::StorageDescription& d) {
      return d.StorageName() == entry.Name;
    });
    if (!described) list.emplace_back(entry.Name, entry.Name);
  }
  return true;
}

DeviceStorage::ReadHeaderResult DeviceStorage::ReadFileHeader() const {
  ReadHeaderResult result;
  try {
    if (!storage_) throw Data::IOException("The compound file is not open.");
    auto stream = storage_->OpenStream(FileHeader::FileHeaderStreamName);
    if (!stream)
      throw Data::IOException(fmt::format("The stream \"{0}\" is missing.", FileHeader::FileHeaderStreamName));
    std::vector<std::uint8_t> bytes(FileIoStructs::FileHeaderStruct::kSize);
    stream->Read(bytes);
    const auto record = FileIoStructs::FileHeaderStruct::Decode(bytes.data());
    if (record.FileRev >= FileHeader::FirstChecksummedRevision) {
      std::uint32_t checksum = 0;
      std::string message;
      // A checksum that cannot be computed is treated like a wrong one. The test comes before
      // Header is filled, so a mismatch returns with only the error fields set.
      if (!MethodFileHeaderExtension::CalcChecksum(storage_.get(), checksum, message) || checksum != record.CheckSum) {
        result.ErrorClass = static_cast<std::int32_t>(FileHeaderErrors::CrcError);
        result.ErrorMessage = kChecksumMismatch;
        return result;
      }
    }
    result.Header = FileHeader::FromHeader(record);
  } catch (const Data::Exception& e) {
    result.ErrorClass = static_cast<std::int32_t>(FileHeaderErrors::ComError);
    result.ErrorMessage = e.what();
  }
  return result;
}

std::shared_ptr<InstrumentMethodDataAccess> DeviceStorage::OpenDeviceComponent(const std::string& name) const {
  // After a good open and a Dispose the message is empty, hence the fallback text.
  if (!storage_) throw Data::IOException(errorMessage_.empty() ? "The compound file is not open." : errorMessage_);
  auto device = storage_->OpenStorage(name);
  if (!device) {
    throw Data::KeyNotFoundException(fmt::format("The instrument method has no device storage \"{0}\".", name));
  }
  auto access = std::make_shared<InstrumentMethodDataAccess>();
  // The local device pointer ends with this function, so Open has to take what it needs from the
  // reference instead of keeping it.
  access->Open(*device);
  return access;
}

void DeviceStorage::Dispose() noexcept {
  if (isDisposed_) return;
  isDisposed_ = true;
  storage_.reset();
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
