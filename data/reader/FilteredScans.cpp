/*
 * Walks the scans of a shared reader in either direction, testing candidates one by one against a
 * helper built from the filter text at construction. The two searches start beside the current
 * position and leave it unchanged; the Move methods reset the position, run a search and store its
 * result, even 0 or -1. To step on, a caller passes a found number to SetSpectrumPosition. Scan
 * bounds come from the reader's current selection, so selecting another device on it changes what
 * is walked.
 */
#include "data/reader/FilteredScans.h"

#include <algorithm>

#include "base/Exceptions.h"
#include "data/reader/Extensions.h"
#include "data/reader/IRawDataPlus.h"

namespace VelmorPexton::Corvane::Data::Business {

FilteredScans::FilteredScans(std::shared_ptr<Interfaces::IRawDataPlus> file, const std::string& filter)
    : file_(std::move(file)) {
  if (!file_) throw ArgumentNullException("file");
  // The device is selected before the filter is analysed, so that the helper's precision and
  // precursor accuracy are those of the device the scans are read from.
  file_->SelectInstrument(Device::MS, 1);
  SetFilter(filter);
}

void FilteredScans::SetFilter(const std::string& filter) {
  // The text is stored only after the helper is built, so an exception here leaves both members as
  // they were.
  helper_ = Extensions::BuildFilterHelper(*file_, file_->GetFilterFromString(filter));
  spectrumFilter_ = filter;
}

bool FilteredScans::IsOpen() const { return file_ && file_->IsOpen(); }

std::string FilteredScans::SpectrumFilterString() const { return IsOpen() ? spectrumFilter_ : std::string(); }

std::int32_t FilteredScans::NextSpectrumNumber() const {
  if (!IsOpen()) return 0;
  auto header = file_->RunHeader();
  // A position left at -1 by a failed move starts from the device's first scan, not scan 0.
  const std::int64_t start = std::max<std::int64_t>(std::int64_t{currentSpectrumNumber_} + 1, header->FirstSpectrum());
  // The 64-bit counter can step past a last scan of INT32_MAX without overflowing.
  for (std::int64_t scan = start; scan <= header->LastSpectrum(); ++scan) {
    if (Extensions::TestScan(*file_, static_cast<std::int32_t>(scan), helper_.get()))
      return static_cast<std::int32_t>(scan);
  }
  return -1;
}

std::int32_t FilteredScans::PreviousSpectrumNumber() const {
  if (!IsOpen()) return 0;
  auto header = file_->RunHeader();
  const std::int64_t start = std::min<std::int64_t>(std::int64_t{currentSpectrumNumber_} - 1, header->LastSpectrum());
  // Scan numbers below 1 are not tested, even if the header's first scan is 0.
  for (std::int64_t scan = start; scan >= header->FirstSpectrum() && scan >= 1; --scan) {
    if (Extensions::TestScan(*file_, static_cast<std::int32_t>(scan), helper_.get()))
      return static_cast<std::int32_t>(scan);
  }
  return -1;
}

std::int32_t FilteredScans::MoveFirst() {
  currentSpectrumNumber_ = 0;
  currentSpectrumNumber_ = NextSpectrumNumber();
  return currentSpectrumNumber_;
}

std::int32_t FilteredScans::MoveLast() {
  if (IsOpen()) {
    // One past the end lets the search include the last scan: with last scan 100, the position
    // becomes 101 and testing starts at 100.
    const std::int64_t past = std::int64_t{file_->RunHeader()->LastSpectrum()} + 1;
    currentSpectrumNumber_ = static_cast<std::int32_t>(std::min<std::int64_t>(past, INT32_MAX));
  }
  currentSpectrumNumber_ = PreviousSpectrumNumber();
  return currentSpectrumNumber_;
}

void FilteredScans::SetSpectrumPosition(std::int32_t value) {
  if (!IsOpen()) return;
  auto header = file_->RunHeader();
  // The accepted scan need not pass the filter.
  if (value >= header->FirstSpectrum() && value <= header->LastSpectrum()) currentSpectrumNumber_ = value;
}

bool FilteredScans::HasPreviousSpectrum() const {
  return IsOpen() && currentSpectrumNumber_ > file_->RunHeader()->FirstSpectrum();
}

bool FilteredScans::HasNextSpectrum() const {
  return IsOpen() && currentSpectrumNumber_ < file_->RunHeader()->LastSpectrum();
}

}  // namespace VelmorPexton::Corvane::Data::Business
