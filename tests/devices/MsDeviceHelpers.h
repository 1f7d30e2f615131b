#pragma once
// Opens a written file on its first mass spectrometer and reaches that device behind the
// reader, for the device tests (tests/support cannot see devices/).
#include <gtest/gtest.h>

#include <memory>

#include "devices/loading/RawFileAccess.h"
#include "devices/loading/RawFileLoaderHelper.h"
#include "devices/ms/MassSpecDevice.h"
#include "tests/support/TempFile.h"

namespace VelmorPexton::Testing {

inline std::shared_ptr<Corvane::Mirevo::Readers::RawFileAccess> OpenMs(const TempFile& file) {
  auto reader = Corvane::Mirevo::Readers::RawFileAccess::Create(file.Path());
  EXPECT_TRUE(reader->IsOpen());
  reader->SelectInstrument(Corvane::Data::Business::Device::MS, 1);
  return reader;
}

inline std::shared_ptr<Corvane::Mirevo::DataModel::MassSpecDevice> MsOf(
    const std::shared_ptr<Corvane::Mirevo::Readers::RawFileAccess>& reader) {
  const auto loader = reader->Loader();
  std::shared_ptr<Corvane::Mirevo::DataModel::IDevice> device;
  Corvane::Mirevo::Readers::RawFileLoaderHelper::GetVirtualControllerInfo(
      loader.get(), Corvane::Data::Business::Device::MS, 1, loader->RawFileInformation()->VirtualControllers(),
      loader->Devices(), device);
  auto ms = std::dynamic_pointer_cast<Corvane::Mirevo::DataModel::MassSpecDevice>(device);
  EXPECT_TRUE(ms) << loader->ErrorMessage();
  return ms;
}

}  // namespace VelmorPexton::Testing
