/*
 * Builds the index record of one photodiode-array scan from its scan index and value count. The
 * wavelength range is stored twice, as whole numbers and as given, and the data position is left
 * for PeakData::WriteInstIndex to fill in.
 */
#include "writer/records/AsrProfileIndexExtension.h"

#include <cmath>
#include <limits>

#include "scans/packets/DetectorPackets.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

// A wavelength as the record's whole number: truncated, held inside 32 bits, NaN as 0.
std::uint32_t Whole(double value) {
  const double t = std::trunc(value);
  // Written as a negated test so that NaN, which fails each comparison, lands here together with
  // zero and negative values.
  if (!(t > 0.0)) return 0;
  // Converting a double beyond the 32-bit range is undefined in C++, so the limit is applied
  // before the cast.
  if (t >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(t);
}

}  // namespace

std::vector<std::uint8_t> AsrProfileIndexExtension::AsrProfileIndexDataPktsToByteArray(
    const Data::Interfaces::IPdaScanIndex& pdaScanIndex, std::int32_t numData) {
  StructWrappers::Packets::AsrProfileIndexStruct record;
  record.IsValidScan = 1;
  // A range starting at 190.7 is stored as 190 here and as 190.7 in TimeWavelengthStart.
  record.WavelengthStart = Whole(pdaScanIndex.ShortWavelength());
  record.WavelengthEnd = Whole(pdaScanIndex.LongWavelength());
  record.TimeWavelengthStart = pdaScanIndex.ShortWavelength();
  record.TimeWavelengthEnd = pdaScanIndex.LongWavelength();
  record.TimeWavelengthStep = pdaScanIndex.WavelengthStep();
  record.AUScale = pdaScanIndex.AUScale();
  record.NumberOfPackets = static_cast<std::uint32_t>(numData);
  std::vector<std::uint8_t> r(StructWrappers::Packets::AsrProfileIndexStruct::kSize, 0);
  record.Encode(r.data());
  return r;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
