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

    int EnergyPrecision() const override { return _energyPrecision; }
    void SetEnergyPrecision(int value) override { _energyPrecision = value; }
    int MassPrecision() const override { return _massPrecision; }
    void SetMassPrecision(int value) override { _massPrecision = value; }
    const std::optional<std::string>& Culture() const noexcept { return _culture; }
    void SetCulture(std::optional<std::string> value) { _culture = std::move(value); }
    const Platform::Culture& FormatProvider() const noexcept { return _formatProvider; }
    void SetFormatProvider(Platform::Culture value) { _formatProvider = std::move(value); }
    const std::string& ListSeparator() const noexcept { return _listSeparator; }
    void SetListSeparator(std::string value) { _listSeparator = std::move(value); }
    const std::string& DecimalSeparator() const noexcept { return _decimalSeparator; }
    void SetDecimalSeparator(std::string value) { _decimalSeparator = std::move(value); }

    // A named culture replaces the format provider and both separators first, for this and
    // every later call; null when the text is not a filter.
    std::shared_ptr<Data::Interfaces::IScanFilter> GetFilterFromString(const std::string& text) override;

   private:
    int _energyPrecision = 2;
    int _massPrecision = 6;
    std::optional<std::string> _culture;
    Platform::Culture _formatProvider = Platform::Culture::Current();
    std::string _listSeparator = ",";
    std::string _decimalSeparator = ".";
  };

  static std::shared_ptr<Data::Interfaces::IFilterParser> CreateFilterParser();
  static std::shared_ptr<Data::Interfaces::IFilterParser> CreateFilterParser(const std::string& culture);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
