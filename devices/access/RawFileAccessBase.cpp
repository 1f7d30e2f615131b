/*
 * Gives one reader's view of a raw file through a shared loader: which device is selected, and
 * what the file and that device say about themselves. The selection is a finished record that is
 * replaced whole, so a call reads it once and works from that record even if another is published
 * meanwhile. ValidateOpenFile guards calls that need an open file, RequireDevice and MassSpecOf
 * those that need a device. The constructor counts a use of the loader and ReleaseLoader gives it
 * back, after which the reader has neither loader nor device.
 */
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
#include "devices/access/chromatograms/SimpleDetectorChromatogramBuilder.h"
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


RawFileAccessBase::RawFileAccessBase() = default;

RawFileAccessBase::RawFileAccessBase(std::shared_ptr<Facade::Interfaces::IRawFileLoader> loader)
    : rawFileLoader_(std::move(loader)) {
  // Paired with RemoveUse in ReleaseLoader. A null loader is accepted and leaves a reader whose
  // ValidateOpenFile throws.
  if (rawFileLoader_) rawFileLoader_->AddUse();
}

RawFileAccessBase::~RawFileAccessBase() {
  try {
    // An exception that left a destructor would end the program, so none gets out. After an
    // earlier Dispose the loader pointer is already empty and there is no use left to give back.
    ReleaseLoader();
  } catch (...) {
  }
}

// ---- preconditions ----

void RawFileAccessBase::ValidateOpenFile() const {
  if (!rawFileLoader_ || !rawFileLoader_->IsOpen()) throw Data::Exception(NoOpenRawFileMessage);
}

const Facade::Interfaces::IRawFileInfo& RawFileAccessBase::OpenFileInfo() const {
  ValidateOpenFile();
  return LoadedFileInfo();
}

// Unlike OpenFileInfo, this asks only whether the file's information is there, not whether the
// file is open. The reference returned owns nothing: it is good only while the loader keeps that
// object.
const Facade::Interfaces::IRawFileInfo& RawFileAccessBase::LoadedFileInfo() const {
  const auto info = rawFileLoader_ ? rawFileLoader_->RawFileInformation() : nullptr;
  if (!info) throw Data::Exception(NoOpenRawFileMessage);
  return *info;
}

// Returns the record it has checked, so the caller works on that one; reading the selection a
// second time could give another device. The reason ends up in the exception.
RawFileAccessBase::SelectionRef RawFileAccessBase::RequireDevice(const char* reason) const {
  auto selection = CurrentSelection();
  if (!HasDevice(*selection)) throw DB::NoSelectedDeviceException(reason);
  return selection;
}

RawFileAccessBase::SelectionRef RawFileAccessBase::CurrentSelection() const { return selection_.Read(); }

void RawFileAccessBase::ReplaceSelection(std::shared_ptr<const Selection> selection) {
  selection_.Replace(std::move(selection));
}

bool RawFileAccessBase::HasDevice(const Selection& selection) {
  // The empty record published by ReleaseLoader has neither device nor entry and so counts as no
  // device, as does an entry of type NoDevice.
  return selection.SelectedDevice && selection.Entry &&
         selection.Entry->VirtualDeviceType() != VirtualDeviceTypes::NoDevice;
}

std::shared_ptr<DataModel::MassSpecDevice> RawFileAccessBase::RequireMassSpec(const char* reason) const {
  // The temporary that holds the record lives to the end of this statement, so the record cannot
  // be let go while MassSpecOf reads it.
  return MassSpecOf(*CurrentSelection(), reason);
}

std::shared_ptr<DataModel::MassSpecDevice> RawFileAccessBase::MassSpecOf(const Selection& selection,
                                                                         const char* reason) {
  if (selection.MassSpec == nullptr) throw DB::NoSelectedMsDeviceException(reason);
  // Shares ownership with SelectedDevice but points at the already cast object, so the device
  // stays alive for the caller after the selection has been replaced.
  return std::shared_ptr<DataModel::MassSpecDevice>(selection.SelectedDevice, selection.MassSpec);
}

// ---- selection ----

void RawFileAccessBase::SelectInstrument(Device instrumentType, std::int32_t instrumentIndex) {
  if (instrumentIndex <= 0) {
    throw Data::ArgumentOutOfRangeException("instrumentIndex", "Instrument index must be >= 1");
  }
  const auto current = CurrentSelection();
  // The same device is chosen again only when the loader has replaced its devices since.
  if (instrumentIndex == current->Index && instrumentType == current->Type &&
      (!rawFileLoader_ || current->Generation == rawFileLoader_->ViewGeneration())) {
    // Example: MS 1 held with generation 4 returns here while the loader still reports 4; once it
    // reports 5, MS 1 is looked up again.
    return;
  }
  // MakeSelection throws before anything is published, so a choice that fails leaves the previous
  // device selected.
  ReplaceSelection(MakeSelection(instrumentType, instrumentIndex));
}

std::shared_ptr<const RawFileAccessBase::Selection> RawFileAccessBase::MakeSelection(Device instrumentType,
                                                                                     std::int32_t instrumentIndex) {
  // Read before the devices, so that devices replaced meanwhile are chosen again later.
  const std::uint64_t generation = rawFileLoader_ ? rawFileLoader_->ViewGeneration() : 0;
  // A loader that never read its controller table has no devices to select: an explicit
  // failure instead of a read through a missing table.
  const auto& info = LoadedFileInfo();
  std::shared_ptr<DataModel::IDevice> device;
  // The loader can be used unchecked here, because LoadedFileInfo has already thrown if there is
  // none. The lookup returns the entry and fills in the device, and both are needed for a
  // selection.
  auto entry = RawFileLoaderHelper::GetVirtualControllerInfo(rawFileLoader_.get(), instrumentType, instrumentIndex,
                                                             info.VirtualControllers(), rawFileLoader_->Devices(),
                                                             device);
  if (!entry || !device) {
    throw Data::ArgumentOutOfRangeException("instrumentIndex", "Instrument index not available for requested device");
  }
  // The record is complete before it is published: a call never sees it half made.
  auto selection = std::make_shared<Selection>();
  selection->Type = instrumentType;
  selection->Index = instrumentIndex;
  selection->Generation = generation;
  selection->SelectedDevice = std::move(device);
  selection->Entry = std::move(entry);
  // The casts run once per selection and read the record's pointer, since the local one was moved
  // from above. They own nothing and rely on SelectedDevice in the same record; a device of
  // another kind leaves them null, which is what MassSpecOf tests.
  selection->MassSpec = dynamic_cast<DataModel::MassSpecDevice*>(selection->SelectedDevice.get());
  selection->Uv = dynamic_cast<DataModel::UvDevice*>(selection->SelectedDevice.get());
  if (selection->MassSpec != nullptr && selection->MassSpec->DeviceType() == VirtualDeviceTypes::MsDevice) {
    // A header that cannot be read now is looked for at every call, as for any device.
    try {
      // A header still being written is handed out as a copy at each call instead.
      const auto own = DeviceRunHeader(selection->SelectedDevice, "RunHeader");
      if (!own->IsInAcquisition()) {
        // Both views wrap the same header object, and RunHeader and RunHeaderEx hand out these
        // same two objects until the selection is replaced.
        selection->RunHeader = std::make_shared<DataModel::RunHeaderAccess>(own);
        selection->RunHeaderEx = std::make_shared<DataModel::WrappedRunHeader>(own);
      }
    } catch (const std::exception&) {
      // Building the second view may fail after the first was stored, so both are cleared and the
      // record holds either the pair or neither.
      selection->RunHeader.reset();
      selection->RunHeaderEx.reset();
    }
  }
  return selection;
}

void RawFileAccessBase::FollowReplacedDevices() {
  if (!rawFileLoader_) return;
  const auto current = CurrentSelection();
  if (!current->SelectedDevice || current->Generation == rawFileLoader_->ViewGeneration()) return;
  try {
    // The old record is still held by current during the replacement, so its Type and Index stay
    // readable; it can be let go only after this method has finished with it.
    ReplaceSelection(MakeSelection(current->Type, current->Index));
  } catch (const std::exception&) {
    // The device is not in the new list: the one selected still reads what it showed.
  }
}

DB::InstrumentSelection RawFileAccessBase::SelectedInstrument() {
  ValidateOpenFile();
  const auto selection = CurrentSelection();
  // No selection is answered with index -1 and Device::None, not with an exception.
  if (!selection->SelectedDevice) return DB::InstrumentSelection(-1, Device::None);
  return DB::InstrumentSelection(selection->Index, selection->Type);
}

std::shared_ptr<DI::IConfiguredDetector> RawFileAccessBase::ConfiguredDetector() {
  // The result shares ownership with the reader and points at its detector interface, so it keeps
  // the reader alive. The reader must itself be held by a shared_ptr, or shared_from_this throws.
  return std::shared_ptr<DI::IConfiguredDetector>(shared_from_this(), this);
}

std::shared_ptr<DI::IDetectorReader> RawFileAccessBase::GetDetectorReader(
    const DB::IInstrumentSelectionAccess& detector, bool includeReferenceAndExceptionPeaks) {
  // A separate reader leaves this one's selection alone. It counts a further use, so the loader
  // stays in use after this reader has been released.
  auto reader = std::make_shared<RawFileAccessBase>(rawFileLoader_);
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
  // A copy: the refresh that finds a followed acquisition over replaces the loader's header
  // with the finished file's, which must not change a header a caller holds, perhaps on
  // another thread.
  return std::make_shared<StructWrappers::FileHeader>(rawFileLoader_->Header());
}

// The loader is itself the error object. There is no open check, so errors can be asked for when
// the file is not open; without a loader the result is null.
std::shared_ptr<DI::IFileError> RawFileAccessBase::FileError() { return rawFileLoader_; }

bool RawFileAccessBase::IsError() { return rawFileLoader_ && rawFileLoader_->HasError(); }

bool RawFileAccessBase::IsOpen() { return rawFileLoader_ && rawFileLoader_->IsOpen(); }

bool RawFileAccessBase::InAcquisition() { return OpenFileInfo().IsInAcquisition(); }

std::string RawFileAccessBase::FileName() {
  ValidateOpenFile();
  return rawFileLoader_->RawFileName();
}

std::string RawFileAccessBase::Path() {
  ValidateOpenFile();
  const auto row = rawFileLoader_->Sequence();
  // Taken from the sequence row, not from the loader's RawFileName; without a row the path is
  // empty.
  return row ? row->Path() : std::string();
}

Platform::LocalDateTime RawFileAccessBase::CreationDate() {
  ValidateOpenFile();
  return rawFileLoader_->Header().CreationDate();
}

std::string RawFileAccessBase::CreatorId() {
  ValidateOpenFile();
  return rawFileLoader_->Header().WhoCreatedId();
}

std::string RawFileAccessBase::ComputerName() { return LoadedFileInfo().ComputerName(); }

std::shared_ptr<DB::SampleInformation> RawFileAccessBase::SampleInformation() {
  ValidateOpenFile();
  return std::make_shared<DataModel::WrappedSequenceRow>(rawFileLoader_->Sequence());
}

std::shared_ptr<DI::IAutoSamplerInformation> RawFileAccessBase::AutoSamplerInformation() {
  ValidateOpenFile();
  const auto record = rawFileLoader_->AutoSamplerConfig();
  // Without a record the caller gets a default object, not null.
  if (!record) return std::make_shared<DataModel::WrappedAutoSamplerInformation>();
  return std::make_shared<DataModel::WrappedAutoSamplerInformation>(*record);
}

std::vector<std::string> RawFileAccessBase::UserLabel() {
  const auto& labels = OpenFileInfo().UserLabels();
  // The result has five entries whatever the file holds: two labels come back followed by three
  // empty strings, and a sixth label would be left out.
  std::vector<std::string> result(5);
  for (std::size_t i = 0; i < result.size() && i < labels.size(); ++i) result[i] = labels[i];
  return result;
}

std::int32_t RawFileAccessBase::InstrumentCount() {
  return static_cast<std::int32_t>(OpenFileInfo().VirtualControllers().size());
}

std::int32_t RawFileAccessBase::GetInstrumentCountOfType(Device type) {
  ValidateOpenFile();
  const auto info = rawFileLoader_->RawFileInformation();
  // Missing file information counts as no instruments here, whereas InstrumentCount throws for it.
  if (!info) return 0;
  return info->NumberOfVirtualControllersOfType(TypeConverters::ToVirtualDeviceType(type));
}

Data::Business::Device RawFileAccessBase::GetInstrumentType(std::int32_t index) {
  const auto& controllers = OpenFileInfo().VirtualControllers();
  // This index runs from 0 over the controllers of all types, unlike the one SelectInstrument
  // takes, which starts at 1. With three controllers, 0 to 2 are valid and 3 throws.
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
      Manager, rawFileLoader_ ? rawFileLoader_->Id() : Platform::Guid(), device);
  if (!header) throw DB::NoSelectedDeviceException(reason);
  return header;
}

std::shared_ptr<DataModel::RunHeader> RawFileAccessBase::PublishedRunHeader(const Selection& selection,
                                                                          const char* reason) const {
  if (!HasDevice(selection)) throw DB::NoSelectedDeviceException(reason);
  auto header = DeviceRunHeader(selection.SelectedDevice, reason);
  // A header that is no longer in acquisition is shared as it is. During acquisition each call
  // makes a new object, so a caller that wants newer values has to ask again.
  if (!header->IsInAcquisition()) return header;
  return std::make_shared<DataModel::RunHeader>(Manager, rawFileLoader_ ? rawFileLoader_->Id() : Platform::Guid(),
                                                *header);
}

std::shared_ptr<DI::IRunHeaderAccess> RawFileAccessBase::RunHeader() {
  const auto selection = CurrentSelection();
  // Set only for an MS device whose header was readable and finished when it was selected. In
  // other cases a view is built for this call, and having no device throws there.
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
  // The loader is used unchecked, so callers run ValidateOpenFile first.
  const auto info = rawFileLoader_->RawFileInformation();
  // The file's flag alone is not enough. With the flag set and revision 24, HasInstrumentMethod
  // returns true while InstrumentMethodsCount returns 0.
  return info && info->HasExpMethod() && rawFileLoader_->Header().Revision() >= 25 && rawFileLoader_->MethodInfo();
}

bool RawFileAccessBase::MethodIsReadable() const {
  // The order matters: the first test makes sure that MethodInfo is there before its descriptions
  // are read.
  return ReallyHasInstrumentMethod() && !rawFileLoader_->MethodInfo()->StorageDescriptions().empty();
}

bool RawFileAccessBase::HasInstrumentMethod() { return OpenFileInfo().HasExpMethod(); }

std::int32_t RawFileAccessBase::InstrumentMethodsCount() {
  ValidateOpenFile();
  if (!MethodIsReadable()) return 0;
  return static_cast<std::int32_t>(rawFileLoader_->MethodInfo()->StorageDescriptions().size());
}

std::string RawFileAccessBase::GetInstrumentMethod(std::int32_t index) {
  ValidateOpenFile();
  // Only a negative index throws; one past the end gives an empty string. With two descriptions,
  // -1 throws and 2 returns empty text.
  if (index < 0) throw Data::ArgumentOutOfRangeException("index");
  if (!MethodIsReadable()) return std::string();
  const auto method = rawFileLoader_->MethodInfo();
  const auto& descriptions = method->StorageDescriptions();
  if (static_cast<std::size_t>(index) >= descriptions.size()) return std::string();
  return descriptions[static_cast<std::size_t>(index)].MethodText();
}

std::vector<std::string> RawFileAccessBase::GetAllInstrumentNamesFromInstrumentMethod() {
  ValidateOpenFile();
  std::vector<std::string> names;
  if (!MethodIsReadable()) return names;
  const auto method = rawFileLoader_->MethodInfo();
  // Kept in stored order, so the name at position i belongs to the text that
  // GetInstrumentMethod(i) returns. The friendly names follow the same order.
  for (const auto& d : method->StorageDescriptions()) names.push_back(d.StorageName());
  return names;
}

std::vector<std::string> RawFileAccessBase::GetAllInstrumentFriendlyNamesFromInstrumentMethod() {
  ValidateOpenFile();
  std::vector<std::string> names;
  if (!MethodIsReadable()) return names;
  const auto method = rawFileLoader_->MethodInfo();
  for (const auto& d : method->StorageDescriptions()) names.push_back(d.Description());
  return names;
}

bool RawFileAccessBase::ExportInstrumentMethod(const std::string& methodFilePath, bool forceOverwrite) {
  ValidateOpenFile();
  // False means there was no method to export; true means the loader's export returned without
  // throwing.
  if (!MethodIsReadable()) return false;
  rawFileLoader_->ExportInstrumentMethod(methodFilePath, forceOverwrite);
  return true;
}

// ---- cache, refresh, release ----

void RawFileAccessBase::SetCaching(DI::RawCacheItem, std::int32_t, bool) {}
// This class keeps no item cache: SetCaching and ClearCache do nothing, and Cached reports 0 for
// any item.
void RawFileAccessBase::ClearCache(DI::RawCacheItem) {}
std::int32_t RawFileAccessBase::Cached(DI::RawCacheItem) { return 0; }

bool RawFileAccessBase::RefreshViewOfFile() {
  if (!rawFileLoader_) return false;
  const bool refreshed = rawFileLoader_->RefreshViewOfFile();
  // Comes after the refresh, which may have changed the loader's generation. The refresh result is
  // not consulted, because FollowReplacedDevices compares the generations itself.
  FollowReplacedDevices();
  return refreshed;
}

void RawFileAccessBase::ReleaseLoader() {
  // The reference goes with the use: a second release must not take a use that another
  // reader of the same loader still holds.
  auto loader = std::move(rawFileLoader_);
  rawFileLoader_.reset();
  // Published before the use is given back, so this reader's record no longer holds a device when
  // the loader is disposed. A read still running on another thread keeps the old record until it
  // ends.
  ReplaceSelection(std::make_shared<const Selection>());
  if (!loader) return;
  // RemoveUse stands first so that the use is given back even when disposing is not permitted.
  // With two uses, the first release leaves 1 and the loader stays; the second leaves 0 and may
  // dispose it.
  if (loader->RemoveUse() < 1 && disposePermitted_) loader->Dispose();
}

void RawFileAccessBase::Dispose() { ReleaseLoader(); }

void RawFileAccessBase::DisposeOfLoader() {
  // Set before the release, which reads it. If the loader is already gone the flag stays as it
  // was.
  if (rawFileLoader_) disposePermitted_ = true;
  ReleaseLoader();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
