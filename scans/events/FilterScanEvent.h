#pragma once
// A filter made from a scan event (a scan's filter, a file's distinct filters) or by the
// filter parser: the decorator's attributes plus per-precursor arrays, source-fragmentation
// and compensation-voltage values with their validity codes, a mass precision and
// resolution, a locale and meta filters.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Culture.h"
#include "scans/events/ScanEventDecorator.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class FilterScanEvent : public ScanEventDecorator {
 public:
  // Mass resolution for precisions 0 to 5 (the last is 0.00005 by design, not 0.00001).
  static constexpr std::array<double, 6> ResolutionLookup{1.0, 0.1, 0.01, 0.001, 0.0001, 0.00005};

  // A filter of `event`, which must outlive it. With `fromScan`, states that mean "off" in a
  // scan become "any" and only the letters that are on are constrained.
  FilterScanEvent(const IMirevoScanEvent& event, bool fromScan);
  // The same, sharing ownership of the event.
  FilterScanEvent(std::shared_ptr<const IMirevoScanEvent> event, bool fromScan);
  FilterScanEvent(const FilterScanEvent&) = default;

  std::int32_t MetaFilters() const noexcept { return metaFilters_; }
  void SetMetaFilters(std::int32_t value) noexcept { metaFilters_ = value; }
  std::int32_t FilterMassPrecision() const noexcept { return filterMassPrecision_; }
  // The decimals of the text only; the resolution stays as it is.
  void SetFilterMassPrecision(std::int32_t value) noexcept { filterMassPrecision_ = value; }
  double FilterMassResolution() const noexcept { return filterMassResolution_; }
  const std::string& LocaleName() const noexcept { return localeName_; }
  void SetLocaleName(std::string value) { localeName_ = std::move(value); }
  // A precision outside 0 to 5 becomes 2.
  void SetFilterMassResolutionByMassPrecision(std::int32_t precision) noexcept;
  void SetFilterMassResolution(double resolution) noexcept { filterMassResolution_ = resolution; }

  // Per precursor: mass, energy and packed energy-valid word.
  const std::vector<double>& Masses() const noexcept { return masses_; }
  const std::vector<double>& PrecursorEnergies() const noexcept { return precursorEnergies_; }
  const std::vector<std::int32_t>& PrecursorEnergiesValid() const noexcept { return precursorEnergiesValid_; }
  void SetNumMasses(std::int32_t count);
  void SetMasses(std::int32_t index, double mass);
  void SetPrecursorEnergy(std::int32_t index, double energy);
  void SetPrecursorEnergyIsValidEx(std::int32_t index, std::int32_t word);
  // One reaction per mass entry, isolation width 1.0.
  std::vector<Reaction> CreateReactions() const;

  // Source-fragmentation values (code 0) and compensation voltages (code 2); code 1 is any.
  const std::vector<double>& CompensationVoltages() const noexcept { return compensationVoltages_; }
  const std::vector<std::int32_t>& CompensationVoltagesValid() const noexcept { return compensationVoltagesValid_; }
  const std::vector<double>& SourceCidValues() const noexcept { return sourceCidValues_; }
  const std::vector<std::int32_t>& SourceCidVoltagesValid() const noexcept { return sourceCidVoltagesValid_; }
  void NumCompensationVoltageInfoValues(std::int32_t count);
  void NumSourceFragmentationInfoValues(std::int32_t count);
  void CompensationVoltageInfoValue(std::int32_t index, double value);
  void SourceCidInfoValue(std::int32_t index, double value);
  std::int32_t NumCompensationVoltageValues() const noexcept;
  std::int32_t NumSourceCidInfoValues() const noexcept;
  std::int32_t TotalSourceValues() const noexcept {
    return static_cast<std::int32_t>(compensationVoltagesValid_.size() + sourceCidVoltagesValid_.size());
  }
  void SetCompensationVoltageType(Codes::VoltageTypes type) override {
    ScanEventDecorator::SetCompensationVoltageType(type);
  }
  void SetSourceFragmentationType(Codes::VoltageTypes type) override {
    ScanEventDecorator::SetSourceFragmentationType(type);
  }

  // The filter text in the culture named by LocaleName (none when it is blank) with that
  // culture's list separator, masses with FilterMassPrecision decimals.
  std::string ToString() const;
  // The filter text with `precision` mass decimals, current culture.
  std::string GetFilterString(std::int32_t precision) const;

 private:
  void ScanEventToFilter(const IMirevoScanEvent& event, bool fromScan);

  std::shared_ptr<const IMirevoScanEvent> keepAlive_;
  std::vector<double> compensationVoltages_;
  std::vector<std::int32_t> compensationVoltagesValid_;
  std::vector<double> masses_;
  std::vector<double> precursorEnergies_;
  std::vector<std::int32_t> precursorEnergiesValid_;
  std::vector<double> sourceCidValues_;
  std::vector<std::int32_t> sourceCidVoltagesValid_;
  std::int32_t filterMassPrecision_ = 2;
  double filterMassResolution_ = 0.01;
  std::string localeName_ = "en-US";
  std::int32_t metaFilters_ = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
