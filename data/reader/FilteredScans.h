#pragma once
// Steps forwards and backwards through the scans of the first MS device that pass one filter,
// from a current position.
#include <cstdint>
#include <memory>
#include <string>

#include "data/events/ScanFilterHelper.h"

namespace VelmorPexton::Corvane::Data::Interfaces {
class IRawDataPlus;
}

namespace VelmorPexton::Corvane::Data::Business {

class FilteredScans {
 public:
  // Selects MS device 1 on the file (shared by every user of that reader) and analyses the
  // filter against it. A null file names `file`; a text that does not parse names `filter`.
  FilteredScans(std::shared_ptr<Interfaces::IRawDataPlus> file, const std::string& filter);

  // The empty text when the file is closed.
  std::string SpectrumFilterString() const;
  // The first passing scan after the position; -1 when none; 0 when the file is closed.
  std::int32_t NextSpectrumNumber() const;
  // The last passing scan before the position; -1 when none; 0 when the file is closed.
  std::int32_t PreviousSpectrumNumber() const;
  std::int32_t MoveFirst();
  std::int32_t MoveLast();
  // Ignored when the file is closed or the scan lies outside the device.
  void SetSpectrumPosition(std::int32_t value);
  // Bounds only: the filter is not consulted.
  bool HasPreviousSpectrum() const;
  bool HasNextSpectrum() const;

 private:
  bool IsOpen() const;
  void SetFilter(const std::string& filter);

  std::shared_ptr<Interfaces::IRawDataPlus> file_;
  std::string spectrumFilter_;
  std::shared_ptr<ScanFilterHelper> helper_;
  std::int32_t currentSpectrumNumber_ = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Business
