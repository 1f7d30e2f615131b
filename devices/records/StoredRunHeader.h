#pragma once
// The run header of one device: the stored record widened to the current layout, the derived
// spectrum count and the counts the device's logs read.
#include <cstdint>
#include <memory>
#include <string>

#include "container/io/IMemoryReader.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/io/IViewCollectionManager.h"
#include "container/logs/LogCounts.h"
#include "container/support/IRawObjectBase.h"
#include "container/support/IRealTimeAccess.h"
#include "data/reader/RawDataDomain.h"
#include "container/file/RunHeaderStruct.h"
#include "scans/events/ScanEventsRunHeaderInfo.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class RunHeader : public LogCounts,
                  public ScanEventsRunHeaderInfo,
                  public Facade::Interfaces::IRawObjectBase,
                  public Facade::Interfaces::IRealTimeAccess {
 public:
  static constexpr const char* MapNameSuffix = "QRDL_RUNHEADER";

  RunHeader(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId);
  RunHeader(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
            const RunHeader& other);
  // The run header of a device of a file in acquisition, read from the writer's shared map
  // `deviceMapName` + MapNameSuffix (at once unless `deferRefresh`).
  RunHeader(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
            const std::string& deviceMapName, std::int32_t fileRevision, bool deferRefresh = false);

  // Reads the layout the file revision selects at `offset`; returns the bytes consumed.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                    std::int32_t fileRevision) override;
  // Takes every value of `other`.
  void Copy(const RunHeader& other);
  void CopyRunHeaderStruct(const FileIoStructs::RunHeaderStruct& record);
  // A run header about to be written.
  void Initialize(std::int16_t revision, Data::Business::RawDataDomain dataDomain);

  // Re-reads the record from the shared view of a file in acquisition; false without one (a
  // finished file holds none). A record that cannot be read keeps the previous values.
  bool Refresh();
  // Refresh, opening the shared map first when no view is held yet.
  bool RefreshViewOfFile() override;
  void Dispose();

  // ---- Values --------------------------------------------------------------------------
  const FileIoStructs::RunHeaderStruct& RunHeaderStruct() const noexcept { return record_; }
  std::int32_t FileRevision() const noexcept override { return fileRevision_; }
  const std::string& HeaderFileMapName() const noexcept override { return headerFileMapName_; }
  const std::string& DataFileMapName() const noexcept override { return dataFileMapName_; }

  std::int16_t Revision() const noexcept { return record_.Revision; }
  std::int32_t FirstSpectrum() const noexcept { return record_.FirstSpectrum; }
  void SetFirstSpectrum(std::int32_t value);
  std::int32_t LastSpectrum() const noexcept { return record_.LastSpectrum; }
  void SetLastSpectrum(std::int32_t value);
  // LastSpectrum - FirstSpectrum + 1 when LastSpectrum > 0, else 0.
  std::int32_t NumSpectra() const noexcept { return numSpectra_; }
  // Only while the header is in acquisition.
  void SetNumSpectra(std::int32_t value);
  // The scans a reader of a file in acquisition holds the index records of, also once the
  // device's writer has ended (and cleared the header's flag) before the file was finished.
  void SetNumSpectraHeld(std::int32_t value);
  std::int32_t NumTrailerExtra() const noexcept { return record_.NumTrailerExtra; }
  void SetNumTrailerExtra(std::int32_t value) noexcept { record_.NumTrailerExtra = value; }
  std::int32_t NumTrailerScanEvents() const noexcept { return record_.NumTrailerScanEvents; }
  void SetNumTrailerScanEvents(std::int32_t value) noexcept {
    record_.NumTrailerScanEvents = value;
    ScanEventsRunHeaderInfo::SetNumTrailerScanEvents(value);
  }
  std::int32_t NumTuneData() const noexcept { return record_.NumTuneData; }
  void SetNumTuneData(std::int32_t value) noexcept { record_.NumTuneData = value; }

  std::int64_t SpectrumPos() const noexcept { return record_.SpectPos; }
  void SetSpectrumPos(std::int64_t value) noexcept { record_.SpectPos = value; }
  std::int64_t PacketPos() const noexcept { return record_.PacketPos; }
  void SetPacketPos(std::int64_t value) noexcept { record_.PacketPos = value; }
  std::int64_t StatusLogPos() const noexcept { return record_.StatusLogPos; }
  void SetStatusLogPos(std::int64_t value) noexcept { record_.StatusLogPos = value; }
  std::int64_t ErrorLogPos() const noexcept { return record_.ErrorLogPos; }
  void SetErrorLogPos(std::int64_t value) noexcept { record_.ErrorLogPos = value; }
  std::int64_t RunHeaderPos() const noexcept { return record_.RunHeaderPos; }
  std::int64_t TrailerScanEventsPos() const noexcept { return record_.TrailerScanEventsPos; }
  void SetTrailerScanEventsPos(std::int64_t value) noexcept { record_.TrailerScanEventsPos = value; }
  std::int64_t TrailerExtraPos() const noexcept { return record_.TrailerExtraPos; }
  void SetTrailerExtraPos(std::int64_t value) noexcept { record_.TrailerExtraPos = value; }
  std::int64_t DeviceFileOffset() const noexcept { return record_.ControllerInfo.Offset; }
  void SetDeviceFileOffset(std::int64_t value) noexcept { record_.ControllerInfo.Offset = value; }
  std::int32_t DeviceIndex() const noexcept { return record_.ControllerInfo.VirtualDeviceIndex; }
  void SetDeviceIndex(std::int32_t value) noexcept { record_.ControllerInfo.VirtualDeviceIndex = value; }
  std::int32_t DeviceType() const noexcept { return record_.ControllerInfo.VirtualDeviceType; }
  void SetDeviceType(std::int32_t value) noexcept { record_.ControllerInfo.VirtualDeviceType = value; }

  double StartTime() const noexcept { return record_.StartTime; }
  void SetStartTime(double value) noexcept { record_.StartTime = value; }
  double EndTime() const noexcept { return record_.EndTime; }
  void SetEndTime(double value) noexcept { record_.EndTime = value; }
  double LowMass() const noexcept { return record_.LowMass; }
  void SetLowMass(double value) noexcept { record_.LowMass = value; }
  double HighMass() const noexcept { return record_.HighMass; }
  void SetHighMass(double value) noexcept { record_.HighMass = value; }
  std::int32_t MaxIntensity() const noexcept { return record_.MaxIntensity; }
  double MaxIntegratedIntensity() const noexcept { return record_.MaxIntegIntensity; }
  void SetMaxIntegratedIntensity(double value) noexcept { record_.MaxIntegIntensity = value; }
  double MassResolution() const noexcept { return record_.MassResolution; }
  void SetMassResolution(double value) noexcept { record_.MassResolution = value; }
  double ExpectedRunTime() const noexcept { return record_.ExpectedRunTime; }
  void SetExpectedRunTime(double value) noexcept { record_.ExpectedRunTime = value; }
  // Stored coding: mmu 0, ppm 1, amu 2.
  std::int32_t ToleranceUnit() const noexcept { return record_.ToleranceUnit; }
  std::int32_t FilterMassPrecision() const noexcept { return record_.FilterMassPrecision; }
  void SetFilterMassPrecision(std::int32_t value) noexcept {
    record_.FilterMassPrecision = value;
    ScanEventsRunHeaderInfo::SetFilterMassPrecision(value);
  }
  bool IsInAcquisition() const noexcept { return record_.IsInAcquisition; }
  void SetIsInAcquisition(bool value) noexcept { record_.IsInAcquisition = value; }
  const std::string& Comment1() const noexcept { return record_.Comment1; }
  void SetComment1(std::string value) { record_.Comment1 = std::move(value); }
  const std::string& Comment2() const noexcept { return record_.Comment2; }
  void SetComment2(std::string value) { record_.Comment2 = std::move(value); }
  const std::string& WriterProtocol() const noexcept { return record_.InstDesc; }
  const std::string& InstrumentDescription() const noexcept { return record_.InstDesc; }
  // Flags byte 0 from revision 66; Legacy before (and for a header never loaded).
  Data::Business::RawDataDomain DeviceDataDomain() const noexcept;

  const std::string& DataPktFilename() const noexcept { return record_.DataPktFile; }
  const std::string& SpectFilename() const noexcept { return record_.SpectrumFile; }
  const std::string& StatusLogFilename() const noexcept { return record_.StatusLogFile; }
  const std::string& ErrorLogFilename() const noexcept { return record_.ErrorLogFile; }
  const std::string& InstIdFilename() const noexcept { return record_.InstIDFile; }
  const std::string& InstScanEventsFilename() const noexcept { return record_.InstScanEventsFile; }
  const std::string& ScanEventsFilename() const noexcept { return record_.ScanEventsFile; }
  const std::string& TuneDataFilename() const noexcept { return record_.TuneDataFile; }
  const std::string& TrailerScanEventsFilename() const noexcept { return record_.TrailerScanEventsFile; }
  const std::string& TrailerHeaderFilename() const noexcept { return record_.TrailerHeaderFile; }
  const std::string& ChannelHeaderFilename() const noexcept { return record_.TrailerHeaderFile; }
  const std::string& TrailerExtraFilename() const noexcept { return record_.TrailerExtraFile; }
  const std::string& StatusLogHeaderFilename() const noexcept { return record_.StatusLogHeaderFile; }
  const std::string& TuneDataHeaderFilename() const noexcept { return record_.TuneDataHeaderFile; }

  // Atomic increments; each returns the new count.
  std::int32_t IncrementNumStatusLog();
  std::int32_t IncrementNumErrorLog();
  std::int32_t IncrementNumTrailerExtra();
  std::int32_t IncrementNumTuneData();
  std::int32_t IncrementTrailerScanEvents();

 private:
  void Derive();
  // The counts and names the logs and scan events see of this header follow the record.
  void SyncSharedCounts();

  Platform::Guid loaderId_;
  std::int32_t numSpectra_ = 0;
  FileIoStructs::RunHeaderStruct record_;
  bool disposed_ = false;
  std::shared_ptr<Readers::IViewCollectionManager> manager_;
  std::int32_t fileRevision_ = 0;
  std::string headerFileMapName_;
  std::string dataFileMapName_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqHeaderViewer_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
