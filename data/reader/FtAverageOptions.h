#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// Options of FT profile averaging. Spectrum averaging reads them; the data layer only carries
// them to it.
class FtAverageOptions {
 public:
  static constexpr std::int32_t DefaultMaxChargeDeterminations = 500;

  // Upper bound of charge-state determinations in one average.
  std::int32_t MaxChargeDeterminations() const { return maxChargeDeterminations_; }
  void SetMaxChargeDeterminations(std::int32_t value) { maxChargeDeterminations_ = value; }
  // Merge scans on several threads.
  bool MergeInParallel() const { return mergeInParallel_; }
  void SetMergeInParallel(bool value) { mergeInParallel_ = value; }
  // Scans merged in one merge step.
  std::int32_t MaxScansMerged() const { return maxScansMerged_; }
  void SetMaxScansMerged(std::int32_t value) { maxScansMerged_ = value; }
  // Merge steps per task when merging in parallel.
  std::int32_t MergeTaskBatching() const { return mergeTaskBatching_; }
  void SetMergeTaskBatching(std::int32_t value) { mergeTaskBatching_ = value; }
  // Use the scans' stored noise table.
  bool UseNoiseTableWhenAvailable() const { return useNoiseTableWhenAvailable_; }
  void SetUseNoiseTableWhenAvailable(bool value) { useNoiseTableWhenAvailable_ = value; }

 private:
  std::int32_t maxChargeDeterminations_ = DefaultMaxChargeDeterminations;
  bool mergeInParallel_ = true;
  std::int32_t maxScansMerged_ = 10;
  std::int32_t mergeTaskBatching_ = 2;
  bool useNoiseTableWhenAvailable_ = true;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
