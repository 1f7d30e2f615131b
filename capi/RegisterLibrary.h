#pragma once
// The one registration call of the library. The layers beneath reach what the layers above them
// offer only through slots that those layers fill: the openers that the data layer's name-bound
// factories bind (raw files, thread managers, file headers, instrument-method, sequence and
// processing-method files and their writers), the averager and the chromatogram generator that
// the readers create, the converter of older single-file raw files that the loaders call, and
// the readers of the scan events that processing-method records embed. This call fills every
// slot, once per process; later calls change nothing. The C functions call it before they open
// their first file; every C++ caller that opens files through the library calls it first.
//
// It declares nothing but the call, so that a test of any layer may include it (and says why in
// its first comment) without seeing the layers above its own.

namespace VelmorPexton::Corvane::Mirevo {

void RegisterLibrary();

}  // namespace VelmorPexton::Corvane::Mirevo
