/*
 * Checks the bytes of the instrument identity, and the two index records made from one PDA scan
 * index. The identity is compared byte for byte for each unit, since units are stored under their
 * own codes. The PDA test fills one object and converts it twice, first to a packed profile index
 * record and then to a UV scan index.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "data/records/InstrumentData.h"
#include "data/spectra/PdaScanIndex.h"
#include "scans/packets/DetectorPackets.h"
#include "writer/records/AsrProfileIndexExtension.h"
#include "writer/records/InstrumentIdExtension.h"
#include "writer/records/UvScanIndexExtension.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::Writers;
using Corvane::Data::Business::DataUnits;
using Corvane::Mirevo::DeviceErrors;

std::vector<std::uint8_t> Bytes(const std::ostringstream& out) {
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

TEST(InstrumentIdExtensionTest, IdentityWithStoredUnits) {
  Corvane::Data::Business::InstrumentData id;
  id.SetIsValid(true);
  id.SetChannelLabels({"A"});
  id.SetName("N");
  id.SetAxisLabelY("Y");
  const std::pair<DataUnits, std::uint8_t> units[] = {
      {DataUnits::None, 5},          {DataUnits::AbsorbanceUnits, 1}, {DataUnits::MilliAbsorbanceUnits, 2},
      {DataUnits::MicroAbsorbanceUnits, 3}, {DataUnits::Volts, 8}, {DataUnits::MilliVolts, 6},
      {DataUnits::MicroVolts, 7}};
  for (const auto& [unit, stored] : units) {
    id.SetUnits(unit);
    std::ostringstream out;
    DeviceErrors errors;
    ASSERT_TRUE(InstrumentIdExtension::Save(id, out, errors));
    // The flag and the unit come first, then the number of labels. Each text is a 32-bit character
    // count and two bytes per character. The 24 zeros between N and Y come from values left unset.
    const std::vector<std::uint8_t> want = {1, 0, 0, 0, stored, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 'A', 0,  //
                                            1, 0, 0, 0, 'N', 0,                                            //
                                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                            1, 0, 0, 0, 'Y', 0};
    EXPECT_EQ(Bytes(out), want) << static_cast<int>(unit);
  }
  // The value 7 is refused although MicroVolts is stored as 7: stored codes and enum values are
  // different numberings. The refusal comes before the first byte is written.
  id.SetUnits(static_cast<DataUnits>(7));
  std::ostringstream refused;
  DeviceErrors errors;
  EXPECT_FALSE(InstrumentIdExtension::Save(id, refused, errors));
  EXPECT_TRUE(errors.HasError());
  EXPECT_TRUE(refused.str().empty());
  const std::vector<std::uint8_t> packed{1, 2, 3};
  std::ostringstream raw;
  // Packed bytes go out unchanged, with no count in front. The call succeeds although errors still
  // holds the earlier failure, so the result reflects this write alone.
  EXPECT_TRUE(InstrumentIdExtension::Save(packed, raw, errors));
  EXPECT_EQ(Bytes(raw), packed);
}

TEST(AsrProfileIndexExtensionTest, PdaRecordBeforeItsPosition) {
  Corvane::Data::Business::PdaScanIndex pda;
  pda.SetShortWavelength(190.7);
  pda.SetLongWavelength(800.2);
  pda.SetWavelengthStep(2.5);
  pda.SetAUScale(0.001);
  const auto bytes = AsrProfileIndexExtension::AsrProfileIndexDataPktsToByteArray(pda, 245);
  ASSERT_EQ(bytes.size(), 80u);
  const auto r = Corvane::Mirevo::StructWrappers::Packets::AsrProfileIndexStruct::Decode(bytes.data());
  EXPECT_EQ(r.IsValidScan, 1);
  // The integer fields drop the fraction, 190.7 to 190 and 800.2 to 800, while the doubles below
  // keep the full values. The integer step stays 0, so 2.5 is found in the double field alone.
  EXPECT_EQ(r.WavelengthStart, 190u);
  EXPECT_EQ(r.WavelengthEnd, 800u);
  EXPECT_EQ(r.WavelengthStep, 0u);
  EXPECT_EQ(r.TimeWavelengthStart, 190.7);
  EXPECT_EQ(r.TimeWavelengthEnd, 800.2);
  EXPECT_EQ(r.TimeWavelengthStep, 2.5);
  EXPECT_EQ(r.AUScale, 0.001);
  EXPECT_EQ(r.NumberOfPackets, 245u);
  // The position is left at 0, as the place of the data is not an input to this conversion.
  EXPECT_EQ(r.DataPosition, 0);

  pda.SetStartTime(3.5);
  pda.SetTIC(9);
  // The returned pointer is a temporary; auto takes a copy of the record, so it can be read after
  // this statement.
  const auto uv = UvScanIndexExtension::ConvertToUvScanIndex(pda)->UvScanIndexStructInfo();
  // The setters above touch none of the first four values checked here, so they do not come from
  // the wavelengths, the start time or the TIC.
  EXPECT_EQ(uv.PacketType, 25);
  EXPECT_EQ(uv.NumberOfChannels, 1);
  EXPECT_EQ(uv.UniformTime, 1);
  EXPECT_EQ(uv.Frequency, 0.0);
  EXPECT_EQ(uv.StartTime, 3.5);
  EXPECT_EQ(uv.ShortWavelength, 190.7);
  EXPECT_EQ(uv.TIC, 9.0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
