#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/core/IDisposable.h"
#include "data/events/MassAnalyzerType.h"
#include "processing/precision/EstimatorResults.h"

namespace VelmorPexton::Corvane::Data::Business {
class Scan;
}

namespace VelmorPexton::Corvane::Data::Interfaces {
class IRawDataPlus;
}

namespace VelmorPexton::Corvane::MassPrecisionEstimator {

// Estimates the mass precision of every peak of one scan. Disposal empties the results.
class IPrecisionEstimate : public virtual Data::IDisposable {
 public:
  // The file the estimate without arguments reads (not owned).
  virtual void SetRawfile(std::shared_ptr<Data::Interfaces::IRawDataPlus> value) = 0;
  virtual void SetScanNumber(std::int32_t value) = 0;
  // The time (seconds per ion-count unit of intensity) that turns an intensity into ions.
  virtual double GetIonTime(Data::FilterEnums::MassAnalyzerType analyzer, const Data::Business::Scan* scan,
                            const std::vector<std::string>& trailerLabels,
                            const std::vector<std::string>& trailerValues) = 0;
  // The estimate for the set scan of the set file.
  virtual const std::vector<EstimatorResults>& GetMassPrecisionEstimate() = 0;
  // The estimate for a given scan; the ion time and resolution are stored first.
  virtual const std::vector<EstimatorResults>& GetMassPrecisionEstimate(const Data::Business::Scan* scan,
                                                                        Data::FilterEnums::MassAnalyzerType analyzer,
                                                                        double ionTime, double resolution) = 0;
};

}  // namespace VelmorPexton::Corvane::MassPrecisionEstimator
