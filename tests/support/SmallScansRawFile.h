#pragma once
// Many small Fourier-transform centroid scans of one full-scan event, as a fast acquisition
// of short spectra leaves them: each scan holds `peaks` accurate-mass centroids with noise and
// baseline, one cycle per scan, 0.001 minutes apart. Used where cost per scan matters more
// than what the scans hold.
#include <cstdint>
#include <vector>

#include "tests/support/MsRawFileFixture.h"

namespace VelmorPexton::Testing {

MsRawFileFixture SmallScansRawFile(std::int32_t scans, std::int32_t peaks = 43);

}  // namespace VelmorPexton::Testing
