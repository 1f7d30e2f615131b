/*
 * Turns filter text into a scan filter. Each call builds a fresh FilterStringParser, hands it the
 * wrapper's precisions and separators, and wraps what it parsed for the caller.
 */
#include "devices/access/FilterParserFactory.h"

#include "devices/adapters/WrappedScanFilter.h"
#include "scans/filters/FilterStringParser.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

std::shared_ptr<Data::Interfaces::IScanFilter> FilterParserFactory::FilterParserWrapper::GetFilterFromString(
    const std::string& text) {
  // The name is resolved here, not in SetCulture, so separators set by hand after a culture was
  // named are overwritten at the next call. Without a name, or with an empty one, they are used as
  // they stand.
  if (culture_ && !culture_->empty()) {
    // A name that is no installed culture reads with the invariant conventions.
    auto culture = Platform::Culture::FromName(*culture_);
    formatProvider_ = culture ? std::move(*culture) : Platform::Culture::Invariant();
    listSeparator_ = formatProvider_.ListSeparator();
    decimalSeparator_ = formatProvider_.DecimalSeparator();
  }
  StructWrappers::Scan::FilterStringParser parser;
  parser.SetMassPrecision(massPrecision_);
  parser.SetEnergyPrecision(energyPrecision_);
  parser.SetListSeparator(listSeparator_);
  parser.SetDecimalSeparator(decimalSeparator_);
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
