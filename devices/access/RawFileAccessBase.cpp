#include "devices/access/RawFileAccessBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <fmt/format.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "base/Exceptions.h"
#include "container/support/TypeConverters.h"
#include "data/chromatograms/ChromatogramTraceSettings.h"
#include "data/core/BusinessExceptions.h"
#include "data/events/ScanEventHelper.h"
#include "data/events/ScanFilterHelper.h"
#include "data/spectra/SimpleScan.h"
#include "devices/access/SimpleDetectorChromatogramBuilder.h"
#include "devices/adapters/CentroidStreamFactory.h"
#include "devices/adapters/InstrumentDataConverter.h"
#include "devices/adapters/WrappedScanEvents.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "devices/adapters/WrappedRecords.h"
#include "devices/adapters/WrappedRunHeader.h"
#include "devices/adapters/WrappedScanStatistics.h"
#include "devices/loading/RawFileLoaderHelper.h"
#include "devices/ms/MassSpecDevice.h"
#include "devices/records/InstrumentId.h"
#include "devices/uv/UvDevice.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/filters/FilterStringParser.h"
#include "scans/packets/DetectorPackets.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace DI = Data::Interfaces;
namespace DB = Data::Business;
using Facade::Constants::VirtualDeviceTypes;

namespace {

using StructWrappers::Packets::PacketFeatures;

// The photodiode-array steps of a scan come from the first profile index of its packet.
void SetPdaSteps(DB::ScanStatistics& stats, const StructWrappers::Packets::IPacket* packet) {
  const auto* profile = dynamic_cast<const StructWrappers::Packets::AdjustableScanRateProfilePacket*>(packet);
  if (!profile || profile->Indices().empty()) return;
  const auto& first = profile->Indices().front();
  stats.SetWavelengthStep(first.TimeWavelengthStep());
  stats.SetAbsorbanceUnitScale(first.AbsorbanceUnitScale());
}

}  // namespace

RawFileAccessBase::RawFileAccessBase() = default;

RawFileAccessBase::RawFileAccessBase(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader)
    : _rawFileLoader(std::move(loader)) {
  if (_rawFileLoader) _rawFileLoader->AddUse();
}

RawFileAccessBase::~RawFileAccessBase() {
  try {
    ReleaseLoader();
  } catch (...) {
  }
}

// ---- preconditions ----

void RawFileAccessBase::ValidateOpenFile() const {
  if (!_rawFileLoader || !_rawFileLoader->IsOpen()) throw Data::Exception(NoOpenRawFileMessage);
}

const Facade::Interfaces::IRawFileInfo& RawFileAccessBase::OpenFileInfo() const {
  ValidateOpenFile();
  return LoadedFileInfo();
}

const Facade::Interfaces::IRawFileInfo& RawFileAccessBase::LoadedFileInfo() const {
  const auto info = _rawFileLoader ? _rawFileLoader->RawFileInformation() : nullptr;
  if (!info) throw Data::Exception(NoOpenRawFileMessage);
  return *info;
}

std::shared_ptr<const RawFileAccessBase::Selection> RawFileAccessBase::RequireDevice(const char* reason) const {
  auto selection = CurrentSelection();
  if (!HasDevice(*selection)) throw DB::NoSelectedDeviceException(reason);
  return selection;
}

std::shared_ptr<const RawFileAccessBase::Selection> RawFileAccessBase::CurrentSelection() const {
  std::lock_guard<std::mutex> lock(_selectionLock);
  return _selection;
}

void RawFileAccessBase::ReplaceSelection(std::shared_ptr<const Selection> selection) {
  // The old selection is let go outside the lock: it may hold the last use of a device.
  std::lock_guard<std::mutex> lock(_selectionLock);
  _selection.swap(selection);
}

bool RawFileAccessBase::HasDevice(const Selection& selection) {
  return selection.SelectedDevice && selection.Entry &&
         selection.Entry->VirtualDeviceType() != VirtualDeviceTypes::NoDevice;
}

std::shared_ptr<DataModel::MassSpecDevice> RawFileAccessBase::RequireMassSpec(const char* reason) const {
  return MassSpecOf(*CurrentSelection(), reason);
}

std::shared_ptr<DataModel::MassSpecDevice> RawFileAccessBase::MassSpecOf(const Selection& selection,
                                                                         const char* reason) {
  if (selection.MassSpec == nullptr) throw DB::NoSelectedMsDeviceException(reason);
  return std::shared_ptr<DataModel::MassSpecDevice>(selection.SelectedDevice, selection.MassSpec);
}

// ---- selection ----

void RawFileAccessBase::SelectInstrument(Device instrumentType, std::int32_t instrumentIndex) {
  if (instrumentIndex <= 0) {
    throw Data::ArgumentOutOfRangeException("instrumentIndex", "Instrument index must be >= 1");
  }
  const auto current = CurrentSelection();
  if (instrumentIndex == current->Index && instrumentType == current->Type) return;
  // A loader that never read its controller table has no devices to select: an explicit
  // failure instead of a read through a missing table.
  const auto& info = LoadedFileInfo();
  std::shared_ptr<DataModel::IDevice> device;
  auto entry = RawFileLoaderHelper::GetVirtualControllerInfo(_rawFileLoader.get(), instrumentType, instrumentIndex,
                                                             info.VirtualControllers(), _rawFileLoader->Devices(),
                                                             device);
  if (!entry || !device) {
    throw Data::ArgumentOutOfRangeException("instrumentIndex", "Instrument index not available for requested device");
  }
  // The record is complete before it is published: a call never sees it half made.
  auto selection = std::make_shared<Selection>();
  selection->Type = instrumentType;
  selection->Index = instrumentIndex;
  selection->SelectedDevice = std::move(device);
  selection->Entry = std::move(entry);
  selection->MassSpec = dynamic_cast<DataModel::MassSpecDevice*>(selection->SelectedDevice.get());
  selection->Uv = dynamic_cast<DataModel::UvDevice*>(selection->SelectedDevice.get());
  if (selection->MassSpec != nullptr && selection->MassSpec->DeviceType() == VirtualDeviceTypes::MsDevice) {
    // A header that cannot be read now is looked for at every call, as for any device.
    try {
      // A header still being written is handed out as a copy at each call instead.
      const auto own = DeviceRunHeader(selection->SelectedDevice, "RunHeader");
      if (!own->IsInAcquisition()) {
        selection->RunHeader = std::make_shared<DataModel::RunHeaderAccess>(own);
        selection->RunHeaderEx = std::make_shared<DataModel::WrappedRunHeader>(own);
      }
    } catch (const std::exception&) {
      selection->RunHeader.reset();
      selection->RunHeaderEx.reset();
    }
  }
  ReplaceSelection(std::move(selection));
}

DB::InstrumentSelection RawFileAccessBase::SelectedInstrument() {
  ValidateOpenFile();
  const auto selection = CurrentSelection();
  if (!selection->SelectedDevice) return DB::InstrumentSelection(-1, Device::None);
  return DB::InstrumentSelection(selection->Index, selection->Type);
}

std::shared_ptr<DI::IConfiguredDetector> RawFileAccessBase::ConfiguredDetector() {
  return std::shared_ptr<DI::IConfiguredDetector>(shared_from_this(), this);
}

std::shared_ptr<DI::IDetectorReader> RawFileAccessBase::GetDetectorReader(
    const DB::IInstrumentSelectionAccess& detector, bool includeReferenceAndExceptionPeaks) {
  auto reader = std::make_shared<RawFileAccessBase>(_rawFileLoader);
  // A selection that fails gives the new reader's use back at once, so the loader can close.
  try {
    reader->SelectInstrument(detector.DeviceType(), detector.InstrumentIndex());
  } catch (...) {
    reader->Dispose();
    throw;
  }
  reader->SetIncludeReferenceAndExceptionData(includeReferenceAndExceptionPeaks);
  return reader;
}

// ---- file and device description ----

std::shared_ptr<DI::IFileHeader> RawFileAccessBase::FileHeader() {
  ValidateOpenFile();
  return std::shared_ptr<DI::IFileHeader>(_rawFileLoader, const_cast<StructWrappers::FileHeader*>(&_rawFileLoader->Header()));
}

std::shared_ptr<DI::IFileError> RawFileAccessBase::FileError() { return _rawFileLoader; }

bool RawFileAccessBase::IsError() { return _rawFileLoader && _rawFileLoader->HasError(); }

bool RawFileAccessBase::IsOpen() { return _rawFileLoader && _rawFileLoader->IsOpen(); }

bool RawFileAccessBase::InAcquisition() { return OpenFileInfo().IsInAcquisition(); }

std::string RawFileAccessBase::FileName() {
  ValidateOpenFile();
  return _rawFileLoader->RawFileName();
}

std::string RawFileAccessBase::Path() {
  ValidateOpenFile();
  const auto row = _rawFileLoader->Sequence();
  return row ? row->Path() : std::string();
}

Platform::LocalDateTime RawFileAccessBase::CreationDate() {
  ValidateOpenFile();
  return _rawFileLoader->Header().CreationDate();
}

std::string RawFileAccessBase::CreatorId() {
  ValidateOpenFile();
  return _rawFileLoader->Header().WhoCreatedId();
}

std::string RawFileAccessBase::ComputerName() { return LoadedFileInfo().ComputerName(); }

std::shared_ptr<DB::SampleInformation> RawFileAccessBase::SampleInformation() {
  ValidateOpenFile();
  return std::make_shared<DataModel::WrappedSequenceRow>(_rawFileLoader->Sequence());
}

std::shared_ptr<DI::IAutoSamplerInformation> RawFileAccessBase::AutoSamplerInformation() {
  ValidateOpenFile();
  const auto record = _rawFileLoader->AutoSamplerConfig();
  if (!record) return std::make_shared<DataModel::WrappedAutoSamplerInformation>();
  return std::make_shared<DataModel::WrappedAutoSamplerInformation>(*record);
}

std::vector<std::string> RawFileAccessBase::UserLabel() {
  const auto& labels = OpenFileInfo().UserLabels();
  std::vector<std::string> result(5);
  for (std::size_t i = 0; i < result.size() && i < labels.size(); ++i) result[i] = labels[i];
  return result;
}

std::int32_t RawFileAccessBase::InstrumentCount() {
  return static_cast<std::int32_t>(OpenFileInfo().VirtualControllers().size());
}

std::int32_t RawFileAccessBase::GetInstrumentCountOfType(Device type) {
  ValidateOpenFile();
  const auto info = _rawFileLoader->RawFileInformation();
  if (!info) return 0;
  return info->NumberOfVirtualControllersOfType(TypeConverters::ToVirtualDeviceType(type));
}

Data::Business::Device RawFileAccessBase::GetInstrumentType(std::int32_t index) {
  const auto& controllers = OpenFileInfo().VirtualControllers();
  if (index < 0 || static_cast<std::size_t>(index) >= controllers.size()) {
    throw Data::ArgumentOutOfRangeException("index");
  }
  return TypeConverters::ToDevice(controllers[static_cast<std::size_t>(index)].VirtualDeviceType());
}

bool RawFileAccessBase::HasMsData() { return GetInstrumentCountOfType(Device::MS) != 0; }

std::shared_ptr<DataModel::RunHeader> RawFileAccessBase::DeviceRunHeader(const char* reason) const {
  return DeviceRunHeader(RequireDevice(reason)->SelectedDevice, reason);
}

std::shared_ptr<DataModel::RunHeader> RawFileAccessBase::DeviceRunHeader(
    const std::shared_ptr<DataModel::IDevice>& device, const char* reason) const {
  const auto header = RawFileLoaderHelper::GetDeviceRunHeader(
      Manager, _rawFileLoader ? _rawFileLoader->Id() : Platform::Guid(), device);
  if (!header) throw DB::NoSelectedDeviceException(reason);
  return header;
}

std::shared_ptr<DataModel::RunHeader> RawFileAccessBase::PublishedRunHeader(const Selection& selection,
                                                                          const char* reason) const {
  if (!HasDevice(selection)) throw DB::NoSelectedDeviceException(reason);
  auto header = DeviceRunHeader(selection.SelectedDevice, reason);
  if (!header->IsInAcquisition()) return header;
  return std::make_shared<DataModel::RunHeader>(Manager, _rawFileLoader ? _rawFileLoader->Id() : Platform::Guid(),
                                                *header);
}

std::shared_ptr<DI::IRunHeaderAccess> RawFileAccessBase::RunHeader() {
  const auto selection = CurrentSelection();
  if (selection->RunHeader) return selection->RunHeader;
  return std::make_shared<DataModel::RunHeaderAccess>(PublishedRunHeader(*selection, "RunHeader"));
}

std::shared_ptr<DI::IRunHeader> RawFileAccessBase::RunHeaderEx() {
  const auto selection = CurrentSelection();
  if (selection->RunHeaderEx) return selection->RunHeaderEx;
  return std::make_shared<DataModel::WrappedRunHeader>(PublishedRunHeader(*selection, "RunHeaderEx"));
}

std::shared_ptr<DB::InstrumentData> RawFileAccessBase::GetInstrumentData() {
  const auto identity = RequireDevice("GetInstrumentData")->SelectedDevice->GetInstrumentId();
  if (!identity) throw DB::NoSelectedDeviceException("GetInstrumentData");
  return DataModel::InstrumentDataConverter::CopyFrom(*identity);
}

// ---- instrument method ----

bool RawFileAccessBase::ReallyHasInstrumentMethod() const {
  const auto info = _rawFileLoader->RawFileInformation();
  return info && info->HasExpMethod() && _rawFileLoader->Header().Revision() >= 25 && _rawFileLoader->MethodInfo();
}

bool RawFileAccessBase::MethodIsReadable() const {
  return ReallyHasInstrumentMethod() && !_rawFileLoader->MethodInfo()->StorageDescriptions().empty();
}

bool RawFileAccessBase::HasInstrumentMethod() { return OpenFileInfo().HasExpMethod(); }

std::int32_t RawFileAccessBase::InstrumentMethodsCount() {
  ValidateOpenFile();
  if (!MethodIsReadable()) return 0;
  return static_cast<std::int32_t>(_rawFileLoader->MethodInfo()->StorageDescriptions().size());
}

std::string RawFileAccessBase::GetInstrumentMethod(std::int32_t index) {
  ValidateOpenFile();
  if (index < 0) throw Data::ArgumentOutOfRangeException("index");
  if (!MethodIsReadable()) return std::string();
  const auto method = _rawFileLoader->MethodInfo();
  const auto& descriptions = method->StorageDescriptions();
  if (static_cast<std::size_t>(index) >= descriptions.size()) return std::string();
  return descriptions[static_cast<std::size_t>(index)].MethodText();
}

std::vector<std::string> RawFileAccessBase::GetAllInstrumentNamesFromInstrumentMethod() {
  ValidateOpenFile();
  std::vector<std::string> names;
  if (!MethodIsReadable()) return names;
  const auto method = _rawFileLoader->MethodInfo();
  for (const auto& d : method->StorageDescriptions()) names.push_back(d.StorageName());
  return names;
}

std::vector<std::string> RawFileAccessBase::GetAllInstrumentFriendlyNamesFromInstrumentMethod() {
  ValidateOpenFile();
  std::vector<std::string> names;
  if (!MethodIsReadable()) return names;
  const auto method = _rawFileLoader->MethodInfo();
  for (const auto& d : method->StorageDescriptions()) names.push_back(d.Description());
  return names;
}

bool RawFileAccessBase::ExportInstrumentMethod(const std::string& methodFilePath, bool forceOverwrite) {
  ValidateOpenFile();
  if (!MethodIsReadable()) return false;
  _rawFileLoader->ExportInstrumentMethod(methodFilePath, forceOverwrite);
  return true;
}

// ---- cache, refresh, release ----

void RawFileAccessBase::SetCaching(DI::RawCacheItem, std::int32_t, bool) {}
void RawFileAccessBase::ClearCache(DI::RawCacheItem) {}
std::int32_t RawFileAccessBase::Cached(DI::RawCacheItem) { return 0; }

bool RawFileAccessBase::RefreshViewOfFile() { return _rawFileLoader && _rawFileLoader->RefreshViewOfFile(); }

void RawFileAccessBase::ReleaseLoader() {
  // The reference goes with the use: a second release must not take a use that another
  // reader of the same loader still holds.
  auto loader = std::move(_rawFileLoader);
  _rawFileLoader.reset();
  ReplaceSelection(std::make_shared<const Selection>());
  if (!loader) return;
  if (loader->RemoveUse() < 1 && _disposePermitted) loader->Dispose();
}

void RawFileAccessBase::Dispose() { ReleaseLoader(); }

void RawFileAccessBase::DisposeOfLoader() {
  if (_rawFileLoader) _disposePermitted = true;
  ReleaseLoader();
}

// ---- scan lookup, statistics, spectra ----

std::int32_t RawFileAccessBase::ScanNumberFromRetentionTime(double time) {
  try {
    // No scan is nearest to a time that is not a number.
    if (std::isnan(time)) return -1;
    const auto selection = RequireDevice("RunHeader");
    auto& device = *selection->SelectedDevice;
    const auto header = DeviceRunHeader(selection->SelectedDevice, "RunHeader");
    std::int32_t first = header->FirstSpectrum();
    std::int32_t last = header->LastSpectrum();
    if (first <= 0 || last < first) return -1;
    // A mass spectrometer's times are read once into a table; a scan the table does not hold
    // is asked of the device, which answers or fails as it always does.
    auto* const ms = selection->MassSpec;
    const std::vector<double>* table = ms != nullptr ? &ms->RetentionTimes() : nullptr;
    const std::int64_t base = ms != nullptr ? ms->FirstScanOfRetentionTimes() : 0;
    const auto timeOf = [&](std::int32_t scan) {
      const std::int64_t at = static_cast<std::int64_t>(scan) - base;
      if (table != nullptr && at >= 0 && at < static_cast<std::int64_t>(table->size())) {
        return (*table)[static_cast<std::size_t>(at)];
      }
      return device.GetRetentionTime(scan);
    };
    double a = timeOf(first);
    if (time <= a) return first;
    double b = timeOf(last);
    if (time >= b) return last;
    while (last > first + 1) {
      const std::int32_t mid = static_cast<std::int32_t>((static_cast<std::int64_t>(first) + last) / 2);
      const double t = timeOf(mid);
      if (time >= t) {
        first = mid;
        a = t;
      } else {
        last = mid;
        b = t;
      }
    }
    return std::fabs(time - b) > std::fabs(time - a) ? first : last;
  } catch (...) {
    Data::RethrowResourceFailure();
    return -1;
  }
}

double RawFileAccessBase::RetentionTimeFromScanNumber(std::int32_t scanNumber) {
  return RequireDevice("RetentionTimeFromScanNumber")->SelectedDevice->GetRetentionTime(scanNumber);
}

std::shared_ptr<DB::ScanStatistics> RawFileAccessBase::GetScanStatsForScanNumber(std::int32_t scanNumber) {
  try {
    return ScanStatsOf(*RequireDevice("GetScanStatsForScanNumber"), scanNumber);
  } catch (...) {
    Data::RethrowResourceFailure();
    return std::make_shared<DB::ScanStatistics>();
  }
}

std::shared_ptr<DB::ScanStatistics> RawFileAccessBase::ScanStatsOf(const Selection& selection,
                                                                   std::int32_t scanNumber) {
  try {
    if (auto* const uv = selection.Uv) {
      const auto index = uv->GetUvIndex(scanNumber);
      if (!index) return std::make_shared<DB::ScanStatistics>();
      auto stats = std::make_shared<DataModel::WrappedScanStatistics>(*index);
      if (uv->DeviceType() == VirtualDeviceTypes::PdaDevice) {
        const auto packet = uv->GetPacket(scanNumber, _includeReferenceAndExceptionData, -1,
                                          PacketFeatures::NoiseAndBaseline | PacketFeatures::Chagre |
                                              PacketFeatures::Resolution);
        SetPdaSteps(*stats, packet.get());
      }
      return stats;
    }
    if (selection.MassSpec == nullptr) return std::make_shared<DB::ScanStatistics>();
    auto stats = std::make_shared<DataModel::WrappedScanStatistics>(selection.MassSpec->MsScanIndexValue(scanNumber));
    SetLazyScanTypeOf(selection, *stats, scanNumber);
    return stats;
  } catch (...) {
    Data::RethrowResourceFailure();
    return std::make_shared<DB::ScanStatistics>();
  }
}

void RawFileAccessBase::SetLazyScanTypeOf(const Selection& selection, DB::ScanStatistics& stats,
                                          std::int32_t scanNumber) {
  if (selection.MassSpec == nullptr || selection.MassSpec->DeviceType() != VirtualDeviceTypes::MsDevice) return;
  // The text needs the scan's event and a formatter; most callers never read it. The
  // producer holds the device, not this reader, so the record may outlive the reader.
  std::shared_ptr<DataModel::MassSpecDevice> ms(selection.SelectedDevice, selection.MassSpec);
  stats.SetLazyScanType([ms = std::move(ms), scanNumber] { return FilterScanEventForScan(scanNumber, *ms)->ToString(); });
}

void RawFileAccessBase::CopyScanStatsTo(const Selection& selection, std::int32_t scanNumber,
                                        DB::ScanStatistics& stats) {
  const bool usable = HasDevice(selection);
  // The common case without a record on the heap: a mass spectrometer's scan.
  try {
    if (usable && selection.MassSpec != nullptr && selection.Uv == nullptr) {
      DataModel::WrappedScanStatistics fresh(selection.MassSpec->MsScanIndexValue(scanNumber));
      SetLazyScanTypeOf(selection, fresh, scanNumber);
      fresh.CopyTo(&stats, false);
      return;
    }
  } catch (...) {
    Data::RethrowResourceFailure();
  }
  (usable ? ScanStatsOf(selection, scanNumber) : std::make_shared<DB::ScanStatistics>())->CopyTo(&stats, false);
}

bool RawFileAccessBase::IsCentroidScanFromScanNumber(std::int32_t scanNumber) {
  return ScanStatsOf(*RequireDevice("IsCentroidScanFromScanNumber"), scanNumber)->IsCentroidScan();
}

std::shared_ptr<DI::IMsScanIndexAccess> RawFileAccessBase::GetMsScanIndex(std::int32_t scan) {
  const auto selection = CurrentSelection();
  try {
    const auto ms = std::dynamic_pointer_cast<DataModel::MassSpecDevice>(selection->SelectedDevice);
    if (ms && ms->DeviceType() == VirtualDeviceTypes::MsDevice) {
      if (const auto index = ms->GetMsScanIndex(scan)) return std::make_shared<DataModel::MassSpecDevice::ScanIndex>(*index);
    }
  } catch (...) {
    Data::RethrowResourceFailure();
  }
  return HasDevice(*selection) ? ScanStatsOf(*selection, scan) : std::make_shared<DB::ScanStatistics>();
}

std::shared_ptr<DB::SegmentedScan> RawFileAccessBase::GetSegmentedScanFromScanNumber(
    std::int32_t scanNumber, const std::shared_ptr<DB::ScanStatistics>& stats) {
  try {
    const auto selection = CurrentSelection();
    const bool usable = HasDevice(*selection);
    if (stats) CopyScanStatsTo(*selection, scanNumber, *stats);
    if (!usable) throw DB::NoSelectedDeviceException("GetSegmentedScanFromScanNumber");
    const auto type = selection->Entry->VirtualDeviceType();
    auto& device = *selection->SelectedDevice;
    if (static_cast<std::int32_t>(type) > static_cast<std::int32_t>(VirtualDeviceTypes::UvDevice)) {
      throw Data::ArgumentException("settings are not valid for selected instrument");
    }
    std::int32_t numSegments = 0;
    std::int32_t numAllPeaks = 0;
    std::vector<StructWrappers::Packets::SegmentData> segments;
    if (type == VirtualDeviceTypes::PdaDevice && stats) {
      // The photodiode-array steps come with the packet, so it is decoded here once.
      const auto packet = device.GetPacket(scanNumber, _includeReferenceAndExceptionData, -1, PacketFeatures::All);
      if (packet) {
        segments = packet->SegmentPeaks();
        numSegments = static_cast<std::int32_t>(segments.size());
        std::int64_t peaks = 0;
        for (const auto& segment : segments) peaks += static_cast<std::int64_t>(segment.DataPeaks().size());
        numAllPeaks = static_cast<std::int32_t>(std::min<std::int64_t>(peaks, std::numeric_limits<std::int32_t>::max()));
      }
      SetPdaSteps(*stats, packet.get());
    } else {
      segments = device.GetSegmentPeaks(scanNumber, _includeReferenceAndExceptionData, numSegments, numAllPeaks);
    }
    return FormatSegmentedScan(scanNumber, numSegments, numAllPeaks, segments);
  } catch (...) {
    Data::RethrowResourceFailure();
    return std::make_shared<DB::SegmentedScan>();
  }
}

std::shared_ptr<DB::SegmentedScan> RawFileAccessBase::FormatSegmentedScan(
    std::int32_t scanNumber, std::int32_t numSegments, std::int32_t numAllPeaks,
    const std::vector<StructWrappers::Packets::SegmentData>& segPeaks) {
  // Counts come from the caller; the lists are the bound, so no count can read past them.
  const std::size_t segments = numSegments > 0 ? std::min<std::size_t>(static_cast<std::size_t>(numSegments), segPeaks.size()) : 0;
  std::size_t totalPeaks = 0;
  for (std::size_t k = 0; k < segments; ++k) totalPeaks += segPeaks[k].DataPeaks().size();
  const std::size_t peaks = numAllPeaks > 0 ? std::min<std::size_t>(static_cast<std::size_t>(numAllPeaks), totalPeaks) : 0;

  // The arrays share one block on the heap (each keeps it alive on its own), so they cost one
  // allocation and one for each array's elements. The scan stays apart: it holds the block.
  struct Block {
    std::vector<std::int32_t> sizes;
    std::vector<DB::Range> ranges;
    std::vector<double> positions, intensities;
    std::vector<Data::PeakOptions> flags;
  };
  auto block = std::make_shared<Block>();
  auto& sizes = block->sizes;
  auto& ranges = block->ranges;
  auto& positions = block->positions;
  auto& intensities = block->intensities;
  auto& flags = block->flags;
  sizes.resize(segments);
  ranges.resize(segments);
  // Filled in one pass, without zeroing first.
  positions.reserve(peaks);
  intensities.reserve(peaks);
  flags.reserve(peaks);
  for (std::size_t k = 0; k < segments; ++k) {
    const auto& segment = segPeaks[k];
    sizes[k] = static_cast<std::int32_t>(segment.DataPeaks().size());
    ranges[k] = DB::Range(segment.MassRange().LowMass, segment.MassRange().HighMass);
    const std::size_t take = std::min(segment.DataPeaks().size(), peaks - positions.size());
    for (std::size_t i = 0; i < take; ++i) {
      const auto& peak = segment.DataPeaks()[i];
      positions.push_back(peak.Position());
      intensities.push_back(peak.Intensity());
      flags.push_back(peak.Options());
    }
  }
  auto scan = std::make_shared<DB::SegmentedScan>();
  scan->SetSegmentSizes(Data::SharedArray<std::int32_t>(block, &sizes));
  scan->SetRanges(Data::SharedArray<DB::Range>(block, &ranges));
  scan->SetPositions(Data::SharedArray<double>(block, &positions));
  scan->SetIntensities(Data::SharedArray<double>(block, &intensities));
  scan->SetFlags(Data::SharedArray<Data::PeakOptions>(block, &flags));
  scan->SetPositionCount(static_cast<std::int32_t>(peaks));
  scan->SetScanNumber(scanNumber);
  return scan;
}

std::shared_ptr<DB::SimpleScan> RawFileAccessBase::SegmentedDataToSimpleScan(
    std::int32_t numAllPeaks, const std::vector<StructWrappers::Packets::SegmentData>& dataPeaks) {
  auto scan = std::make_shared<DB::SimpleScan>();
  std::vector<double> masses, intensities;
  if (numAllPeaks > 0) {
    masses.reserve(static_cast<std::size_t>(numAllPeaks));
    intensities.reserve(static_cast<std::size_t>(numAllPeaks));
    for (const auto& segment : dataPeaks) {
      for (const auto& peak : segment.DataPeaks()) {
        if (masses.size() >= static_cast<std::size_t>(numAllPeaks)) break;
        masses.push_back(peak.Position());
        intensities.push_back(peak.Intensity());
      }
    }
  }
  scan->SetMasses(Data::MakeSharedArray(std::move(masses)));
  scan->SetIntensities(Data::MakeSharedArray(std::move(intensities)));
  return scan;
}

std::shared_ptr<DB::CentroidStream> RawFileAccessBase::GetCentroidStream(std::int32_t scanNumber,
                                                                       bool includeReferenceAndExceptionPeaks) {
  const auto ms = RequireMassSpec("GetCentroidStream");
  const auto labels = ms->GetLabelPeaks(scanNumber, includeReferenceAndExceptionPeaks,
                                        PacketFeatures::All & ~PacketFeatures::Profile, nullptr, nullptr, nullptr);
  auto stream = DataModel::CentroidStreamFactory::CreateCentroidStream(labels);
  stream->SetScanNumber(scanNumber);
  // The labels were read, so the scan exists; an event that cannot be found only leaves the
  // stream without calibration.
  std::vector<double> coefficients;
  try {
    if (const auto event = ms->GetScanEvent(scanNumber)) coefficients = event->MassCalibrators();
  } catch (const Data::Exception&) {
  }
  const auto count = static_cast<std::int32_t>(coefficients.size());
  stream->SetCoefficients(Data::MakeSharedArray(std::move(coefficients)));
  stream->SetCoefficientsCount(count);
  return stream;
}

std::shared_ptr<DI::ISimpleScanAccess> RawFileAccessBase::GetSimplifiedScan(std::int32_t scanNumber) {
  const auto ms = RequireMassSpec("GetSimplifiedScan");
  std::int32_t numSegments = 0;
  std::int32_t numAllPeaks = 0;
  const auto segments = ms->GetSegmentPeaks(scanNumber, false, numSegments, numAllPeaks);
  return SegmentedDataToSimpleScan(numAllPeaks, segments);
}

std::shared_ptr<DI::ISimpleScanAccess> RawFileAccessBase::GetSimplifiedCentroids(std::int32_t scanNumber) {
  const auto ms = RequireMassSpec("GetSimplifiedCentroids");
  return DataModel::MassSpecDevice::LabelPeaksToSimpleScan(
      ms->GetLabelPeaks(scanNumber, _includeReferenceAndExceptionData, PacketFeatures::None, nullptr, nullptr, nullptr),
      false);
}

std::shared_ptr<DI::IAdvancedPacketData> RawFileAccessBase::GetAdvancedPacketData(std::int32_t scanNumber) {
  return RequireMassSpec("GetAdvancedPacketData")->GetAdvancedPacketData(scanNumber, _includeReferenceAndExceptionData);
}

Data::SharedArray<std::uint8_t> RawFileAccessBase::GetAdditionalScanData(std::int32_t scan) {
  return Data::MakeSharedArray(RequireMassSpec("GetAdditionalScanData")->GetAdditionalScanData(scan));
}

std::shared_ptr<DI::IExtendedScanData> RawFileAccessBase::GetExtendedScanData(std::int32_t scan) {
  return RequireMassSpec("GetExtendedScanData")->GetExtendedScanData(scan);
}

Data::SharedArray<std::uint8_t> RawFileAccessBase::ReadScanBinaryData(std::int32_t scan) {
  return Data::MakeSharedArray(RequireMassSpec("ReadScanBinaryData")->GetBinaryScanData(scan));
}

namespace {

// The index record and event of a scan of one device; none for a scan without an MS index.
std::shared_ptr<DI::IIndexAndEvent> EventAndIndexOf(DataModel::MassSpecDevice& ms, std::int32_t scan) {
  const auto record = std::dynamic_pointer_cast<const DataModel::MassSpecDevice::ScanIndex>(ms.GetScanIndex(scan));
  if (!record) return nullptr;
  auto result = std::make_shared<DI::IDetectorReaderPlus::IndexAndEvent>();
  result->SetScanIndex(std::make_shared<DataModel::MassSpecDevice::ScanIndex>(*record));
  result->SetScanEvent(ms.GetScanEventWithValidScanNumber(*record));
  return result;
}

// The event of a scan of one device; an empty event where it has none.
std::shared_ptr<DI::IScanEvent> ScanEventOf(DataModel::MassSpecDevice& ms, std::int32_t scan) {
  if (auto event = ms.GetScanEvent(scan)) return event;
  return std::make_shared<StructWrappers::Scan::ScanEvent>();
}

class EncodedScan : public DI::IEncodedScan {
 public:
  EncodedScan(Data::SharedArray<std::uint8_t> data, Data::SharedArray<double> calibrators,
              std::shared_ptr<DI::IMsScanIndexAccess> index)
      : data_(std::move(data)), calibrators_(std::move(calibrators)), index_(std::move(index)) {}
  Data::SharedArray<std::uint8_t> ScanData() const override { return data_; }
  Data::SharedArray<double> MassCalibrators() const override { return calibrators_; }
  std::shared_ptr<DI::IMsScanIndexAccess> ScanIndex() const override { return index_; }

 private:
  Data::SharedArray<std::uint8_t> data_;
  Data::SharedArray<double> calibrators_;
  std::shared_ptr<DI::IMsScanIndexAccess> index_;
};

}  // namespace

std::shared_ptr<DI::IIndexAndEvent> RawFileAccessBase::ReadEventAndIndex(std::int32_t scan) {
  return EventAndIndexOf(*RequireMassSpec("GetMsScanIndexForScan"), scan);
}

std::shared_ptr<DI::IEncodedScan> RawFileAccessBase::ReadEncodedScan(std::int32_t scan) {
  // One device throughout, also while another thread selects another.
  const auto ms = RequireMassSpec("GetMsScanIndexForScan");
  const auto indexAndEvent = EventAndIndexOf(*ms, scan);
  if (!indexAndEvent || !indexAndEvent->ScanEvent()) {
    throw Data::InvalidOperationException(fmt::format("Scan {0} has no encoded form.", scan));
  }
  const auto* event = dynamic_cast<const StructWrappers::Scan::ScanEvent*>(indexAndEvent->ScanEvent().get());
  std::vector<double> calibrators = event ? event->MassCalibrators() : std::vector<double>{};
  return std::make_shared<EncodedScan>(Data::MakeSharedArray(ms->GetBinaryScanData(scan)),
                                       Data::MakeSharedArray(std::move(calibrators)),
                                       indexAndEvent->ScanIndex());
}

// ---- scan events and filters ----

std::shared_ptr<StructWrappers::Scan::FilterScanEvent> RawFileAccessBase::FilterScanEventForScan(
    std::int32_t scanNum, DataModel::MassSpecDevice& massSpecDevice) {
  return FilterScanEventOf(*massSpecDevice.GetScanEvent(scanNum));
}

std::shared_ptr<StructWrappers::Scan::FilterScanEvent> RawFileAccessBase::FilterScanEventOf(
    const StructWrappers::Scan::ScanEvent& event) {
  auto editor = std::make_shared<StructWrappers::Scan::ScanEventEditor>(event);
  event.CopyArrays(*editor);
  // The filter keeps its editor alive; the device's event is never touched.
  return std::make_shared<StructWrappers::Scan::FilterScanEvent>(
      StructWrappers::Scan::ScanEvent::MirevoView(std::shared_ptr<const StructWrappers::Scan::ScanEvent>(editor)), true);
}

std::shared_ptr<DI::IScanEvent> RawFileAccessBase::GetScanEventForScanNumber(std::int32_t scan) {
  return ScanEventOf(*RequireMassSpec("GetScanEventForScanNumber"), scan);
}

std::string RawFileAccessBase::GetScanEventStringForScanNumber(std::int32_t scan) {
  return ScanEventOf(*RequireMassSpec("GetScanEventForScanNumber"), scan)->ToString();
}

std::vector<std::shared_ptr<DI::IScanEvent>> RawFileAccessBase::GetScanEvents(std::int32_t first, std::int32_t last) {
  const auto ms = RequireMassSpec("GetScanEvents");
  const auto header = RawFileLoaderHelper::GetDeviceRunHeader(
      Manager, _rawFileLoader ? _rawFileLoader->Id() : Platform::Guid(), ms);
  if (!header) throw DB::NoSelectedMsDeviceException("GetScanEvents");
  if (header->LastSpectrum() <= 0) return {};
  // Limits of -1 are the run header's own, taken unchecked: a damaged pair may form no range,
  // or one wider than any count of scans.
  const std::int64_t count = FixScanLimits(header->FirstSpectrum(), header->LastSpectrum(), first, last)
                                 ? static_cast<std::int64_t>(last) - first + 1
                                 : -1;
  if (count < 0 || count > std::numeric_limits<std::int32_t>::max()) {
    throw Data::ArgumentOutOfRangeException("firstScanNumber", "First scan must not be above Last scan");
  }
  std::vector<std::shared_ptr<DI::IScanEvent>> result(static_cast<std::size_t>(count));
  // Each task fills its own slots; the first failure reaches the caller when all have ended.
  tbb::parallel_for(tbb::blocked_range<std::int64_t>(0, count), [&](const tbb::blocked_range<std::int64_t>& r) {
    for (std::int64_t i = r.begin(); i != r.end(); ++i) {
      result[static_cast<std::size_t>(i)] = ScanEventOf(*ms, static_cast<std::int32_t>(first + i));
    }
  });
  return result;
}

bool RawFileAccessBase::FixScanLimits(std::int32_t firstSpectrum, std::int32_t lastSpectrum, std::int32_t& startScan,
                                      std::int32_t& endScan) {
  if (startScan == -1) {
    startScan = firstSpectrum;
    if (endScan == -1) {
      endScan = lastSpectrum;
      return true;
    }
  } else {
    if (lastSpectrum < startScan) return false;
    if (endScan == -1) endScan = lastSpectrum;
  }
  if (startScan <= 0) return false;
  return startScan <= endScan && endScan <= lastSpectrum;
}

std::shared_ptr<DI::IScanEvents> RawFileAccessBase::ScanEvents() {
  return std::make_shared<DataModel::WrappedScanEvents>(*RequireMassSpec("ScanEvents"));
}

std::vector<std::vector<std::string>> RawFileAccessBase::GetSegmentEventTable() {
  const auto ms = RequireMassSpec("GetSegmentEventTable");
  const std::int32_t n = ms->NumScanEventSegments();
  std::vector<std::vector<std::string>> result(static_cast<std::size_t>(std::max(n, 0)));
  for (std::int32_t i = 0; i < n; ++i) {
    // A segment without events keeps an empty row.
    for (const auto& event : ms->GetScanEvents(i)) result[static_cast<std::size_t>(i)].push_back(event->ToString());
  }
  return result;
}

std::string RawFileAccessBase::GetScanType(std::int32_t scanNumber) {
  ValidateOpenFile();
  const auto ms = RequireMassSpec("GetScanType");
  return FilterScanEventForScan(scanNumber, *ms)->ToString();
}

std::shared_ptr<DI::IScanFilter> RawFileAccessBase::GetFilterForScanNumber(std::int32_t scan) {
  ValidateOpenFile();
  const auto ms = RequireMassSpec("GetFilterForScanNumber");
  const auto header = DeviceRunHeader(ms, "GetFilterForScanNumber");
  if (scan < header->FirstSpectrum() || scan > header->LastSpectrum()) {
    throw Data::ArgumentOutOfRangeException("scan");
  }
  return std::make_shared<DataModel::WrappedScanFilter>(FilterScanEventForScan(scan, *ms));
}

std::optional<std::string> RawFileAccessBase::KnownFilterText(std::int32_t scan, std::shared_ptr<DI::IScanFilter>& filter,
                                                              std::shared_ptr<const void>& event) {
  ValidateOpenFile();
  // One device for the check, the event and the text.
  const auto ms = RequireMassSpec("GetFilterForScanNumber");
  const auto header = DeviceRunHeader(ms, "GetFilterForScanNumber");
  if (scan < header->FirstSpectrum() || scan > header->LastSpectrum()) {
    throw Data::ArgumentOutOfRangeException("scan");
  }
  const auto source = ms->GetScanEvent(scan);
  {
    std::lock_guard lock(_filterTextsLock);
    const auto known = _filterTexts.find(source.get());
    if (known != _filterTexts.end()) return known->second.second;
  }
  filter = std::make_shared<DataModel::WrappedScanFilter>(FilterScanEventOf(*source));
  event = source;
  return std::nullopt;
}

void RawFileAccessBase::RememberFilterText(std::shared_ptr<const void> event, std::string text) {
  constexpr std::size_t kMostTexts = 1024;
  std::lock_guard lock(_filterTextsLock);
  if (_filterTexts.size() >= kMostTexts) _filterTexts.clear();
  const void* key = event.get();
  _filterTexts.try_emplace(key, std::move(event), std::move(text));
}

std::shared_ptr<DI::IScanFilter> RawFileAccessBase::CreateFilterFromScanEvent(
    const std::shared_ptr<DI::IScanEvent>& scanEvent) {
  const auto ms = RequireMassSpec("FilterFromScanEvent");
  if (!scanEvent) throw Data::ArgumentNullException("scanEvent");
  const std::shared_ptr<const StructWrappers::Scan::ScanEvent> event = StructWrappers::Scan::ScanEvent::FromEvent(*scanEvent);
  auto filter = std::make_shared<StructWrappers::Scan::FilterScanEvent>(StructWrappers::Scan::ScanEvent::MirevoView(event), true);
  filter->SetFilterMassPrecision(DeviceRunHeader(ms, "FilterFromScanEvent")->FilterMassPrecision());
  return std::make_shared<DataModel::WrappedScanFilter>(std::move(filter));
}

std::shared_ptr<DI::IScanFilter> RawFileAccessBase::GetFilterFromString(const std::string& filter) {
  return GetFilterFromString(filter, 10);
}

std::shared_ptr<DI::IScanFilter> RawFileAccessBase::GetFilterFromString(const std::string& filter,
                                                                      std::int32_t precision) {
  StructWrappers::Scan::FilterStringParser parser;
  parser.SetMassPrecision(precision);
  auto parsed = parser.GetFilterFromString(filter);
  if (!parsed) return nullptr;
  return std::make_shared<DataModel::WrappedScanFilter>(std::move(parsed));
}
namespace {

// The device's filters as public filters, in the device's order.
std::vector<std::shared_ptr<DI::IScanFilter>> ToScanFilters(
    const std::vector<std::shared_ptr<StructWrappers::Scan::FilterScanEvent>>& filters) {
  std::vector<std::shared_ptr<DI::IScanFilter>> result;
  result.reserve(filters.size());
  for (const auto& filter : filters) result.push_back(std::make_shared<DataModel::WrappedScanFilter>(filter));
  return result;
}

}  // namespace

std::vector<std::shared_ptr<DI::IScanFilter>> RawFileAccessBase::GetFilters() {
  return GetAccurateFiltersForScanRange(-1, -1, DI::FilterPrecisionMode::Auto, 2);
}
std::vector<std::shared_ptr<DI::IScanFilter>> RawFileAccessBase::GetFiltersForScanRange(std::int32_t startScan,
                                                                                      std::int32_t endScan) {
  return GetAccurateFiltersForScanRange(startScan, endScan, DI::FilterPrecisionMode::Auto, 2);
}
std::vector<std::shared_ptr<DI::IScanFilter>> RawFileAccessBase::GetAccurateFilters(DI::FilterPrecisionMode mode,
                                                                                   std::int32_t value) {
  return GetAccurateFiltersForScanRange(-1, -1, mode, value);
}
std::vector<std::shared_ptr<DI::IScanFilter>> RawFileAccessBase::GetAccurateFiltersForScanRange(
    std::int32_t startScan, std::int32_t endScan, DI::FilterPrecisionMode mode, std::int32_t value) {
  ValidateOpenFile();
  const auto ms = RequireMassSpec("GetFilters");
  return ToScanFilters(ms->GetFilters(startScan, endScan, mode, value));
}
std::vector<std::string> RawFileAccessBase::GetAutoFilters() {
  ValidateOpenFile();
  return RequireMassSpec("GetAutoFilters")->GetAutoFilters();
}
bool RawFileAccessBase::TestScan(std::int32_t scan, const std::string& filter) {
  const auto ms = RequireMassSpec("TestScan");
  const auto filterFields = GetFilterFromString(filter);
  // A text that is not a filter describes no scan.
  if (!filterFields) return false;
  const auto identity = ms->GetInstrumentId();
  const bool accuratePrecursors = identity && identity->IsZqtSorvelFile();
  const std::int32_t precision = DeviceRunHeader(ms, "RunHeaderEx")->FilterMassPrecision();
  const DB::ScanFilterHelper filterHelper(filterFields, accuratePrecursors, precision);
  return DB::ScanEventHelper(ScanEventOf(*ms, scan), -1).TestScanAgainstFilter(filterHelper);
}
std::vector<std::string> RawFileAccessBase::GetCompoundNames() {
  const auto names = RequireMassSpec("GetCompoundNames")->GetCompoundNames();
  return {names.begin(), names.end()};
}
std::vector<std::string> RawFileAccessBase::GetCompoundNamesForScanRange(std::int32_t startScan,
                                                                       std::int32_t endScan) {
  const auto ms = RequireMassSpec("GetCompoundNamesForScanRange");
  auto names = DataModel::MassSpecDevice::NewTextSet();
  ms->AddNamesInScanRangeToSet(names, startScan, endScan);
  return {names.begin(), names.end()};
}
std::vector<std::string> RawFileAccessBase::GetCompoundNames(const std::string& scanFilter) {
  const auto names = RequireMassSpec("GetCompoundNames")->GetCompoundNameByScanFilter(scanFilter);
  return {names.begin(), names.end()};
}
std::vector<std::string> RawFileAccessBase::GetScanFiltersFromCompoundName(const std::string& compoundName) {
  return RequireMassSpec("GetScanFiltersFromCompoundName")->GetScanFiltersFromCompoundName(compoundName);
}
std::vector<std::vector<std::string>> RawFileAccessBase::GetScanFiltersFromCompoundNames(
    const std::vector<std::string>& compoundNames) {
  return RequireMassSpec("GetScanFiltersFromCompoundName")->GetScanFiltersFromCompoundNames(compoundNames);
}

// ---- chromatograms, logs, trailer, tune data, dependents, iteration ----

namespace {

std::vector<std::shared_ptr<DI::IChromatogramSettings>> AsSettings(
    const std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>>& settings) {
  return {settings.begin(), settings.end()};
}

void RequireEvery(const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings) {
  for (const auto& s : settings) {
    if (!s) throw Data::ArgumentNullException("settings");
  }
}

}  // namespace

std::shared_ptr<DB::ChromatogramSignal::WrappedChromatogramData> RawFileAccessBase::ChromatogramsFor(
    const char* reason, const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings, std::int32_t startScan,
    std::int32_t endScan, const DB::MassOptions* toleranceOptions, MsChromatogramPath path,
    bool alwaysUseAccuratePrecursors) {
  // One selection for the whole call, whatever another thread selects meanwhile.
  const auto selection = CurrentSelection();
  if (!selection->SelectedDevice || selection->Type == Device::None || selection->Type == Device::Other) {
    throw DB::RequiresChromatographicDeviceException(reason);
  }
  const auto info = RawFileLoaderHelper::GetDeviceRunHeader(Manager, _rawFileLoader ? _rawFileLoader->Id() : Platform::Guid(),
                                                            selection->SelectedDevice);
  if (!info) throw DB::RequiresChromatographicDeviceException(reason);
  if (info->LastSpectrum() <= 0) {
    return std::make_shared<DB::ChromatogramSignal::WrappedChromatogramData>(
        std::vector<std::shared_ptr<DB::ChromatogramSignal>>{});
  }
  if (!FixScanLimits(info->FirstSpectrum(), info->LastSpectrum(), startScan, endScan)) {
    throw Data::ArgumentOutOfRangeException("startScan", "Scan limits (startScan and endScan) out of range");
  }
  const Device type = selection->Type;
  if (type != Device::MS) {
    if (type == Device::MSAnalog || type == Device::Analog || type == Device::UV || type == Device::Pda) {
      return SimpleDetectorChromatogramBuilder(selection->SelectedDevice).CreateChromatograms(settings, startScan, endScan);
    }
    return nullptr;
  }
  const char* member = path == MsChromatogramPath::Simple            ? "CreateSimpleMsChromatograms"
                       : path == MsChromatogramPath::SimpleTolerance ? "CreateSimpleMsChromatogramsWithTolerance"
                                                                     : "CreateMsChromatograms";
  const auto device = std::dynamic_pointer_cast<DataModel::MassSpecDevice>(selection->SelectedDevice);
  if (!device) throw DB::NoSelectedMsDeviceException(member);
  // A start below the first scan passes the limits; its time is the first scan's.
  const DB::Range timeRange(device->GetRetentionTime(std::max(startScan, info->FirstSpectrum())),
                            device->GetRetentionTime(endScan));
  std::vector<std::shared_ptr<DB::ChromatogramSignal>> signals;
  if (path == MsChromatogramPath::Simple) {
    signals = device->CreateChromatograms(settings, timeRange, _includeReferenceAndExceptionData);
  } else if (path == MsChromatogramPath::SimpleTolerance) {
    signals = device->CreateChromatograms(settings, timeRange, toleranceOptions, _includeReferenceAndExceptionData,
                                          alwaysUseAccuratePrecursors);
  } else {
    std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>> handed;
    for (const auto& s : settings) {
      auto ex = std::dynamic_pointer_cast<DI::IChromatogramSettingsEx>(s);
      handed.push_back(ex ? ex : DB::ChromatogramTraceSettings::FromChromatogramSettings(s.get()));
    }
    signals = device->CreateChromatograms(handed, timeRange, toleranceOptions, true, _includeReferenceAndExceptionData,
                                          alwaysUseAccuratePrecursors);
  }
  // Delays are applied to the finished signals, one per setting.
  for (std::size_t i = 0; i < settings.size() && i < signals.size(); ++i) {
    const double delay = settings[i]->DelayInMin();
    if (std::abs(delay) > 1e-10) signals[i]->Delay(delay);
  }
  return std::make_shared<DB::ChromatogramSignal::WrappedChromatogramData>(signals);
}

std::shared_ptr<DI::IChromatogramData> RawFileAccessBase::GetChromatogramData(
    const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings, std::int32_t startScan,
    std::int32_t endScan) {
  return ChromatogramsFor("GetChromatogramData", settings, startScan, endScan, nullptr, MsChromatogramPath::Simple,
                          false);
}
std::shared_ptr<DI::IChromatogramData> RawFileAccessBase::GetChromatogramData(
    const std::vector<std::shared_ptr<DI::IChromatogramSettings>>& settings, std::int32_t startScan,
    std::int32_t endScan, const std::shared_ptr<DB::MassOptions>& toleranceOptions) {
  RequireEvery(settings);
  return ChromatogramsFor("GetChromatogramData", settings, startScan, endScan, toleranceOptions.get(),
                          MsChromatogramPath::SimpleTolerance, false);
}
std::shared_ptr<DI::IChromatogramDataPlus> RawFileAccessBase::GetChromatogramDataEx(
    const std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>>& settings, std::int32_t startScan,
    std::int32_t endScan, const std::shared_ptr<DB::MassOptions>& toleranceOptions) {
  return GetChromatogramDataEx(settings, startScan, endScan, toleranceOptions, false);
}
std::shared_ptr<DI::IChromatogramDataPlus> RawFileAccessBase::GetChromatogramDataEx(
    const std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>>& settings, std::int32_t startScan,
    std::int32_t endScan, const std::shared_ptr<DB::MassOptions>& toleranceOptions, bool alwaysUseAccuratePrecursors) {
  const auto plain = AsSettings(settings);
  RequireEvery(plain);
  return ChromatogramsFor("GetChromatogramDataEx", plain, startScan, endScan, toleranceOptions.get(),
                          MsChromatogramPath::Full, alwaysUseAccuratePrecursors);
}
std::shared_ptr<DI::IChromatogramDataPlus> RawFileAccessBase::GetChromatogramDataEx(
    const std::vector<std::shared_ptr<DI::IChromatogramSettingsEx>>& settings, std::int32_t startScan,
    std::int32_t endScan) {
  return GetChromatogramDataEx(settings, startScan, endScan,
                               std::make_shared<DB::MassOptions>(0.0, Data::ToleranceUnits::amu, 1));
}
}  // namespace VelmorPexton::Corvane::Mirevo::Readers
