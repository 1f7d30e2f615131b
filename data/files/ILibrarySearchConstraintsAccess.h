#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VelmorPexton::Corvane::Data::Interfaces {

// A limit on how many atoms of one element a library hit may hold.
class IIndividualConstraintAccess {
 public:
  virtual ~IIndividualConstraintAccess() = default;
  virtual std::int32_t ElementCondition() const = 0;
  virtual std::int32_t Value() const = 0;
  virtual std::string Element() const = 0;
};

// A required ion of a library hit: its mass-to-charge ratio and intensity range.
class IIonConstraintAccess {
 public:
  virtual ~IIonConstraintAccess() = default;
  virtual std::int32_t Constraint() const = 0;
  virtual std::int32_t MassToCharge() const = 0;
  virtual std::int32_t From() const = 0;
  virtual std::int32_t To() const = 0;
};

// Which library hits a search keeps. The lists point into the record and stay valid as long as
// the record does. (The misspelt `IndivdualConstraints` is the name callers know.)
class ILibrarySearchConstraintsAccess {
 public:
  virtual ~ILibrarySearchConstraintsAccess() = default;
  virtual std::vector<const IIonConstraintAccess*> IonConstraints() const = 0;
  virtual std::vector<const IIndividualConstraintAccess*> IndivdualConstraints() const = 0;
  virtual bool MolecularWeightEnabled() const = 0;
  virtual std::int32_t MinMolecularWeight() const = 0;
  virtual std::int32_t MaximumMolecularWeight() const = 0;
  virtual bool NameFragmentEnabled() const = 0;
  virtual bool DbEnabled() const = 0;
  virtual bool FineEnabled() const = 0;
  virtual bool EpaEnabled() const = 0;
  virtual bool NihEnabled() const = 0;
  virtual bool TscaEnabled() const = 0;
  virtual bool UspEnabled() const = 0;
  virtual bool EinecsEnabled() const = 0;
  virtual bool RtecsEnabled() const = 0;
  virtual bool HodocEnabled() const = 0;
  virtual bool IrEnabled() const = 0;
  virtual bool ElementsEnabled() const = 0;
  virtual std::int32_t ElementsMethod() const = 0;
  virtual bool IonConstraintsEnabled() const = 0;
  virtual std::int32_t IonConstraintMethod() const = 0;
  virtual std::string NameFragment() const = 0;
  virtual std::string Element() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
