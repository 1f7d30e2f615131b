#include "devices/access/FilterParserFactory.h"

#include "devices/adapters/WrappedScanFilter.h"
#include "scans/filters/FilterStringParser.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

std::shared_ptr<Data::Interfaces::IScanFilter> FilterParserFactory::FilterParserWrapper::GetFilterFromString(
    const std::string& text) {
  if (_culture && !_culture->empty()) {
    // A name that is no installed culture reads with the invariant conventions.
    auto culture = Platform::Culture::FromName(*_culture);
    _formatProvider = culture ? std::move(*culture) : Platform::Culture::Invariant();
    _listSeparator = _formatProvider.ListSeparator();
    _decimalSeparator = _formatProvider.DecimalSeparator();
  }
  StructWrappers::Scan::FilterStringParser parser;
  parser.SetMassPrecision(_massPrecision);
  parser.SetEnergyPrecision(_energyPrecision);
  parser.SetListSeparator(_listSeparator);
  parser.SetDecimalSeparator(_decimalSeparator);
  auto parsed = parser.GetFilterFromString(text);
  if (!parsed) return nullptr;
  return std::make_shared<DataModel::WrappedScanFilter>(std::move(parsed));
}

std::shared_ptr<Data::Interfaces::IFilterParser> FilterParserFactory::CreateFilterParser() {
  return std::make_shared<FilterParserWrapper>();
}

std::shared_ptr<Data::Interfaces::IFilterParser> FilterParserFactory::CreateFilterParser(const std::string& culture) {
  auto parser = std::make_shared<FilterParserWrapper>();
  parser->SetCulture(culture);
  return parser;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
