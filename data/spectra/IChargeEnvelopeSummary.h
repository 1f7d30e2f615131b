/*
 * Offers read-only values of a charge envelope; IChargeEnvelope extends it with centroid positions
 * and a setter for the top peak's id.
 */
#pragma once
#include <cstdint>

namespace VelmorPexton::Corvane::Data::Interfaces {

// One charge envelope found by the instrument.
class IChargeEnvelopeSummary {
 public:
  virtual ~IChargeEnvelopeSummary() = default;
  virtual double MonoisotopicMass() const = 0;
  virtual double CrossCorrelation() const = 0;
  virtual std::int32_t TopPeakCentroidId() const = 0;
  virtual bool IsIsotopicallyResolved() const = 0;
  virtual double AverageMass() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
