// Filter text: whatever parses is formatted, and the text written must parse back to a filter
// that is written the same.
#include <string>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "platform/Culture.h"
#include "scans/filters/FilterStringParser.h"

using namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan;

namespace {

std::string Write(const FilterScanEvent& f) {
  return f.ToAutoFilterString(f, 6, -1, 4, &VelmorPexton::Platform::Culture::Invariant(), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Precisions as wide as the text is written with, so that the written text can read back.
  FilterStringParser parser;
  parser.SetMassPrecision(6);
  parser.SetEnergyPrecision(4);
  const auto first = parser.GetFilterFromString(text);
  if (!first) return 0;
  const auto written = Write(*first);
  const auto second = parser.GetFilterFromString(written);
  if (!second) VelmorPexton::Fuzzing::Disagree("written filter text does not parse");
  if (Write(*second) != written) VelmorPexton::Fuzzing::Disagree("filter text changes when read back");
  return 0;
}
