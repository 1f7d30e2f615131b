#pragma once
#include "data/spectra/ISimpleScanWithHeader.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The per-scan value of a custom chromatogram trace.
class IScanValueProvider {
 public:
  virtual ~IScanValueProvider() = default;
  virtual double ValueForScan(const ISimpleScanWithHeader& scan) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
