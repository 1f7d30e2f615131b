/*
 * Flattens a simple scan into directly held pointers, paired with its index, by unpacking
 * everything once in the constructor.
 */
#include "data/spectra/ScanAndIndex.h"

#include "data/events/ScanEventHelper.h"

namespace VelmorPexton::Corvane::Data::Business {

ScanAndIndex::ScanAndIndex(const SimpleScanWithHeader& scan, std::int32_t scanIndex)
    : header_(scan.Header()), index_(scanIndex) {
  // Without a scan part, only header and index are set.
  if (const auto& part = scan.Scan()) {
    scanEvent_ = part->ScanEvent();
    data_ = part->Data();
    if (data_) {
      masses_ = data_->Masses();
      intensities_ = data_->Intensities();
    }
    if (scanEvent_) event_ = scanEvent_->ScanEvent();
  }
}

}  // namespace VelmorPexton::Corvane::Data::Business
