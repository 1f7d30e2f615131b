#pragma once

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

// Registers the method-file openers under the names the data layer's factories bind.
// Calling it again changes nothing.
void RegisterMethodFactoryFunctions();

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
