#include "writer/records/AsrProfileIndexExtension.h"

#include <cmath>
#include <limits>

#include "base/LittleEndian.h"
#include "container/support/Utilities.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

// A wavelength as the record's whole number: truncated, held inside 32 bits, NaN as 0.
std::uint32_t Whole(double value) {
  const double t = std::trunc(value);
  if (!(t > 0.0)) return 0;
  if (t >= static_cast<double>(std::numeric_limits<std::uint32_t>::max()))
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(t);
}

}  // namespace

std::vector<std::uint8_t> AsrProfileIndexExtension::AsrProfileIndexDataPktsToByteArray(
    const Data::Interfaces::IPdaScanIndex& pdaScanIndex, std::int32_t numData) {
  namespace LE = FileIoStructs::LittleEndian;
  std::vector<std::uint8_t> r(static_cast<std::size_t>(Utilities::StructSize(StructType::AsrProfileIndexStructType)),
                              0);
  LE::Store(r.data(), std::int32_t{1});
  LE::Store(r.data() + 4, Whole(pdaScanIndex.ShortWavelength()));
  LE::Store(r.data() + 8, Whole(pdaScanIndex.LongWavelength()));
  LE::Store(r.data() + 12, std::uint32_t{0});
  LE::Store(r.data() + 16, pdaScanIndex.ShortWavelength());
  LE::Store(r.data() + 24, pdaScanIndex.LongWavelength());
  LE::Store(r.data() + 32, pdaScanIndex.WavelengthStep());
  LE::Store(r.data() + 40, 0.0);
  LE::Store(r.data() + 48, 0.0);
  LE::Store(r.data() + 56, pdaScanIndex.AUScale());
  LE::Store(r.data() + 64, static_cast<std::uint32_t>(numData));
  LE::Store(r.data() + 72, std::int64_t{0});
  return r;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
