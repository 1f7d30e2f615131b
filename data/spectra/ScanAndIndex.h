#pragma once
#include <cstdint>
#include <memory>

#include "data/events/IScanEvent.h"
#include "data/spectra/ISimpleScanAccess.h"
#include "data/spectra/ISimpleScanHeader.h"
#include "data/spectra/ISimpleScanWithHeader.h"
#include "data/spectra/SimpleScanWithHeader.h"

namespace VelmorPexton::Corvane::Data::Business {

class ScanEventHelper;

// A simplified scan with its position in a list of requested scans.
class ScanAndIndex : public Interfaces::ISimpleScanWithHeader {
 public:
  // Takes the scan's header and, when it has its scan part, that part's event wrapper, data
  // and wrapped event.
  ScanAndIndex(const SimpleScanWithHeader& scan, std::int32_t scanIndex);

  std::shared_ptr<Interfaces::ISimpleScanHeader> Header() const override { return header_; }
  std::int32_t Index() const { return index_; }
  void SetIndex(std::int32_t value) { index_ = value; }
  const std::shared_ptr<ScanEventHelper>& ScanEvent() const { return scanEvent_; }
  std::shared_ptr<Interfaces::ISimpleScanAccess> Data() const override { return data_; }
  std::shared_ptr<Interfaces::IScanEvent> Event() const override { return event_; }
  // The data's arrays as read at construction (null without data), for the many values taken
  // from one scan without going back through the interfaces.
  const SharedArray<double>& CachedMasses() const { return masses_; }
  const SharedArray<double>& CachedIntensities() const { return intensities_; }

 private:
  std::shared_ptr<Interfaces::ISimpleScanHeader> header_;
  std::int32_t index_ = 0;
  std::shared_ptr<ScanEventHelper> scanEvent_;
  std::shared_ptr<Interfaces::ISimpleScanAccess> data_;
  std::shared_ptr<Interfaces::IScanEvent> event_;
  SharedArray<double> masses_;
  SharedArray<double> intensities_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
