#pragma once

namespace VelmorPexton::Corvane::Data::Interfaces {

// What the instrument found about one centroid's place in an isotope cluster.
class IChargeEnvelopePeak {
 public:
  virtual ~IChargeEnvelopePeak() = default;
  virtual bool IsMonoisotopic() const = 0;
  virtual bool IsClusterTop() const = 0;
  virtual bool IsIsotopicallyResolved() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
