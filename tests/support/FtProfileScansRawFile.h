#pragma once
// Many Fourier-transform profile scans (packet type 21) as an Orbitrap-like acquisition leaves
// them: mass = A / f^2 on a unit frequency grid over 150-2000 (about 400,000 samples), each
// scan storing only the stretches around its `peaks` peaks, with centroids and a noise table.
// Every scan starts its grid a fraction of a sample later than the one before, so that an
// average resamples rather than adds grids that coincide.
#include <cstdint>

#include "tests/support/MsRawFileFixture.h"

namespace VelmorPexton::Testing {

MsRawFileFixture FtProfileScansRawFile(std::int32_t scans, std::int32_t peaks = 300);

}  // namespace VelmorPexton::Testing
