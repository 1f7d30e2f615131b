// A reader of a growing file learns of a new device from the controller table of the shared
// raw-file information and, from then on, follows it by its shared run header. The device must
// therefore be listed only once that run header says it is in acquisition and names its
// streams; a reader that met the entry before read an empty header, took the device for a
// finished one and never followed it.
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "container/file/RawFileInfo.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/shared/FieldNames.h"
#include "container/support/Utilities.h"
#include "devices/records/StoredRunHeader.h"
#include "platform/Guid.h"
#include "tests/capi/CapiFixture.h"
#include "tests/writer/AcquiringRawFile.h"
#include "writer/devices/MassSpecDeviceWriter.h"
#include "writer/devices/UvDeviceWriter.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Data::Business::Device;
using Corvane::Mirevo::Utilities;
using Corvane::Mirevo::DataModel::RunHeader;
using Corvane::Mirevo::Facade::Constants::VirtualDeviceTypes;
using Corvane::Mirevo::Readers::MemoryMappedRawFileManager;
using Corvane::Mirevo::StructWrappers::RawFileInfo;
using Corvane::Mirevo::Writers::MassSpecDeviceWriter;
using Corvane::Mirevo::Writers::UvDeviceWriter;
using Clock = std::chrono::steady_clock;

constexpr std::int32_t kFileRevision = 66;
// The devices in the order they are made, so in the order of their controller slots.
constexpr std::array<VirtualDeviceTypes, 2> kPlan = {VirtualDeviceTypes::MsDevice, VirtualDeviceTypes::UvDevice};

// Reads the shared blocks of one growing file as a reader of it would, beside the thread that
// adds its devices, and records every listed device whose run header was not yet published.
class RegistrationWatch {
 public:
  explicit RegistrationWatch(std::string rawPath)
      : rawPath_(std::move(rawPath)),
        info_(MemoryMappedRawFileManager::Instance(), Platform::Guid::NewGuid(), rawPath_, kFileRevision, true) {}
  ~RegistrationWatch() {
    for (auto& header : headers_) {
      if (header) header->Dispose();
    }
    info_.Dispose();
  }
  RegistrationWatch(const RegistrationWatch&) = delete;
  RegistrationWatch& operator=(const RegistrationWatch&) = delete;

  // Runs until `stop` is set, and looks once more after it. For each slot, once a writer has
  // taken it, the watch holds the registration mutex of the raw-file information: the device
  // stops where it would enter the table, and by then its run header must be published.
  void Run(const std::atomic<bool>& stop) {
    const std::string mutexName =
        std::string(Corvane::Mirevo::FileIoStructs::FieldNames::RawFileInfoMutexPrefix) +
        Utilities::MapName(rawPath_, Corvane::Mirevo::FileIoStructs::FieldNames::MapNameRawFileInfoPostfix);
    for (std::size_t slot = 0; slot < kPlan.size() && Faults() == 0; ++slot) {
      while (!stop.load() && Poll() && info_.NextAvailableControllerIndex() <= static_cast<std::int32_t>(slot)) {
      }
      if (stop.load() || Faults() != 0) break;
      auto held = Utilities::CreateNamedMutexAndWait(mutexName, true, nullptr);
      if (!held) {
        Fault("the registration mutex could not be taken");
        break;
      }
      // Generous: a correct writer publishes within a few file creations.
      const auto deadline = Clock::now() + std::chrono::seconds(3);
      bool published = false;
      while (!(published = Published(slot)) && Clock::now() < deadline) Poll();
      Poll();
      held->Release();
      held->Close();
      if (!published) {
        Fault("slot " + std::to_string(slot) + " asked to enter the table before its run header was published");
        break;
      }
    }
    while (!stop.load()) Poll();
    Poll();
  }

  // The faults seen and the first of them; read once the thread has ended.
  int Faults() const { return faults_; }
  const std::string& FirstFault() const { return firstFault_; }
  std::int32_t Listed() const { return info_.NumberOfVirtualControllers(); }

 private:
  // Reads the table again and checks every device listed for the first time; false when the
  // block could not be read.
  bool Poll() {
    if (!info_.RefreshViewOfFile()) {
      Fault("the raw-file information could not be read: " + info_.ErrorMessage());
      return false;
    }
    const auto& controllers = info_.VirtualControllers();
    for (std::size_t p = checked_; p < controllers.size(); ++p) {
      if (p >= kPlan.size() || controllers[p].VirtualDeviceType() != kPlan[p]) {
        Fault("unexpected controller at " + std::to_string(p));
      } else if (!Published(p)) {
        Fault("slot " + std::to_string(p) + " listed while its run header was not published");
      }
    }
    checked_ = controllers.size();
    return true;
  }

  // The slot's run header is in acquisition and names the streams a reader opens first.
  bool Published(std::size_t slot) {
    auto& header = headers_[slot];
    if (!header) {
      header = std::make_unique<RunHeader>(
          MemoryMappedRawFileManager::Instance(), Platform::Guid::NewGuid(),
          Utilities::BuildUniqueVirtualDeviceFileMapName(kPlan[slot], static_cast<std::int32_t>(slot),
                                                         Utilities::MapName(rawPath_, "")),
          kFileRevision, true);
    }
    if (!header->RefreshViewOfFile() || !header->IsInAcquisition()) return false;
    for (const std::string* stream :
         {&header->InstIdFilename(), &header->StatusLogHeaderFilename(), &header->StatusLogFilename(),
          &header->ErrorLogFilename(), &header->DataPktFilename(), &header->SpectFilename()}) {
      if (stream->empty()) return false;
    }
    return true;
  }

  void Fault(std::string what) {
    if (faults_++ == 0) firstFault_ = std::move(what);
  }

  std::string rawPath_;
  RawFileInfo info_;
  std::array<std::unique_ptr<RunHeader>, kPlan.size()> headers_;
  std::size_t checked_ = 0;
  int faults_ = 0;
  std::string firstFault_;
};

TEST(GrowingFileDevicesTest, ADeviceIsListedOnlyOnceItsRunHeaderIsPublished) {
  for (int file = 0; file < 4; ++file) {
    SCOPED_TRACE(file);
    AcquiringRawFile run;
    const std::string path = run.writer->RawFileName();
    std::atomic<bool> stop{false};
    RegistrationWatch watch(path);
    std::thread reader([&] { watch.Run(stop); });
    MassSpecDeviceWriter ms(-1, path, true, kFileRevision, 24, 1);
    UvDeviceWriter uv(Device::UV, -1, path, true, 2, kFileRevision);
    stop = true;
    reader.join();
    EXPECT_FALSE(ms.HasError()) << ms.ErrorMessage();
    EXPECT_FALSE(uv.HasError()) << uv.ErrorMessage();
    EXPECT_EQ(watch.Listed(), 2);
    ms.Dispose();
    uv.Dispose();
    RemoveAcquisitionSharedNames(path, {{VirtualDeviceTypes::MsDevice, 0}, {VirtualDeviceTypes::UvDevice, 1}});
    ASSERT_EQ(watch.Faults(), 0) << watch.FirstFault();
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
