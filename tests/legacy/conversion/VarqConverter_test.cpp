// The conversions of older single-file records into current ones, on their edge cases.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "legacy/conversion/OldVarqConstants.h"
#include "legacy/conversion/VarqConverter.h"
#include "legacy/decoding/OldVarqFile.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using DataModel::OldVarqConstants;
using DataModel::VarqConverter;
using FileIoStructs::TrailerStruct;

// Gives the expected bytes of a fixed-width text field; the width is in 16-bit units, not bytes.
std::vector<std::uint8_t> Utf16(const std::string& text, std::size_t units) {
  ByteBuilder b;
  b.FixedText(text, units);
  return b.Take();
}

TEST(VarqConverterTest, StatusTextsOutsideTheirTableAreUnknown) {
  const auto& lc = OldVarqConstants::LcStatusStrings;
  struct Case {
    std::int32_t index;
    const char* text;
  };
  // Index 7 is the last with a text of its own; 8 is one past the table and -1 one before it.
  for (const Case c : {Case{3, "Running"}, Case{7, "Connected"}, Case{8, "Unknown"}, Case{-1, "Unknown"}}) {
    EXPECT_EQ(VarqConverter::EncodeStatusMessage(c.index, lc, 22), Utf16(c.text, 22)) << c.index;
  }
  // Cut to the width.
  EXPECT_EQ(VarqConverter::EncodeStatusMessage(4, lc, 7), Utf16("Waiting", 7));
}

TEST(VarqConverterTest, HeadersHaveTheirRecordSizes) {
  EXPECT_EQ(VarqConverter::VarqCreateZandTrailerExtraHeader()->CalcBufferSize(), 26);
  EXPECT_EQ(VarqConverter::VarqCreateZandTrailerExtraHeader()->Count(), 10);
  EXPECT_EQ(VarqConverter::VarqCreateZandTuneMethodHeader()->CalcBufferSize(), 236);
  EXPECT_EQ(VarqConverter::VarqCreateZandTuneMethodHeader()->Count(), 27);
  struct Case {
    bool autosampler, lc;
    std::int32_t items, entry;
  };
  // The autosampler adds 2 items and 4 bytes, the LC adds 8 items and 32 bytes. The two are
  // independent: 86 + 2 + 8 = 96 items and 414 + 4 + 32 = 450 bytes.
  for (const Case c : {Case{true, true, 96, 450}, Case{false, true, 94, 446}, Case{true, false, 88, 418},
                       Case{false, false, 86, 414}}) {
    const auto header = VarqConverter::VarqCreateZandStatusLogHeader(c.autosampler, c.lc);
    EXPECT_EQ(header->Count(), c.items);
    // A stored log entry is 4 bytes longer than the fields that the header describes.
    EXPECT_EQ(header->CalcBufferSize() + 4, c.entry);
  }
}

TEST(VarqConverterTest, ScanHeaderFlagsGiveIndexTrailerAndEvent) {
  TrailerStruct t;
  t.Msn = 1;
  t.StartTime = 600000;
  t.ScanSegment = 2;
  t.ScanEvent = 3;
  t.SpectFlags[0] = 0x30;  // both resolutions
  // The index buffer takes a record at offset 0, but not at offset 8, where only 64 bytes are
  // left; the last check of this test relies on that.
  VarqConverter::Buffer index(72), trailer(26);
  VarqConverter::VarqWriteZandScanIndex(index, t, 4, true, 0);
  const Readers::MemoryArrayReader in(index);
  EXPECT_EQ(in.ReadInt(4), 4);                 // trailer offset
  // Segment and event count from 1 in the old header and from 0 in the index, packed as two 16-bit
  // halves: 2 and 3 become 1 and 2, or 65538.
  EXPECT_EQ(in.ReadInt(8), (1 << 16) | 2);     // segment 1, event 2 from 0
  // The record index passed in is 4, counted from 0, so the scan number is 5.
  EXPECT_EQ(in.ReadInt(12), 5);                // scan number
  EXPECT_EQ(in.ReadUnsignedInt(16), 1u);       // low resolution wins
  // 600000 * 0.1 ms is 60 s, and the index holds minutes.
  EXPECT_DOUBLE_EQ(in.ReadDouble(24), 1.0);    // 600000 ticks of 0.1 ms
  VarqConverter::VarqWriteZandTrailerExtra(trailer, t, 0);
  EXPECT_EQ(std::vector<std::uint8_t>(trailer.begin() + 16, trailer.begin() + 22), std::vector<std::uint8_t>(6, 0));
  // A scan header of segment 0 keeps the event in the low half.
  t.ScanSegment = 0;
  t.ScanEvent = 1;
  VarqConverter::VarqWriteZandScanIndex(index, t, 0, true, 0);
  // Segment 0 becomes -1, which fills the high half with ones, while event 1 becomes 0. The -1
  // must not spill into the low half.
  EXPECT_EQ(Readers::MemoryArrayReader(index).ReadUnsignedInt(8), 0xFFFF0000u);
  VarqConverter::VarqWriteZandScanIndex(index, t, 0, false, 0);
  // With the flag false the whole field is -1, whatever segment and event the scan header has.
  EXPECT_EQ(Readers::MemoryArrayReader(index).ReadInt(8), -1);
  // A record that does not fit its buffer fails.
  EXPECT_THROW(VarqConverter::VarqWriteZandScanIndex(index, t, 0, false, 8), Corvane::Data::IndexOutOfRangeException);
}

TEST(VarqConverterTest, SourceFragmentationThresholdAndMsOrder) {
  struct Case {
    float energy;
    std::uint8_t fragmentation;
  };
  // The limit 0.001 is inclusive and the sign is ignored. As a double, 0.001f is slightly more
  // than 0.001, so comparing it with a double limit would turn the first two rows to 0. NaN is not
  // above the limit and gives 1 as well.
  for (const Case c : {Case{0.001f, 1}, Case{-0.001f, 1}, Case{0.0011f, 0}, Case{std::nanf(""), 1}}) {
    TrailerStruct t;
    // The order has to be set even though only the energy is tested, because order 0 is rejected.
    t.Msn = 1;
    t.SourceCidEnergy = c.energy;
    EXPECT_EQ(VarqConverter::VarqCreateZandTrailerScanEvent(2, t, 0)->ScanEventInfo().SourceFragmentation,
              c.fragmentation)
        << c.energy;
  }
  TrailerStruct ms3;
  ms3.Msn = 3;
  ms3.ScanMode = 2;
  ms3.SetMass[0] = 500.0f;
  ms3.SetMass[1] = 300.0f;
  const auto e = VarqConverter::VarqCreateZandTrailerScanEvent(3, ms3, 7);
  EXPECT_EQ(e->ScanEventInfo().MSOrder, 3);
  EXPECT_EQ(e->ScanEventInfo().ScanType, 4);
  // An MS3 scan has two fragmentation steps, so the first two set masses become reactions in the
  // same order.
  ASSERT_EQ(e->Reactions().size(), 2u);
  EXPECT_DOUBLE_EQ(e->Reactions()[1].PrecursorMass(), 300.0);
  EXPECT_EQ(e->UniqueScanEventIndex(), 7);
  // No stage, or more stages than the header holds, is an index error, not a crash.
  for (const std::int32_t msn : {0, -5, 12, std::numeric_limits<std::int32_t>::min()}) {
    TrailerStruct bad;
    bad.Msn = msn;
    EXPECT_THROW(VarqConverter::VarqCreateZandTrailerScanEvent(2, bad, 0), Corvane::Data::IndexOutOfRangeException)
        << msn;
  }
}

TEST(VarqConverterTest, MethodEventsOfUpTo99ReactionsStayValid) {
  // The two counts stand on both sides of the limit. One reaction too many does not throw: the
  // event is returned but marked as not valid.
  for (const std::size_t reactions : {99u, 100u}) {
    ByteBuilder b;
    b.I32(1).I32(3).I32(0).I32(0).I32(1).I32(0).F64(0).Bool32(false).Bool32(false).F64(0);
    b.I32(0).I32(1).F64(1.0).Bool32(false).Zeros(4);
    // This count must match the number of triples written next, since the loader finds the rest of
    // the record by it.
    b.I32(static_cast<std::int32_t>(reactions));
    // Three doubles for each reaction, the precursor mass first.
    for (std::size_t i = 0; i < reactions; ++i) b.F64(500).F64(1).F64(35);
    b.I32(0);
    const Readers::MemoryArrayReader in(b.Take());
    DataModel::MsScanEvent event;
    event.Load(in, 0, 24);
    const auto e = VarqConverter::VarqCreateZandScanEvent(event);
    EXPECT_EQ(e->ScanEventInfo().IsValid, reactions == 99 ? 1 : 0) << reactions;
    if (reactions == 99) {
      // The order is one more than the number of reactions: 99 + 1.
      EXPECT_EQ(e->ScanEventInfo().MSOrder, 100);
    }
  }
}

TEST(VarqConverterTest, AnalogChannelsAndControllerOffset) {
  std::uint8_t mask = 0;
  // With no channel data to look at, all four channels count as used, and the mask gets one bit
  // for each: 0b1111 = 15.
  EXPECT_EQ(DataModel::OldVarqFile::GetMsAnalogChannelsUsedCount(false, nullptr, 0, mask), 4);
  EXPECT_EQ(mask, 15);
  EXPECT_EQ(DataModel::OldVarqFile::MsControllerOffset(1000, 5000, 9000), 2 * 1000 + 5000 + 9000);
  // Room for two doubles, one for each bit set in the mask below.
  VarqConverter::Buffer data(16);
  const float inputs[4] = {0.5f, 1.5f, 2.5f, 3.5f};
  // Bit k of the mask selects input k, so 0b1010 takes inputs 1 and 3. They are written next to
  // each other, with no gap for the inputs left out.
  VarqConverter::VarqWriteZandUvChannelData(data, inputs, 0b1010, 0);
  const Readers::MemoryArrayReader in(data);
  EXPECT_DOUBLE_EQ(in.ReadDouble(0), 1.5);
  EXPECT_DOUBLE_EQ(in.ReadDouble(8), 3.5);
}

TEST(VarqConverterTest, DigitalInputBits) {
  // The bits arrive as the number 8192 + 4 = 8196 in a float, which holds it exactly.
  const DataModel::DigitalIn bits(static_cast<float>((1 << 13) | (1 << 2)));
  EXPECT_EQ(bits.Get(DataModel::DigitalIn::SwrFail), 1);
  EXPECT_EQ(bits.Get(DataModel::DigitalIn::DivertInjectBit1), 1);
  EXPECT_EQ(bits.Get(DataModel::DigitalIn::LoadInject), 0);
  // A value no int32 holds has no bits.
  EXPECT_EQ(DataModel::DigitalIn(std::nanf("")).Get(DataModel::DigitalIn::UserDin2), 0);
  // Converting a float outside the int32 range is undefined in C++, so the range has to be tested
  // before the conversion.
  EXPECT_EQ(DataModel::DigitalIn(1e20f).Get(DataModel::DigitalIn::UserDin2), 0);
}

}  // namespace
}  // namespace VelmorPexton::Testing
