#pragma once
// The converter of a raw file in the older single-file layout (file revision below 25): it
// decodes the legacy records once, when the file is opened, writes current records into
// process-local buffers, rewrites the controller table and fills the devices the loader then
// builds, so that the file reads like a current one.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/io/IViewCollectionManager.h"
#include "container/io/MemoryArrayAccessor.h"
#include "devices/loading/IRawFileLoader.h"
#include "devices/loading/LegacyFileDecoder.h"
#include "devices/ms/MassSpecDevice.h"
#include "legacy/records/InstrumentFile.h"
#include "legacy/records/TuneData.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class OldVarqFile : public Readers::ILegacyFileDecoder {
 public:
  enum MapViewAccessor : std::size_t {
    ScanIndex = 0, StatusLog = 1, TrailerExtra = 2, TuneData = 3, UvScanIndex = 4, UvPeakData = 5,
    EndOfMapViewAccessor = 6
  };

  // Neither may be null; the loader outlives this converter, which it owns.
  OldVarqFile(std::shared_ptr<Readers::IViewCollectionManager> manager, Facade::Interfaces::IRawFileLoader* loader);
  ~OldVarqFile() override;

  // Decodes from `position` (the first byte after the file header). Any failure is thrown, for
  // the loader to record; a file whose analog channels cannot be given their device fails too.
  bool DecodeOldVarqFile(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                         std::int32_t fileRevision);

  std::shared_ptr<const AuditTrail> AuditTrailInfo() const override { return auditTrail_; }
  // The decoded instrument file with every record it holds; none when the file has none.
  const std::shared_ptr<const InstrumentFile>& InstrumentFileInfo() const noexcept { return instrumentFile_; }
  const std::shared_ptr<Readers::IViewCollectionManager>& Manager() const noexcept { return manager_; }
  void Dispose() override;

  // The buffer of a slot and its stream name; none when the file gave it nothing.
  const std::shared_ptr<Readers::MemoryArrayAccessor>& Buffer(MapViewAccessor slot) const { return buffers_.at(slot); }

  // The offset stored for the MS controller: twice the start of the packets plus the scan
  // header and status positions. Nothing reads data through it.
  static std::int64_t MsControllerOffset(std::int64_t packetStart, std::int64_t spectPos, std::int64_t statusLogPos);
  // Without an instrument file all four channels; otherwise those the configuration declares.
  static std::int32_t GetMsAnalogChannelsUsedCount(bool hasInstrumentFile, const InstrumentFile* instrumentFile,
                                                   std::int32_t count, std::uint8_t& channelMask);
  // One list of events per segment of a table-driven method, each event's data type from the
  // tune record of its segment. A procedure-driven method gives no segments.
  static std::vector<std::vector<std::shared_ptr<StructWrappers::Scan::ScanEvent>>> ConstructScanEventSegments(
      const InstrumentFile& instrumentFile, const std::vector<DataModel::TuneData>& tuneData);

 private:
  std::shared_ptr<Readers::MemoryArrayAccessor> MakeBuffer(MapViewAccessor slot, const std::string& name,
                                                           std::vector<std::uint8_t> bytes);

  std::shared_ptr<Readers::IViewCollectionManager> manager_;
  Facade::Interfaces::IRawFileLoader* rawFileLoader_;
  std::array<std::shared_ptr<Readers::MemoryArrayAccessor>, EndOfMapViewAccessor> buffers_;
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> packetView_;
  bool disposed_ = false;
  std::shared_ptr<const AuditTrail> auditTrail_ = std::make_shared<AuditTrail>();
  std::shared_ptr<const InstrumentFile> instrumentFile_;
};

// Makes the loaders hand files of revision below 25 to this converter. Part of RegisterLibrary
// (capi/RegisterLibrary.h), the one call that C++ callers make.
void RegisterLegacyFileDecoder();

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
