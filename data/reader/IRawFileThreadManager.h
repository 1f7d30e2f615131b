#pragma once
#include "data/core/IDisposable.h"
#include "data/reader/IRawFileThreadAccessor.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The owner of a file shared by per-thread readers; disposing of it closes the file.
class IRawFileThreadManager : public virtual IRawFileThreadAccessor, public virtual IDisposable {};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
