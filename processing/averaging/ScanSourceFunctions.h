#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "data/core/SharedArray.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/NoiseAndBaseline.h"
#include "data/spectra/SegmentedScan.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// The scans of one average, addressed by their position in the averaged list.
using FindSegmentedScan = std::function<std::shared_ptr<Data::Business::SegmentedScan>(std::int32_t)>;
using FindCentroids = std::function<std::shared_ptr<Data::Business::CentroidStream>(std::int32_t)>;
// The noise table of the scan at a list position (empty when it has none).
using NoiseTableSource = std::function<Data::SharedArray<Data::Business::NoiseAndBaseline>(std::int32_t)>;

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
