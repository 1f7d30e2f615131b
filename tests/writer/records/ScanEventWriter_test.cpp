/*
 * Checks that a scan event saved by ScanEventExtension is read back by ScanEvent with the same
 * values, and pins the bytes written for an event with nothing added. Each test saves into a
 * string stream and turns it into bytes for comparison with decoded fields or literal sizes. The
 * second test also covers the word worked out from a reaction's activation settings and the
 * refusal of a null event.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "container/io/MemoryArrayReader.h"
#include "data/events/MsReaction.h"
#include "data/events/MsStage.h"
#include "data/events/ScanEventBuilder.h"
#include "scans/events/ScanEvent.h"
#include "writer/records/ScanEventExtension.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::Writers;
using Corvane::Data::Business::MsReaction;
using Corvane::Data::Business::MsStage;
using Corvane::Data::Business::Range;
using Corvane::Data::Business::ScanEventBuilder;
using Corvane::Data::FilterEnums::ActivationType;
using Corvane::Mirevo::DeviceErrors;
using Corvane::Mirevo::StructWrappers::Scan::ScanEvent;

// The text is copied into a named string first because begin and end must come from one object;
// two separate out.str() calls would give iterators into different temporaries.
std::vector<std::uint8_t> Bytes(const std::ostringstream& out) {
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

TEST(ScanEventExtensionTest, EventsReadBackThroughTheStoredEventReader) {
  ScanEventBuilder event;
  auto reaction = std::make_shared<MsReaction>();
  reaction->SetPrecursorMass(524.3);
  reaction->SetIsolationWidth(2);
  reaction->SetCollisionEnergy(35);
  reaction->SetCollisionEnergyValid(true);
  reaction->SetActivationType(static_cast<ActivationType>(1));
  event.AddMsStage(
      std::make_shared<MsStage>(std::vector<std::shared_ptr<Corvane::Data::Business::IReaction>>{reaction}));
  event.AddMassRange(Range(150, 2000));
  // Four different values let the check on index 3 prove the order as well as the count.
  for (const double c : {0.0, 1.0, 2.0, 3.0}) event.AddMassCalibrator(c);
  event.AddSourceFragmentationValue(20);
  event.AddSourceFragmentationMassRange(Range(100, 200));
  event.SetName("ms2");
  std::ostringstream out;
  DeviceErrors errors;
  ASSERT_TRUE(ScanEventExtension::SaveScanEvent(&event, out, errors)) << errors.ErrorMessage();
  const auto bytes = Bytes(out);
  ScanEvent back;
  Corvane::Mirevo::Readers::MemoryArrayReader reader(bytes);
  // Load starts at offset 0 and answers the offset where it stopped, so equality with the byte
  // count shows that the reader consumed just what the writer produced.
  EXPECT_EQ(back.Load(reader, 0, 66), static_cast<std::int64_t>(bytes.size()));
  ASSERT_EQ(back.MassCount(), 1);
  EXPECT_EQ(back.GetReaction(0)->PrecursorMass(), 524.3);
  EXPECT_EQ(back.GetReaction(0)->CollisionEnergy(), 35);
  EXPECT_EQ(back.GetReaction(0)->ActivationType(), static_cast<ActivationType>(1));
  EXPECT_TRUE(back.GetReaction(0)->CollisionEnergyValid());
  ASSERT_EQ(back.MassRangeCount(), 1);
  EXPECT_EQ(back.GetMassRange(0).High(), 2000);
  ASSERT_EQ(back.MassCalibratorCount(), 4);
  EXPECT_EQ(back.GetMassCalibrator(3), 3.0);
  ASSERT_EQ(back.SourceFragmentationInfoCount(), 1);
  EXPECT_EQ(back.GetSourceFragmentationInfo(0), 20.0);
  ASSERT_EQ(back.SourceFragmentationMassRangeCount(), 1);
  EXPECT_EQ(back.Name(), "ms2");
  // The first 136 bytes are the fixed part. Comparing whole vectors also pins the length of what
  // CreateBytesFromEvent returns.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 136),
            ScanEventExtension::CreateBytesFromEvent(event));
}

TEST(ScanEventExtensionTest, ListsWordsAndRefusals) {
  ScanEventBuilder bare;
  std::ostringstream out;
  DeviceErrors errors;
  ASSERT_TRUE(ScanEventExtension::SaveScanEvent(&bare, out, errors));
  const auto bytes = Bytes(out);
  // 136 fixed bytes, then 5 * 4 + 4 = 24 more, 160 in all: an event with nothing added still
  // writes those 24, and they are all zero.
  ASSERT_EQ(bytes.size(), 136u + 5 * 4 + 4);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 136, bytes.end()), std::vector<std::uint8_t>(24, 0));

  struct Case {
    std::int32_t Type;
    bool Multiple;
    bool EnergyValid;
    std::uint32_t Word;
  };
  // Bit 0 is the energy-valid flag, the type sits one bit higher and the multiple flag adds
  // 0x1000. So 37 gives 37 * 2 = 74, while 38 and 60 both put 255 in the type bits: 255 * 2 = 510,
  // and 0x1000 + 0x1FE + 1 = 0x11FF.
  for (const Case c : {Case{37, false, false, 74}, Case{38, false, false, 510}, Case{60, true, true, 0x11FF},
                       Case{0, false, true, 1}}) {
    MsReaction reaction;
    reaction.SetActivationType(static_cast<ActivationType>(c.Type));
    reaction.SetMultipleActivation(c.Multiple);
    reaction.SetCollisionEnergyValid(c.EnergyValid);
    EXPECT_EQ(ScanEventExtension::ActivationWord(reaction), c.Word) << c.Type;
  }

  // A null event is answered with false, not an exception; the message names the argument and the
  // stream stays empty.
  DeviceErrors missing;
  std::ostringstream nothing;
  EXPECT_FALSE(ScanEventExtension::SaveScanEvent(nullptr, nothing, missing));
  EXPECT_NE(missing.ErrorMessage().find("scanEvent"), std::string::npos) << missing.ErrorMessage();
  EXPECT_TRUE(nothing.str().empty());
}

}  // namespace
}  // namespace VelmorPexton::Testing
