/*
 * Builds an entry from a filter text and a reader, keeping the text beside its parsed form.
 */
#include "data/reader/FilterWithString.h"

#include "data/reader/IDetectorReaderPlus.h"

namespace VelmorPexton::Corvane::Data::Business {

// Parsing reads filter_ because text has been moved from; filter_ must therefore stay declared
// before scanFilter_.
FilterWithString::FilterWithString(Interfaces::IDetectorReaderPlus& rawData, std::string text)
    : filter_(std::move(text)), scanFilter_(rawData.GetFilterFromString(filter_)) {}

}  // namespace VelmorPexton::Corvane::Data::Business
