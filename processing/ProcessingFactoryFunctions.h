#pragma once

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// Part of RegisterLibrary (capi/RegisterLibrary.h), the one call that C++ callers make.
// Registers the averager creator under the name that the data layer's CreateScanAverager
// binds, and the chromatogram generator that the readers create. Calling it again changes
// nothing.
void RegisterProcessingFactoryFunctions();

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
