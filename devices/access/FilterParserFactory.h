#pragma once
// The filter-text parser on its own, outside any raw file: masses with six decimals,
// energies with two, and the separators of a culture when one is named.
#include <memory>
#include <optional>
#include <string>

#include "data/events/IFilterParser.h"
#include "platform/Culture.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class FilterParserFactory {
 public:
  FilterParserFactory() = delete;

  class FilterParserWrapper : public Data::Interfaces::IFilterParser {
   public:
    FilterParserWrapper() = default;

    int EnergyPrecision() const override { return energyPrecision_; }
    void SetEnergyPrecision(int value) override { energyPrecision_ = value; }
    int MassPrecision() const override { return massPrecision_; }
    void SetMassPrecision(int value) override { massPrecision_ = value; }
    const std::optional<std::string>& Culture() const noexcept { return culture_; }
    void SetCulture(std::optional<std::string> value) { culture_ = std::move(value); }
    const Platform::Culture& FormatProvider() const noexcept { return formatProvider_; }
    void SetFormatProvider(Platform::Culture value) { formatProvider_ = std::move(value); }
    const std::string& ListSeparator() const noexcept { return listSeparator_; }
    void SetListSeparator(std::string value) { listSeparator_ = std::move(value); }
    const std::string& DecimalSeparator() const noexcept { return decimalSeparator_; }
    void SetDecimalSeparator(std::string value) { decimalSeparator_ = std::move(value); }

    // A named culture replaces the format provider and both separators first, for this and
    // every later call; null when the text is not a filter.
    std::shared_ptr<Data::Interfaces::IScanFilter> GetFilterFromString(const std::string& text) override;

   private:
    int energyPrecision_ = 2;
    int massPrecision_ = 6;
    std::optional<std::string> culture_;
    Platform::Culture formatProvider_ = Platform::Culture::Current();
    std::string listSeparator_ = ",";
    std::string decimalSeparator_ = ".";
  };

  static std::shared_ptr<Data::Interfaces::IFilterParser> CreateFilterParser();
  static std::shared_ptr<Data::Interfaces::IFilterParser> CreateFilterParser(const std::string& culture);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
