#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/core/IExecute.h"
#include "data/spectra/SegmentedScan.h"
#include "processing/averaging/MergeActions.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Resamples one scan onto the common mass axis by linear interpolation between its points, each
// value divided by the number of averaged scans. The result is a list of merge actions, so that
// jobs running in parallel never write the shared profile.
class Resampler : public Data::IExecute {
 public:
  Resampler(std::shared_ptr<const std::vector<double>> binMasses, std::int32_t scans,
            std::shared_ptr<Data::Business::SegmentedScan> data);

  void Execute() override;
  const std::vector<MergeActions>& Result() const { return actions_; }

  // Every bin in [P[k-1], P[k]) of an interval with a non-zero end receives the interpolated
  // intensity divided by `divisor`. No points give one empty action; only zeros give none.
  static std::vector<MergeActions> ResampleScan(const std::vector<double>& binMasses,
                                                const Data::Business::SegmentedScan& scan, std::int32_t divisor);

 private:
  std::shared_ptr<const std::vector<double>> binMasses_;
  std::int32_t scans_;
  std::shared_ptr<Data::Business::SegmentedScan> data_;
  std::vector<MergeActions> actions_;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
