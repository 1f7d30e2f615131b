/*
 * Builds each kind of device writer through one of three local helpers, which supply what the
 * kinds share: a new device's index, creation mode and the file revision. The public factories
 * differ in the interface they hand back and in whether the caller chooses the data domain.
 * Analog, UV and status devices share one concrete class and are told apart by the device type
 * alone. Ownership of the writer passes to the caller.
 */
#include "writer/devices/DeviceWriterAdapter.h"

#include "writer/devices/MassSpecDeviceWriter.h"
#include "writer/devices/PdaDeviceWriter.h"
#include "writer/devices/UvDeviceWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

// Passed as the device index in place of an existing slot number; BaseDeviceWriter's
// registeredDeviceIndex_ also starts at -1.
constexpr std::int32_t NewDevice = -1;
constexpr std::int32_t WrittenRevision = 66;

// The base writer takes the domain as a single byte, so a scoped enum value has to be cast
// explicitly.
std::uint8_t DomainByte(Data::Business::RawDataDomain domain) { return static_cast<std::uint8_t>(domain); }

// The result is never null, because make_unique either returns an object or throws; a null test
// therefore says nothing about the state of the writer.
std::unique_ptr<UvDeviceWriter> Uv(const std::string& rawFileName, Data::Business::Device deviceType,
                                   Data::Business::RawDataDomain domain) {
  return std::make_unique<UvDeviceWriter>(deviceType, NewDevice, rawFileName, true, DomainByte(domain),
                                          WrittenRevision);
}

std::unique_ptr<PdaDeviceWriter> Pda(const std::string& rawFileName, Data::Business::RawDataDomain domain) {
  return std::make_unique<PdaDeviceWriter>(NewDevice, rawFileName, true, DomainByte(domain), WrittenRevision);
}

std::unique_ptr<MassSpecDeviceWriter> Ms(const std::string& rawFileName, std::int16_t revision,
                                         Data::Business::RawDataDomain domain) {
  // Two revisions sit side by side: first the file's, fixed at 66, then the run header's from the
  // caller, passed on unchecked. Keep their order, since both are integers.
  return std::make_unique<MassSpecDeviceWriter>(NewDevice, rawFileName, true, WrittenRevision, revision,
                                                DomainByte(domain));
}

// The domain for those factories whose signature has none, whatever the kind of device.
constexpr auto MassSpectrometry = Data::Business::RawDataDomain::MassSpectrometry;

}  // namespace

std::unique_ptr<Data::Interfaces::IMassSpecDeviceWriter> DeviceWriterAdapter::CreateMassSpecDeviceWriter(
    const std::string& rawFileName, std::int16_t revision, RawDataDomain domain) {
  return Ms(rawFileName, revision, domain);
}

std::unique_ptr<Data::Interfaces::IMassSpecDeviceBinaryWriter> DeviceWriterAdapter::CreateMassSpecDeviceBinaryWriter(
    const std::string& rawFileName, std::int16_t revision) {
  return Ms(rawFileName, revision, MassSpectrometry);
}

std::unique_ptr<Data::Interfaces::IUvDeviceWriter> DeviceWriterAdapter::CreateUvDeviceWriter(
    const std::string& rawFileName, Device deviceType) {
  return Uv(rawFileName, deviceType, MassSpectrometry);
}

std::unique_ptr<Data::Interfaces::IUvDeviceBinaryWriter> DeviceWriterAdapter::CreateUvDeviceBinaryWriter(
    const std::string& rawFileName, Device deviceType, RawDataDomain domain) {
  // Unlike the object form above, this one passes on the caller's domain.
  return Uv(rawFileName, deviceType, domain);
}

std::unique_ptr<Data::Interfaces::IPdaDeviceWriter> DeviceWriterAdapter::CreatePdaDeviceWriter(
    const std::string& rawFileName) {
  return Pda(rawFileName, MassSpectrometry);
}

std::unique_ptr<Data::Interfaces::IPdaDeviceBinaryWriter> DeviceWriterAdapter::CreatePdaDeviceBinaryWriter(
    const std::string& rawFileName, RawDataDomain domain) {
  return Pda(rawFileName, domain);
}

std::unique_ptr<Data::Interfaces::IAnalogDeviceWriter> DeviceWriterAdapter::CreateAnalogDeviceWriter(
    const std::string& rawFileName, Device deviceType) {
  // UvDeviceWriter also implements the analog interfaces, so only deviceType and the returned
  // interface mark this as an analog device.
  return Uv(rawFileName, deviceType, MassSpectrometry);
}

std::unique_ptr<Data::Interfaces::IAnalogDeviceBinaryWriter> DeviceWriterAdapter::CreateAnalogDeviceBinaryWriter(
    const std::string& rawFileName, Device deviceType) {
  return Uv(rawFileName, deviceType, MassSpectrometry);
}

std::unique_ptr<Data::Interfaces::IBaseDeviceWriter> DeviceWriterAdapter::CreateOtherDeviceWriter(
    const std::string& rawFileName) {
  return Uv(rawFileName, Device::Other, MassSpectrometry);
}

std::unique_ptr<Data::Interfaces::IUvDeviceBinaryWriter> DeviceWriterAdapter::CreateOtherDeviceBinaryWriter(
    const std::string& rawFileName) {
  // The binary interface adds WriteBinaryErrorLog, which IBaseDeviceWriter does not offer.
  return Uv(rawFileName, Device::Other, MassSpectrometry);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
