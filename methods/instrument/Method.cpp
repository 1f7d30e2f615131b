#include "methods/instrument/Method.h"

#include <algorithm>
#include <filesystem>
#include <limits>

#include <fmt/format.h>

#include "container/io/MemoryArrayReader.h"
#include "container/io/ReaderExtensionMethods.h"
#include "base/Exceptions.h"
#include "methods/instrument/DeviceStorage.h"
#include "platform/FilePlacement.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

// The bytes the reader holds from `position` on.
std::int64_t Remaining(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t position) {
  return std::max<std::int64_t>(0, viewer.BytesAvailable(position));
}

}  // namespace

Method::Method(const FileHeader& header, std::string methodFileLocation)
    : methodFileDiskLocation_(std::move(methodFileLocation)), fileHeader_(header) {
  std::error_code error;
  const auto size = std::filesystem::file_size(methodFileDiskLocation_, error);
  if (error) return;
  if (size > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())) {
    throw Data::ArgumentOutOfRangeException("methodFileLocation",
                                            "The instrument method file is too large to embed.");
  }
  methodInformation_.MethodFileSize = static_cast<std::int32_t>(size);
}

std::int64_t Method::Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset, int fileRevision) {
  if (viewer.PreferLargeReads()) {
    // Parse the small fields from one bulk read; the compound file is taken from the
    // reader itself, since it may reach beyond that block.
    Readers::MemoryArrayReader block(viewer.SafeReadLargeData(dataOffset, LargeReadBlockSize), dataOffset);
    LoadFrom(block, dataOffset, fileRevision);
  } else {
    LoadFrom(viewer, dataOffset, fileRevision);
  }
  const std::int32_t size = methodInformation_.MethodFileSize;
  if (size < 0) {
    throw Data::FormatException(fmt::format("The embedded instrument method has a negative size ({0}).", size));
  }
  if (size > Remaining(viewer, startingOffset_)) {
    throw Data::FormatException(
        fmt::format("The embedded instrument method is truncated: {0} bytes expected at offset {1}, {2} present.", size,
                    startingOffset_, Remaining(viewer, startingOffset_)));
  }
  built_ = std::make_shared<BuiltDescriptions>();
  methodFile_ = size == 0 ? std::vector<std::uint8_t>() : viewer.ReadLargeData(startingOffset_, size);
  return startingOffset_ + size - dataOffset;
}

std::int64_t Method::LoadFrom(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t position,
                              int fileRevision) {
  try {
    fileHeader_.Load(viewer, position, fileRevision);
  } catch (const std::exception&) {
    throw Data::Exception("Cannot read method file header!");
  }
  position += static_cast<std::int64_t>(FileIoStructs::FileHeaderStruct::kSize);
  if (!fileHeader_.IsSignatureValid()) {
    throw Data::Exception("This is not a Velmor Pexton Method File!");
  }
  fileHeader_.SetFileType(Data::Interfaces::FileType::MethodFile);
  methodInformation_ = Readers::ReadStructureExt<FileIoStructs::MethodInfoStruct>(viewer, position);
  methodFileDiskLocation_ = Readers::ReadStringExt(viewer, position);
  storageDesc_.clear();
  if (fileHeader_.Revision() >= FirstRevisionWithDescriptions) {
    const std::int32_t count = Readers::ReadIntExt(viewer, position);
    // Each description takes at least two empty stored strings (8 bytes).
    if (count < 0 || static_cast<std::int64_t>(count) * 8 > Remaining(viewer, position)) {
      throw Data::FormatException(
          fmt::format("The embedded instrument method lists an impossible number of devices ({0}).", count));
    }
    storageDesc_.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
      std::string description = Readers::ReadStringExt(viewer, position);
      std::string storageName = Readers::ReadStringExt(viewer, position);
      storageDesc_.emplace_back(std::move(storageName), std::move(description));
    }
  }
  startingOffset_ = position;
  return position;
}

const std::vector<DataModel::StorageDescription>& Method::StorageDescriptions() const {
  BuiltDescriptions& built = *built_;
  std::call_once(built.once, [&] {
    try {
      BuildDescriptions(built);
    } catch (...) {
      built.error = std::current_exception();
    }
  });
  if (built.error) std::rethrow_exception(built.error);
  return built.list;
}

void Method::SetStorageDescriptions(std::vector<DataModel::StorageDescription> value) {
  auto built = std::make_shared<BuiltDescriptions>();
  std::call_once(built->once, [&] { built->list = std::move(value); });
  built_ = std::move(built);
}

void Method::BuildDescriptions(BuiltDescriptions& built) const {
  built.list = storageDesc_;
  // A compound file that does not open adds no storages; the failure comes out as soon as a
  // description needs its text.
  const auto storage = DeviceStorage::FromBytes(methodFile_);
  storage->EnumSubStgsNoRecursion(built.list);
  for (auto& description : built.list) {
    description.SetMethodText(storage->OpenDeviceComponent(description.StorageName())->MethodText());
  }
}

void Method::SaveMethodFile(const std::string& methodFilePath, bool /*forceOverWrite*/) const {
  // The file at that path is replaced whether or not the caller forces it; the bytes take its
  // place only once written whole, so that a failure keeps the old file.
  Platform::PlaceFile(methodFilePath, methodFile_, true);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
