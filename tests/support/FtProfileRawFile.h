#pragma once
// Three FT profile scans (packet type 21) calibrated as mass = 1e6 / f on the frequency grid
// 1e4 - i. Their intensities start at different samples, so they overlap only in part; each has
// one centroid and stores the same noise table: what the averager's resampling, centroid and
// noise stages read from a file.
#include "tests/support/MsRawFileFixture.h"

namespace VelmorPexton::Testing {

MsRawFileFixture FtProfileRawFile();

}  // namespace VelmorPexton::Testing
