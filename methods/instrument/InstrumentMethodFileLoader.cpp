/*
 * Reads a method file in one pass through a local DeviceStorage: descriptions, header, then each
 * described device. An early return leaves the file not open and without devices.
 */
#include "methods/instrument/InstrumentMethodFileLoader.h"

#include "methods/instrument/DeviceStorage.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

InstrumentMethodFileLoader::InstrumentMethodFileLoader(const std::string& fileName) {
  DeviceStorage storage(fileName);
  if (!storage.ErrorMessage().empty()) {
    isError_ = true;
    fileError_.Set(FileDoesNotOpen, storage.ErrorMessage());
    return;
  }
  storage.EnumSubStgsNoRecursion(descriptions_);
  auto header = storage.ReadFileHeader();
  fileHeader_ = header.Header;
  if (header.ErrorClass != static_cast<std::int32_t>(DeviceStorage::FileHeaderErrors::NoError)) {
    isError_ = true;
    // Shifted by one because 1 already means FileDoesNotOpen: ComError 1 becomes 2, CrcError 2
    // becomes 3.
    fileError_.Set(header.ErrorClass + 1, header.ErrorMessage);
    return;
  }
  for (const auto& description : descriptions_) {
    devices_.emplace_back(description.StorageName(), storage.OpenDeviceComponent(description.StorageName()));
  }
  isOpen_ = true;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
