#pragma once
// The masses and intensities of one scan as the chromatogram scan reader (FastScanFromMsData)
// hands them to the point builders, decoded into buffers that the calling thread keeps from
// one trace to the next: the centroids of an FT centroid scan and the profile of a
// linear-trap profile scan go from the packet's words straight into the buffers, with no
// packet or spectrum object; every other type goes through its packet as the reader does.
#include <cstdint>
#include <vector>

#include "data/spectra/Range.h"
#include "scans/index/ScanIndex.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {
class MassSpecDevice;
}

namespace VelmorPexton::Corvane::Mirevo::Readers {

class ScanPointReader {
 public:
  ScanPointReader(DataModel::MassSpecDevice& device, bool includeReferencePeaks);
  ~ScanPointReader();
  ScanPointReader(const ScanPointReader&) = delete;
  ScanPointReader& operator=(const ScanPointReader&) = delete;

  // Reads the points of the scan of `record` (whose event is known to be readable). False,
  // with no points, where the scan reader gives the scan empty data: its packet cannot be
  // decoded.
  bool Read(const StructWrappers::Scan::ScanIndex& record);
  const std::vector<double>& Masses() const noexcept { return masses_; }
  const std::vector<double>& Intensities() const noexcept { return intensities_; }

  // The value of a mass-range trace for the points read: the intensities within each range
  // summed as the point builders sum them, the ranges' sums added up in order; every
  // intensity summed when there is no range.
  double Value(const std::vector<Data::Business::Range>& ranges) const;

 private:
  double RangeSum(double low, double high) const;

  DataModel::MassSpecDevice& device_;
  bool includeReferencePeaks_;
  std::vector<double> masses_;
  std::vector<double> intensities_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
