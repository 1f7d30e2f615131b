#pragma once
#include "data/chromatograms/IChromatogramBasePeaks.h"
#include "data/chromatograms/IChromatogramData.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// Chromatogram results with base-peak masses.
class IChromatogramDataPlus : public virtual IChromatogramData, public virtual IChromatogramBasePeaks {};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
