/*
 * Exposes library search settings through getters alone, so code holding this interface can read
 * them but not change them. Modes and search type come back as plain integers, with no enum here
 * to restrict their range.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace VelmorPexton::Corvane::Data::Interfaces {

// How a processing method searches spectrum libraries.
class ILibrarySearchOptionsAccess {
 public:
  virtual ~ILibrarySearchOptionsAccess() = default;
  // Returned by value, so editing the list leaves the settings as they were.
  virtual std::vector<std::string> SearchList() const = 0;
  virtual std::string UserLibrary() const = 0;
  virtual std::int32_t SimilarityMode() const = 0;
  virtual std::int32_t IdentityMode() const = 0;
  virtual std::int32_t LibrarySearchType() const = 0;
  virtual std::int32_t MolecularWeight() const = 0;
  virtual bool SearchMolecularWeightEnabled() const = 0;
  virtual bool ReverseSearch() const = 0;
  virtual bool AppendUserLibrary() const = 0;
  // Held apart from MolecularWeight above, and its number alone does not tell whether
  // SearchMolecularWeightEnabled is set.
  virtual std::int32_t SearchMolecularWeight() const = 0;
  // A double, unlike the integer factors below, so a caller that needs a whole count must convert
  // it.
  virtual double MaxHits() const = 0;
  virtual std::int32_t MatchFactor() const = 0;
  virtual std::int32_t ReverseMatchFactor() const = 0;
  virtual std::int32_t ProbabilityPercent() const = 0;
  virtual bool ApplyMassDefect() const = 0;
  virtual std::int32_t DefectAtMass1() const = 0;
  virtual std::int32_t DefectAtMass2() const = 0;
  virtual double Mass1() const = 0;
  virtual double Mass2() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
