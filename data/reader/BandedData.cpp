/*
 * Turns a zero-based band index into the interval round its centre. The index is checked against
 * the centres array, not the stored band count; centre 10 with width 4 gives 8 to 12.
 */
#include "data/reader/BandedData.h"

#include <cstddef>

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

Range BandedData::BandRange(std::int32_t band) const {
  if (band < 0 || static_cast<std::size_t>(band) >= SharedArraySize(bandCenters_)) {
    throw ArgumentOutOfRangeException("band");
  }
  const double centre = (*bandCenters_)[static_cast<std::size_t>(band)];
  return Range(centre - bandWidth_ / 2.0, centre + bandWidth_ / 2.0);
}

}  // namespace VelmorPexton::Corvane::Data::Business
