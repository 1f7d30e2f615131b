#pragma once
// The one way callers create device writers: each one registers a new device of the raw file
// named as the raw-file writer reports it (RawFileName), creating its streams, and writes
// file revision 66.
#include <cstdint>
#include <memory>
#include <string>

#include "data/reader/Device.h"
#include "data/reader/RawDataDomain.h"
#include "writer/devices/DeviceWriterInterfaces.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class DeviceWriterAdapter {
 public:
  using Device = Data::Business::Device;
  using RawDataDomain = Data::Business::RawDataDomain;

  // The reader refuses a mass-spectrometer run header of revision 25 or more in a file of this
  // revision; callers pass a lower one.
  static std::unique_ptr<Data::Interfaces::IMassSpecDeviceWriter> CreateMassSpecDeviceWriter(
      const std::string& rawFileName, std::int16_t revision, RawDataDomain domain);
  static std::unique_ptr<Data::Interfaces::IMassSpecDeviceBinaryWriter> CreateMassSpecDeviceBinaryWriter(
      const std::string& rawFileName, std::int16_t revision);
  static std::unique_ptr<Data::Interfaces::IUvDeviceWriter> CreateUvDeviceWriter(const std::string& rawFileName,
                                                                                Device deviceType);
  static std::unique_ptr<Data::Interfaces::IUvDeviceBinaryWriter> CreateUvDeviceBinaryWriter(
      const std::string& rawFileName, Device deviceType, RawDataDomain domain);
  static std::unique_ptr<Data::Interfaces::IPdaDeviceWriter> CreatePdaDeviceWriter(const std::string& rawFileName);
  static std::unique_ptr<Data::Interfaces::IPdaDeviceBinaryWriter> CreatePdaDeviceBinaryWriter(
      const std::string& rawFileName, RawDataDomain domain);
  static std::unique_ptr<Data::Interfaces::IAnalogDeviceWriter> CreateAnalogDeviceWriter(
      const std::string& rawFileName, Device deviceType);
  static std::unique_ptr<Data::Interfaces::IAnalogDeviceBinaryWriter> CreateAnalogDeviceBinaryWriter(
      const std::string& rawFileName, Device deviceType);
  // A status device writes logs only.
  static std::unique_ptr<Data::Interfaces::IBaseDeviceWriter> CreateOtherDeviceWriter(const std::string& rawFileName);
  static std::unique_ptr<Data::Interfaces::IUvDeviceBinaryWriter> CreateOtherDeviceBinaryWriter(
      const std::string& rawFileName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
