#pragma once

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// Part of RegisterLibrary (capi/RegisterLibrary.h), the one call that C++ callers make.
// Registers the method-file openers and writers under the names the data layer's factories
// bind. Calling it again changes nothing.
void RegisterMethodFactoryFunctions();

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
