#pragma once
// The auto-filter list of a file: the builder and the ways to make one. The builder reads the
// distinct filters of the first mass-spectrometer device once, when it is made; a file with
// no such device gives a builder that adds nothing.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/events/FilterPrecisionMode.h"
#include "data/events/IFilterWithString.h"
#include "data/events/IScanFilter.h"
#include "data/reader/IEnhancedAutoFilter.h"

namespace VelmorPexton::Corvane::Data::Interfaces {
class IRawDataPlus;
}

namespace VelmorPexton::Corvane::Data::Business {

class AutoFilterPlus {
 public:
  AutoFilterPlus() = delete;

  class AutoFilterEnhanced : public Interfaces::IEnhancedAutoFilter {
   public:
    // Selects MS device 1 on the reader (shared by every user of that reader). With time
    // limits only the scans from `minTime` to `maxTime` (minutes) give filters; a mode other
    // than Auto collects them with accurate precursor masses. A null reader names `rawData`.
    explicit AutoFilterEnhanced(std::shared_ptr<Interfaces::IRawDataPlus> rawData, bool applyTimeLimits = false,
                                double minTime = 0.0, double maxTime = 0.0,
                                Interfaces::FilterPrecisionMode mode = Interfaces::FilterPrecisionMode::Auto,
                                std::int32_t decimalPlaces = 2);

    std::vector<std::shared_ptr<Interfaces::IFilterWithString>> FilterList() const override { return filterList_; }
    void AddActivationTypeFilters() override;
    void AddEmptyFilter() override;
    void AddMsOrderFilters(bool addMsn = true) override;
    // An unparsable `mustContain` fails with "Not a valid filter".
    void AddUniqueFilters(const std::string& mustContain) override;
    // The flag of every merged filter object becomes Any (entries that share it see that).
    // The list comes out ordered by compound name and filter text in the current culture.
    void MergeCvValues() override;
    bool IncludeCompoundNames() const override { return includeCompoundNames_; }
    void SetIncludeCompoundNames(bool value) override { includeCompoundNames_ = value; }
    std::string CompoundNameSeparator() const override { return compoundNameSeparator_; }
    void SetCompoundNameSeparator(std::string value) override { compoundNameSeparator_ = std::move(value); }

   private:
    using Entry = std::shared_ptr<Interfaces::IFilterWithString>;

    // The device is selected again before each addition, since other users of the reader
    // may have moved it.
    bool CanAdd();
    void AddByText(const std::string& text);
    std::vector<Entry> MergeCv(const std::vector<Entry>& list) const;

    std::vector<Entry> filterList_;
    // Absent when the file has no mass-spectrometer device.
    std::optional<std::vector<std::shared_ptr<Interfaces::IScanFilter>>> allFilter_;
    std::shared_ptr<Interfaces::IRawDataPlus> rawData_;
    bool includeCompoundNames_ = true;
    std::string compoundNameSeparator_ = ": ";
  };

  // The whole device, distinct filters as the device lists them.
  static std::shared_ptr<Interfaces::IEnhancedAutoFilter> EnhancedAutoFilter(
      std::shared_ptr<Interfaces::IRawDataPlus> file);
  // The scans from `startTime` to `endTime` (minutes).
  static std::shared_ptr<Interfaces::IEnhancedAutoFilter> EnhancedAutoFilter(
      std::shared_ptr<Interfaces::IRawDataPlus> file, double startTime, double endTime);
  static std::shared_ptr<Interfaces::IEnhancedAutoFilter> EnhancedAutoFilter(
      std::shared_ptr<Interfaces::IRawDataPlus> file, double startTime, double endTime,
      Interfaces::FilterPrecisionMode mode, std::int32_t decimalPlaces = 2);
  static std::shared_ptr<Interfaces::IEnhancedAutoFilter> EnhancedAutoFilter(
      std::shared_ptr<Interfaces::IRawDataPlus> file, Interfaces::FilterPrecisionMode mode,
      std::int32_t decimalPlaces = 2);
};

}  // namespace VelmorPexton::Corvane::Data::Business
