#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/core/SharedArray.h"
#include "data/spectra/NoiseAndBaseline.h"
#include "processing/averaging/CentroidStreamPoint.h"
#include "processing/averaging/NoiseInformation.h"
#include "processing/averaging/NoisePackets.h"
#include "processing/averaging/ScanSourceFunctions.h"

namespace VelmorPexton::Corvane::Data::Business {
class Scan;
}
namespace VelmorPexton::Corvane::Data::Interfaces {
class IDetectorReaderBase;
class IDetectorReaderPlus;
}  // namespace VelmorPexton::Corvane::Data::Interfaces

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Noise and baseline values for the centroids of an average: interpolated from the averaged
// scans' centroid streams, or from their stored noise tables averaged into one table.
class NoiseCalculator {
 public:
  // Interpolated from the centroid streams of the scans (`centroidSource` by list position);
  // every listed scan counts in the average, also one without centroids.
  static NoiseInformation CalculateNoiseInfo(const FindCentroids& centroidSource,
                                             const std::vector<CentroidStreamPoint>& centroids,
                                             const std::vector<std::int32_t>& scanNumbers);
  // From the noise tables the file stores for the scans.
  static NoiseInformation CalculateNoiseInfoUsingNoiseTable(
      const std::shared_ptr<Data::Interfaces::IDetectorReaderPlus>& reader,
      const std::vector<CentroidStreamPoint>& centroids, const std::vector<std::int32_t>& scanNumbers);
  // The table variant when asked for and the reader can give tables, else the interpolated one.
  static NoiseInformation CalculateNoiseInfo(const std::shared_ptr<Data::Interfaces::IDetectorReaderBase>& reader,
                                             const FindCentroids& centroidSource,
                                             const std::vector<CentroidStreamPoint>& centroids,
                                             const std::vector<std::int32_t>& scanNumbers, bool useNoiseTable);

  // The average of the first `scanCount` tables of the source, on the masses of the first
  // non-empty one; empty when none has entries.
  static Data::SharedArray<Data::Business::NoiseAndBaseline> CreateNoiseAndBaselines(const NoiseTableSource& source,
                                                                                     std::int32_t scanCount);
  // Each centroid's noise and baseline read off the table by linear interpolation (the end
  // values beyond its ends); all zero for an empty table.
  static NoisePackets BuildNoiseDataForScan(const std::vector<CentroidStreamPoint>& centroids,
                                            const Data::SharedArray<Data::Business::NoiseAndBaseline>& table);
  // Slope (y1 - y0) / (x1 - x0) and intercept y0 - x0 * slope of the line through two points.
  static std::pair<double, double> InterpolateValues(double y1, double y0, double x1, double x0);

  // Noise-table sources: the file's table of each listed scan (empty where the file has none),
  // and the two operands of a sum or difference (position 0 the foreground, any other the
  // background).
  static NoiseTableSource NoiseFromFile(std::shared_ptr<Data::Interfaces::IDetectorReaderPlus> reader,
                                        std::vector<std::int32_t> scanNumbers);
  static NoiseTableSource NoiseFromScans(std::shared_ptr<const Data::Business::Scan> foreground,
                                         std::shared_ptr<const Data::Business::Scan> background);
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
