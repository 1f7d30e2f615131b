#pragma once

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Registers the averager creator under the name that the data layer's CreateScanAverager
// binds. The data layer cannot reach this code itself, so whoever averages through the data
// layer calls this once first; calling it again changes nothing.
void RegisterProcessingFactoryFunctions();

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
