// The per-scan trailer-extra records and the tune-data records of the device, and the walk
// that finds the data-dependent scans of a master scan.
#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/Exceptions.h"
#include "devices/ms/MassSpecDevice.h"
#include "devices/ms/ScanDependents.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

namespace {

using Data::Interfaces::RawFileClassification;
using StructWrappers::Scan::ScanEvent;

// Zeros are counted over the whole walk and nothing resets them, so named values 0, 0, 12, 0, 0, 0
// end it at the sixth scan.
constexpr std::int32_t kMasterScanZerosToStop = 5;

bool HasRecords(const std::shared_ptr<GenericDataCollection>& collection) {
  return collection && collection->Count() > 0;
}

// The item that names each scan's master scan: a 32-bit integer labelled "Master Scan
// Number:" or "Master Scan Number"; -1 when the header has none.
std::int64_t MasterScanItem(const DataDescriptors& descriptors) {
  for (std::size_t i = 0; i < descriptors.size(); ++i) {
    const auto& d = descriptors[i];
    // Type and label must both match, so a text item with the same label is passed over. The first
    // match wins, and its position serves as the item index for GetValueAt.
    if (d.DataType() == FileIoStructs::DataTypes::Long &&
        (d.Label() == "Master Scan Number:" || d.Label() == "Master Scan Number")) {
      return static_cast<std::int64_t>(i);
    }
  }
  return -1;
}

std::int32_t OrderOf(const ScanEvent& event) { return static_cast<std::int32_t>(event.MSOrder()); }

// The reference points into the shared event, so a pointer to that event has to outlive its use.
const ScanEvent& Require(const std::shared_ptr<ScanEvent>& event, std::int32_t scan) {
  if (!event) throw Data::InvalidOperationException(fmt::format("Scan {0} has no scan event.", scan));
  return *event;
}

}  // namespace

// ---- Trailer extra and tune data ---------------------------------------------------------------

std::int32_t MassSpecDevice::ValidatedTrailerExtraPosition(std::int32_t scanNumber, bool& validateReads) const {
  // Only the upper end is tested below, so a scan before FirstSpectrum, which would give a
  // negative position, has to be stopped here.
  if (!ScanNumberIsValid(scanNumber)) ThrowScanNumberRangeException();
  const std::int64_t position = static_cast<std::int64_t>(scanNumber) - runHeaderStruct_.FirstSpectrum;
  // A missing collection counts as 0 records, so the range error comes before trailerExtras_ is
  // dereferenced. With FirstSpectrum 1 and 100 records, scan 100 gives position 99 and passes,
  // while scan 101 gives 100 and throws.
  const std::int32_t count = trailerExtras_ ? trailerExtras_->Count() : 0;
  if (position >= count) {
    throw Data::ArgumentOutOfRangeException(
        "scanNumber",
        fmt::format("There is no record available for scan {0}. Available records: {1}. Refer to Run Header",
                    scanNumber, count));
  }
  validateReads = trailerExtras_->ValidateReads();
  return static_cast<std::int32_t>(position);
}

std::shared_ptr<const LabelValueBlob> MassSpecDevice::GetValidatedTrailerExtraBlob(std::int32_t scanNumber,
                                                                                 bool& validateReads) const {
  auto record = trailerExtras_->Item(ValidatedTrailerExtraPosition(scanNumber, validateReads));
  if (!record) throw Data::Exception(fmt::format("No data found at {0}", scanNumber));
  return record;
}

// Without records the result is empty whatever the scan number; once there are records, a number
// out of range throws.
std::vector<LabelValuePair> MassSpecDevice::GetTrailerExtra(std::int32_t scanNumber) const {
  if (!HasRecords(trailerExtras_)) return {};
  bool validate = false;
  const auto record = GetValidatedTrailerExtraBlob(scanNumber, validate);
  return record->ReadLabelValuePairs(trailerExtras_->Decoder(), validate);
}

void MassSpecDevice::AppendTrailerExtraTexts(std::int32_t scanNumber, std::string& out) const {
  if (!HasRecords(trailerExtras_)) return;
  bool validate = false;
  const std::int32_t position = ValidatedTrailerExtraPosition(scanNumber, validate);
  trailerExtras_->AppendValueTexts(position, validate, out);
}

// There is no early return for an empty collection here, so that case ends in the range error of
// the position check.
Data::DynamicValue MassSpecDevice::GetTrailerExtraValue(std::int32_t scanNumber, std::int32_t item) const {
  bool validate = false;
  const auto record = GetValidatedTrailerExtraBlob(scanNumber, validate);
  const auto* decoder = trailerExtras_->Decoder();
  if (!record->ValidItem(item, decoder)) {
    throw Data::ArgumentOutOfRangeException("item", "Item is not a valid field offset into the trailer");
  }
  // One item is decoded, not the whole record: callers read one value of every scan.
  return record->GetValueAt(decoder, item);
}

std::vector<Data::DynamicValue> MassSpecDevice::GetTrailerExtraValues(std::int32_t scanNumber) const {
  bool validate = false;
  const auto record = GetValidatedTrailerExtraBlob(scanNumber, validate);
  return record->GetAllValues(trailerExtras_->Decoder());
}

std::vector<LabelValuePair> MassSpecDevice::GetTuneData(std::int32_t index) const {
  // A bad index gives an empty list rather than an exception, unlike the trailer reads.
  if (!tuneData_ || index < 0 || index >= tuneData_->Count()) return {};
  return tuneData_->Item(index)->ReadLabelValuePairs(tuneData_->Decoder(), false);
}

std::vector<Data::DynamicValue> MassSpecDevice::GetTuneDataValues(std::int32_t index) const {
  if (!tuneData_ || index < 0 || index >= tuneData_->Count()) return {};
  return tuneData_->Item(index)->GetAllValues(tuneData_->Decoder());
}

// ---- Scan dependents ---------------------------------------------------------------------------

// Record k of the trailer belongs to scan First + k, so the walk reads record scan - First and
// ends with the last scan that has a record.
std::shared_ptr<ScanDependents> MassSpecDevice::GetScanDependents(std::int32_t masterScan, std::int32_t) {
  // The 64-bit values keep the subtraction and the sums below from overflowing. With First 1 and
  // 100 records, master scan 100 is record 99, and 99 + 1 >= 100 returns null.
  const std::int64_t first = runHeaderStruct_.FirstSpectrum;
  const std::int64_t count = runHeaderStruct_.NumTrailerExtra;
  const std::int64_t masterRecord = static_cast<std::int64_t>(masterScan) - first;
  // The last scan with a record has nothing after it.
  if (count < 1 || masterRecord < 0 || masterRecord + 1 >= count) return nullptr;
  if (!trailerExtras_ || !trailerExtras_->Decoder()) return nullptr;
  const auto descriptors = trailerExtras_->DataDescriptors();
  if (!descriptors || descriptors->empty()) return nullptr;
  // A record count that disagrees with the scans bounds the walk by the shorter of the two.
  const std::int64_t lastScan = std::min<std::int64_t>(
      first + std::min<std::int64_t>(count, trailerExtras_->Count()) - 1, runHeaderStruct_.LastSpectrum);
  try {
    std::vector<std::shared_ptr<Data::Interfaces::IScanDependentDetails>> details;
    const auto masterEvent = GetScanEvent(masterScan);
    const ScanEvent& master = Require(masterEvent, masterScan);
    const std::int32_t masterOrder = OrderOf(master);
    // The first pass of the loop settles the mode; if the loop has no pass, it stays Indeterminate
    // and the detail list is empty.
    auto mode = RawFileClassification::Indeterminate;
    std::int64_t item = -1;
    std::int32_t zeros = 0;
    const auto* decoder = trailerExtras_->Decoder();
    // The walk starts at the master scan because that pass picks the mode. With First 1, 100
    // records in the run header, 90 in the collection and LastSpectrum 95, it ends at scan 90.
    for (std::int64_t i = masterScan; i <= lastScan; ++i) {
      const auto scan = static_cast<std::int32_t>(i);
      if (mode == RawFileClassification::Indeterminate) {
        item = MasterScanItem(*descriptors);
        mode = item >= 0 ? RawFileClassification::MasterScanNumberRaw : RawFileClassification::StandardRaw;
        // The master scan itself names no master scan.
        if (mode == RawFileClassification::MasterScanNumberRaw) continue;
      }
      if (mode == RawFileClassification::MasterScanNumberRaw) {
        const auto record = trailerExtras_->Item(static_cast<std::int32_t>(i - first));
        if (!record) throw Data::Exception(fmt::format("No data found at {0}", scan));
        const Data::DynamicValue value = record->GetValueAt(decoder, item);
        const auto* named = std::get_if<std::int32_t>(&value);
        if (named == nullptr) throw Data::FormatException("The master scan number is not a 32-bit integer.");
        bool stop = false;
        if (*named == 0) stop = ++zeros >= kMasterScanZerosToStop;
        if (*named != masterScan) {
          if (stop) break;
          continue;
        }
        // Zero can match only when masterScan is itself 0. Moving i to lastScan lets the loop's
        // own increment end the walk.
        if (stop) i = lastScan;  // this candidate still counts; the walk ends after it
      } else {
        if (scan == masterScan) continue;
        // The event is used within this one expression, so a temporary pointer is enough; the
        // steps below need the named pointer that keeps it alive.
        const std::int32_t order = OrderOf(Require(GetScanEvent(scan), scan));
        // For a master of order 1 or 2, the next scan of the same or a lower order ends the walk.
        // For a master of order 3, another order 3 scan does not end it, but an order 2 scan does.
        if ((masterOrder <= 2 && order <= masterOrder) || (masterOrder > 2 && order < masterOrder)) break;
        if (order > masterOrder + 1) continue;
      }
      const auto dependent = GetScanEvent(scan);
      const ScanEvent& event = Require(dependent, scan);
      // With a master scan item the trailer has already tied this scan to its master, so the
      // DependentData flag decides only in the standard mode.
      if (mode != RawFileClassification::MasterScanNumberRaw && event.ScanEventInfo().DependentData != 1) continue;
      const auto& reactions = event.Reactions();
      bool precursorCheck = masterOrder <= 2;
      if (!precursorCheck && OrderOf(event) > masterOrder) {
        const auto& masterReactions = master.Reactions();
        precursorCheck = true;
        // Every reaction but the last must repeat the master's precursor mass at the same place.
        // For a master with 500 and 300, a scan with 500, 300, 200 passes and one with 500, 310,
        // 200 fails. Writing r + 1 < size keeps an empty list from wrapping round, as size - 1
        // would.
        for (std::size_t r = 0; r + 1 < reactions.size(); ++r) {
          if (r >= masterReactions.size() || reactions[r].PrecursorMass() != masterReactions[r].PrecursorMass()) {
            precursorCheck = false;
            break;
          }
        }
      }
      if (!precursorCheck) continue;
      std::vector<double> masses;
      std::vector<double> widths;
      for (const auto& reaction : reactions) {
        // A reaction marked as a multiple activation adds no entry unless its type is Any. Masses
        // and widths are pushed together, so equal indexes in the two arrays describe the same
        // reaction.
        if (reaction.ActivationType() == Data::FilterEnums::ActivationType::Any || !reaction.MultipleActivation()) {
          masses.push_back(reaction.PrecursorMass());
          widths.push_back(reaction.IsolationWidth());
        }
      }
      if (!masses.empty()) {
        details.push_back(
            std::make_shared<ScanDependentDetails>(scan, dependent, std::move(masses), std::move(widths)));
      }
    }
    // A walk that finds nothing still returns an object, with an empty list; null is left for a
    // master that cannot be walked or a read that failed.
    auto result = std::make_shared<ScanDependents>();
    result->SetRawFileInstrumentType(mode);
    result->SetScanDependentDetailArray(std::move(details));
    return result;
  } catch (const Data::Exception&) {
    // A bad index, a value of another type or a scan without an event: no dependents.
    return nullptr;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
