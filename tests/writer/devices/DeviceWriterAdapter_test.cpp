// The factory of device writers: each kind registers a new device of the file with the device
// type, run-header revision and data domain of its row.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/writer/AcquiringRawFile.h"
#include "writer/devices/DeviceWriterAdapter.h"
#include "writer/devices/MassSpecDeviceWriter.h"
#include "writer/devices/PdaDeviceWriter.h"
#include "writer/devices/UvDeviceWriter.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::Business::Device;
using Corvane::Data::Business::RawDataDomain;
using Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes;
using Corvane::Mirevo::Writers::BaseDeviceWriter;
using Corvane::Mirevo::Writers::DeviceWriterAdapter;
using Corvane::Mirevo::Writers::MassSpecDeviceWriter;
using Corvane::Mirevo::Writers::PdaDeviceWriter;
using Corvane::Mirevo::Writers::UvDeviceWriter;
using Corvane::Mirevo::Writers::VirtualDeviceAcquireStatus;

// Table-driven: a row pairs one factory call with the values its writer must leave in the run
// header. Where a row passes a domain or revision, that value is expected back. Where it passes
// none, the row expects MassSpectrometry as the domain and 1 as the revision.
TEST(DeviceWriterAdapterTest, EveryKindRegistersANewDeviceOfItsRow) {
  using Make = std::function<std::unique_ptr<Corvane::Data::Interfaces::IFileError>(const std::string&)>;
  struct Case {
    const char* name;
    Make make;
    VirtualDeviceTypes virtualType;
    std::int16_t revision;
    RawDataDomain domain;
    // Also selects the branch at the end of the loop: 0 expects a MassSpecDeviceWriter, any other
    // value a UvDeviceWriter with exactly this packet type.
    std::int32_t packetType;  // of the UV-type writers; 0 for the mass spectrometer
    bool pda;
  } const cases[] = {
      {"mass spectrometer",
       [](const std::string& name) {
         return DeviceWriterAdapter::CreateMassSpecDeviceWriter(name, 24, RawDataDomain::Chromatography);
       },
       VirtualDeviceTypes::MsDevice, 24, RawDataDomain::Chromatography, 0, false},
      {"mass spectrometer, bytes",
       [](const std::string& name) { return DeviceWriterAdapter::CreateMassSpecDeviceBinaryWriter(name, 7); },
       VirtualDeviceTypes::MsDevice, 7, RawDataDomain::MassSpectrometry, 0, false},
      {"UV", [](const std::string& name) { return DeviceWriterAdapter::CreateUvDeviceWriter(name, Device::UV); },
       VirtualDeviceTypes::UvDevice, 1, RawDataDomain::MassSpectrometry, 12, false},
      {"UV, bytes",
       [](const std::string& name) {
         return DeviceWriterAdapter::CreateUvDeviceBinaryWriter(name, Device::UV, RawDataDomain::Chromatography);
       },
       VirtualDeviceTypes::UvDevice, 1, RawDataDomain::Chromatography, 12, false},
      {"PDA", [](const std::string& name) { return DeviceWriterAdapter::CreatePdaDeviceWriter(name); },
       VirtualDeviceTypes::PdaDevice, 1, RawDataDomain::MassSpectrometry, 10, true},
      {"PDA, bytes",
       [](const std::string& name) {
         return DeviceWriterAdapter::CreatePdaDeviceBinaryWriter(name, RawDataDomain::Legacy);
       },
       VirtualDeviceTypes::PdaDevice, 1, RawDataDomain::Legacy, 10, true},
      {"analog",
       [](const std::string& name) { return DeviceWriterAdapter::CreateAnalogDeviceWriter(name, Device::Analog); },
       VirtualDeviceTypes::AnalogDevice, 1, RawDataDomain::MassSpectrometry, 13, false},
      {"MS analog, bytes",
       [](const std::string& name) {
         // Same packet type as the analog row, 13, but Device::MSAnalog must change the virtual
         // type to MsAnalogDevice.
         return DeviceWriterAdapter::CreateAnalogDeviceBinaryWriter(name, Device::MSAnalog);
       },
       VirtualDeviceTypes::MsAnalogDevice, 1, RawDataDomain::MassSpectrometry, 13, false},
      {"other", [](const std::string& name) { return DeviceWriterAdapter::CreateOtherDeviceWriter(name); },
       VirtualDeviceTypes::StatusDevice, 1, RawDataDomain::MassSpectrometry, 25, false},
      {"other, bytes", [](const std::string& name) { return DeviceWriterAdapter::CreateOtherDeviceBinaryWriter(name); },
       VirtualDeviceTypes::StatusDevice, 1, RawDataDomain::MassSpectrometry, 25, false},
  };
  for (const auto& c : cases) {
    // A fresh raw file per row keeps the rows independent: the device is the first one registered
    // in its file, hence the index 0 expected below. Sharing one file would make that index depend
    // on row order.
    AcquiringRawFile s;
    auto writer = c.make(s.writer->RawFileName());
    // The ASSERT checks guard the pointers used after them. A failing one returns from the whole
    // test, so later rows do not run, while a failing EXPECT lets the loop go on.
    ASSERT_TRUE(writer) << c.name;
    ASSERT_FALSE(writer->HasError()) << c.name << ": " << writer->ErrorMessage();
    auto* base = dynamic_cast<BaseDeviceWriter*>(writer.get());
    ASSERT_NE(base, nullptr) << c.name;
    EXPECT_EQ(base->Status(), VirtualDeviceAcquireStatus::DeviceStatusSetup) << c.name;
    EXPECT_EQ(base->RegisteredDeviceIndex(), 0) << c.name;
    const auto& header = base->RunHeaderRecord();
    EXPECT_EQ(header.Revision, c.revision) << c.name;
    // The domain is stored as a single byte in the first flag, so the enum is narrowed before
    // comparing.
    EXPECT_EQ(header.Flags[0], static_cast<std::uint8_t>(c.domain)) << c.name;
    EXPECT_EQ(header.ControllerInfo.VirtualDeviceType, static_cast<std::int32_t>(c.virtualType)) << c.name;
    if (c.packetType == 0) {
      EXPECT_NE(dynamic_cast<MassSpecDeviceWriter*>(base), nullptr) << c.name;
    } else {
      auto* uv = dynamic_cast<UvDeviceWriter*>(base);
      ASSERT_NE(uv, nullptr) << c.name;
      EXPECT_EQ(uv->SpecPacketType(), c.packetType) << c.name;
      // Compared in both directions: a PDA writer passes the UvDeviceWriter cast above as well, so
      // this line is what tells the PDA rows from the UV, analog and other rows.
      EXPECT_EQ(dynamic_cast<PdaDeviceWriter*>(base) != nullptr, c.pda) << c.name;
    }
    // Destroys the device writer while its raw file still exists; base and uv point into it and
    // must not be used after this.
    writer.reset();
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
