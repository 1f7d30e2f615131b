#pragma once
// Cuts every requested chromatogram into fragments of consecutive scan indexes and orders the
// fragments of all chromatograms by their first scan, so that one forward pass serves them all.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/chromatograms/IChromatogramDelivery.h"
#include "data/events/IScanEvents.h"
#include "data/spectra/IRangeAccess.h"
#include "processing/chromatograms/ChromatogramAggregator.h"

namespace VelmorPexton::Corvane::Data::Business {

class ChromatogramBoundsFinder {
 public:
  std::shared_ptr<const ScanList> AvailableScans;
  bool StrictTimeRange = false;

  // The (first, last) scan indexes of a time window (minutes); last < first, or first beyond
  // the scans, for a window without scans. A missing window covers every scan. Scans that share
  // the time of a window end all belong to the window.
  std::pair<std::int32_t, std::int32_t> FindIndexRangeForChromatogram(const Interfaces::IRangeAccess* range) const;
  // The first scan at or after `time` (the scan count when none).
  std::int32_t FindIndexForTime(double time) const;
};

class ChromatogramFragmentCreator : public ChromatogramBoundsFinder {
 public:
  std::int32_t ScansInChromatogramBatch = 800;
  bool AccuratePrecursors = false;
  std::int32_t FilterMassPrecision = -1;
  std::shared_ptr<Interfaces::IScanEvents> AllEvents;

  // Every fragment of every delivery, ordered by start index, then end index (stable).
  std::vector<ChromatogramFragmentRequest> CreateOrderedChromatograms(
      const std::vector<std::shared_ptr<Interfaces::IChromatogramDelivery>>& chromatogramDeliveries) const;
};

}  // namespace VelmorPexton::Corvane::Data::Business
