#pragma once

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Registers the averager creator under the name that the data layer's CreateScanAverager
// binds, and the chromatogram generator that the readers create. The layers beneath cannot
// reach this code themselves, so whoever averages or builds chromatograms through them calls
// this once first; calling it again changes nothing.
void RegisterProcessingFactoryFunctions();

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
