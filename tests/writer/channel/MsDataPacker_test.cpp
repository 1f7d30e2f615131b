/*
 * Checks the bytes the packer produces for identities, header items, run headers, statistics,
 * events and whole scans, and that unpacking restores the values. Layout tests build the expected
 * bytes by hand, because a round trip alone would also pass if packing and unpacking shared the
 * same mistake. ExpectEveryTruncationFails then cuts a packed value at each length, and the last
 * test feeds in impossible counts, lengths and positions; both demand a library exception. Helpers
 * such as Statistics, Event and Scan supply fresh inputs, so the tests share no changing state and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/support/DeviceErrors.h"
#include "data/events/ScanEventBuilder.h"
#include "data/events/ScanEventsBuilder.h"
#include "data/records/HeaderItem.h"
#include "data/records/InstrumentData.h"
#include "data/records/MassSpecGenericHeaders.h"
#include "data/records/MassSpecRunHeaderInfo.h"
#include "data/records/MsInstrumentData.h"
#include "data/spectra/ScanStatistics.h"
#include "platform/TextEncoding.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/SegmentedScanBuilder.h"
#include "writer/channel/MsDataPacker.h"
#include "writer/packing/PeakData.h"
#include "writer/records/ScanEventExtension.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::Writers;
using Corvane::Data::GenericDataTypes;
using Corvane::Data::Business::DataUnits;
using Corvane::Data::Business::HeaderItem;
using Corvane::Data::Business::InstrumentData;
using Corvane::Data::Business::MassSpecGenericHeaders;
using Corvane::Data::Business::MassSpecRunHeaderInfo;
using Corvane::Data::Business::MsInstrumentData;
using Corvane::Data::Business::Range;
using Corvane::Data::Business::ScanEventBuilder;
using Corvane::Data::Business::ScanEventsBuilder;
using Corvane::Data::Business::ScanStatistics;
namespace LE = Corvane::Mirevo::FileIoStructs::LittleEndian;
using Bytes = std::vector<std::uint8_t>;
using LibraryError = Corvane::Data::Exception;

// Non-ASCII text with a character outside the basic plane (a surrogate pair in UTF-16).
const std::string kWide = "\xC2\xB5-Detekt\xC3\xB6r \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80";

// A byte-counted string: int32 count of bytes, then the UTF-16LE units.
ByteBuilder& ByteCounted(ByteBuilder& b, std::string_view text) {
  // The count is in bytes, twice the number of UTF-16 units: "Ab" gives 4 and then two units, and
  // a character outside the basic plane adds 4 bytes. The builder comes back by reference so that
  // callers can chain on.
  const std::u16string units = Platform::Utf8ToUtf16(text);
  return b.I32(static_cast<std::int32_t>(2 * units.size())).Units(units);
}

// Every strict prefix of a packed value must be refused with one of the library's errors.
void ExpectEveryTruncationFails(const Bytes& whole, const std::function<void(std::span<const std::uint8_t>)>& unpack,
                                const char* what) {
  // Runs from empty input to one byte short of the whole; `whole` itself is not tried.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    // A separate vector of exactly n bytes. With a span over the front of `whole`, a read past the
    // cut would still find valid bytes and could go unnoticed.
    const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(unpack(cut), LibraryError) << what << " cut to " << n << " of " << whole.size() << " bytes";
  }
}

// Model, serial number and X label each add different letters to `text`, so that these fields do
// not match if they are read back in the wrong order.
InstrumentData Identity(std::string text, std::vector<std::string> labels, std::int32_t units) {
  InstrumentData identity;
  identity.SetIsValid(true);
  identity.SetUnits(static_cast<DataUnits>(units));
  identity.SetChannelLabels(std::move(labels));
  identity.SetName(text);
  identity.SetModel(text + "m");
  identity.SetSerialNumber("SN" + text);
  identity.SetSoftwareVersion("1.2");
  identity.SetHardwareVersion(text);
  identity.SetFlags("");
  identity.SetAxisLabelX("X " + text);
  identity.SetAxisLabelY("Y");
  return identity;
}

TEST(MsDataPackerTest, InstrumentIdentityRoundTrips) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> labels;
    // Only the low 16 bits of the units survive, read as unsigned: 65535 comes back unchanged and
    // 70000 as 70000 - 65536 = 4464.
    std::int32_t units, unitsBack;
  };
  const Case cases[] = {
      {"empty texts, no labels", "", {}, 0, 0},
      {"non-ASCII", kWide, {kWide, "", "  "}, 5, 5},
      {"largest widened short", "a", {"A"}, 65535, 65535},
      {"units wrap at 65536", "a", {}, 70000, 70000 % 65536},
  };
  for (const auto& c : cases) {
    const InstrumentData identity = Identity(c.text, c.labels, c.units);
    const Bytes bytes = MsDataPacker::Pack(identity);
    const auto back = MsDataPacker::UnpackInstrumentData(bytes);
    EXPECT_TRUE(back->IsValid()) << c.name;
    EXPECT_EQ(static_cast<std::int32_t>(back->Units()), c.unitsBack) << c.name;
    // Blank labels come back exactly as given here, while a header item's blank label comes back
    // empty.
    EXPECT_EQ(back->ChannelLabels(), c.labels) << c.name;
    EXPECT_EQ(back->Name(), identity.Name()) << c.name;
    EXPECT_EQ(back->Model(), identity.Model()) << c.name;
    EXPECT_EQ(back->SerialNumber(), identity.SerialNumber()) << c.name;
    EXPECT_EQ(back->SoftwareVersion(), identity.SoftwareVersion()) << c.name;
    EXPECT_EQ(back->HardwareVersion(), identity.HardwareVersion()) << c.name;
    EXPECT_EQ(back->Flags(), "") << c.name;
    EXPECT_EQ(back->AxisLabelX(), identity.AxisLabelX()) << c.name;
    EXPECT_EQ(back->AxisLabelY(), "Y") << c.name;
  }
}

TEST(MsDataPackerTest, MoreChannelLabelsThanTheCountCarriesAreRefused) {
  InstrumentData identity;
  // 65535 is the largest count 16 bits can hold. One label more would wrap to 0, so it is refused;
  // the units, by contrast, are allowed to wrap.
  identity.SetChannelLabels(std::vector<std::string>(65535, "c"));
  EXPECT_EQ(MsDataPacker::UnpackInstrumentData(MsDataPacker::Pack(identity))->ChannelLabels().size(), 65535u);
  identity.SetChannelLabels(std::vector<std::string>(65536, "c"));
  EXPECT_THROW(MsDataPacker::Pack(identity), Corvane::Data::ArgumentOutOfRangeException);
}

TEST(MsDataPackerTest, InstrumentIdentityLayout) {
  InstrumentData identity;
  identity.SetUnits(DataUnits::MilliVolts);
  identity.SetChannelLabels({"A", " "});
  identity.SetName("N");
  identity.SetAxisLabelY("mV");
  ByteBuilder expected;
  expected.U8(0).I32(5).I32(2).StoredString("A").StoredString(" ").StoredString("N");
  // The six texts between the name and the Y label were never set, and each is stored as a zero
  // count with nothing after it.
  for (int i = 0; i < 6; ++i) expected.I32(0);
  expected.StoredString("mV");
  EXPECT_EQ(MsDataPacker::Pack(identity), expected.Data());

  // Any non-zero byte is true; the widened shorts keep only their low 16 bits.
  Bytes hostile = expected.Data();
  hostile[0] = 0x80;
  // The units fill bytes 1 to 4, so this byte holds their bits 16 to 23.
  hostile[3] = 0x7F;  // upper bytes of Units
  const auto back = MsDataPacker::UnpackInstrumentData(hostile);
  EXPECT_TRUE(back->IsValid());
  EXPECT_EQ(back->Units(), DataUnits::MilliVolts);
  EXPECT_EQ(back->ChannelLabels(), (std::vector<std::string>{"A", " "}));
  ExpectEveryTruncationFails(expected.Data(), [](auto b) { MsDataPacker::UnpackInstrumentData(b); }, "identity");
}

std::shared_ptr<HeaderItem> Item(std::string label, GenericDataTypes type, std::int32_t precision, bool scientific) {
  return std::make_shared<HeaderItem>(std::move(label), type, precision, scientific);
}

TEST(MsDataPackerTest, HeaderItemsRoundTrip) {
  struct Case {
    std::shared_ptr<HeaderItem> item;
    std::string label;
    std::int32_t precision;
    // The flag travels as bit 16 of the stored precision. 70000 is 65536 + 4464 and has that bit
    // set by itself, so a plain item must lose its upper bits when packed or it would come back as
    // scientific. Both kinds return 4464.
    bool scientific;
  };
  const Case cases[] = {
      {Item("Vacuum:", GenericDataTypes::DOUBLE, 3, false), "Vacuum:", 3, false},
      {Item("", GenericDataTypes::CHAR_STRING, 0, false), "", 0, false},
      {Item(" \t ", GenericDataTypes::LONG, 2, false), "", 2, false},
      {Item(kWide, GenericDataTypes::WCHAR_STRING, 65535, false), kWide, 65535, false},
      // Upper bits are dropped when packing plain items, and after reading scientific ones.
      {Item("p", GenericDataTypes::FLOAT, 70000, false), "p", 70000 % 65536, false},
      {Item("s", GenericDataTypes::DOUBLE, 70000, true), "s", 70000 % 65536, true},
      {Item("z", GenericDataTypes::DOUBLE, 0, true), "z", 0, true},
  };
  MsDataPacker::HeaderItems items;
  for (const auto& c : cases) items.push_back(c.item);
  const auto [bytes, descriptors] = MsDataPacker::PackHeaderItem(&items);
  EXPECT_EQ(descriptors.Count(), static_cast<std::int32_t>(items.size()));
  // Gives the same bytes as PackHeaderItem, without the descriptors.
  EXPECT_EQ(MsDataPacker::PackHeaderItems(&items), bytes);
  const auto back = MsDataPacker::UnpackHeaderItem(bytes);
  ASSERT_EQ(back.size(), items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(back[i]->DataType(), cases[i].item->DataType()) << i;
    EXPECT_EQ(back[i]->Label(), cases[i].label) << i;
    EXPECT_EQ(back[i]->StringLengthOrPrecision(), cases[i].precision) << i;
    EXPECT_EQ(back[i]->IsScientificNotation(), cases[i].scientific) << i;
  }
  // A missing list packs like an empty one: a zero count and nothing else.
  EXPECT_EQ(MsDataPacker::PackHeaderItems(nullptr), (ByteBuilder().I32(0).Data()));
  EXPECT_TRUE(MsDataPacker::UnpackHeaderItem(ByteBuilder().I32(0).Data()).empty());
}

TEST(MsDataPackerTest, HeaderItemLayout) {
  const MsDataPacker::HeaderItems items{Item("Ab", GenericDataTypes::DOUBLE, 4, false),
                                        Item(" ", GenericDataTypes::LONG, 70000, true)};
  // After the item count, each item is its type, its precision and a byte-counted label. The
  // scientific item keeps all of 70000, which already contains 0x10000, so the bitwise OR changes
  // nothing here. Its blank label is stored as a zero count.
  ByteBuilder b;
  ByteCounted(b.I32(2).I32(static_cast<std::int32_t>(GenericDataTypes::DOUBLE)).I32(4), "Ab")
      .I32(static_cast<std::int32_t>(GenericDataTypes::LONG))
      .I32(70000 | 0x10000)
      .I32(0);
  const Bytes expected = b.Data();
  EXPECT_EQ(MsDataPacker::PackHeaderItems(&items), expected);
  ExpectEveryTruncationFails(expected, [](auto b) { MsDataPacker::UnpackHeaderItem(b); }, "header items");
}

TEST(MsDataPackerTest, HeaderItemsDescribeRecordsAfterTheTrip) {
  const MsDataPacker::HeaderItems items{Item("a", GenericDataTypes::LONG, 0, false),
                                        Item("b", GenericDataTypes::DOUBLE, 2, false)};
  // The packed header bytes alone are enough to lay out a record: a LONG and a DOUBLE make 4 + 8 =
  // 12 bytes, with no gap between them.
  const auto pack = MsDataPacker::GetGenericDataPackFromHeaderBytes(MsDataPacker::PackHeaderItems(&items));
  const Bytes record = pack->ConvertDataEntryToByteArray({Corvane::Data::DynamicValue(std::int32_t{7}),
                                                          Corvane::Data::DynamicValue(2.5)});
  EXPECT_EQ(record, (ByteBuilder().I32(7).F64(2.5).Data()));
}

TEST(MsDataPackerTest, HeaderTripleJoinsThreeBlocks) {
  MassSpecGenericHeaders headers;
  // The three lists get one, zero and two items, so that blocks mixed up on the way show in the
  // counts.
  headers.SetTrailerExtraHeader({Item("Charge:", GenericDataTypes::LONG, 0, false)});
  headers.SetTuneHeader(
      {Item("Spray", GenericDataTypes::DOUBLE, 2, false), Item(kWide, GenericDataTypes::YESNO, 0, false)});
  const MassSpecGenericHeadersData packed = MsDataPacker::Pack(headers);
  EXPECT_EQ(packed.TrailerExtraDescriptors().Count(), 1);
  EXPECT_EQ(packed.StatusLogDescriptors().Count(), 0);
  EXPECT_EQ(packed.TuneDescriptors().Count(), 2);
  // A list that was never set still yields a block: the four bytes of a zero count.
  EXPECT_EQ(packed.StatusLogHeader(), (ByteBuilder().I32(0).Data()));

  const Bytes joined = MsDataPacker::Pack(packed);
  ByteBuilder expected;
  // The order is trailer extra, status log, tune, each block behind its length in bytes. The
  // reader has no other mark to tell the blocks apart, so the order is part of the format.
  for (const auto* block : {&packed.TrailerExtraHeader(), &packed.StatusLogHeader(), &packed.TuneHeader()}) {
    expected.I32(static_cast<std::int32_t>(block->size())).Bytes(*block);
  }
  EXPECT_EQ(joined, expected.Data());

  const auto split = MsDataPacker::HeadersFromBytes(joined);
  EXPECT_EQ(split->TrailerExtraHeader(), packed.TrailerExtraHeader());
  EXPECT_EQ(split->TuneHeader(), packed.TuneHeader());
  // Splitting loses nothing: joining the split blocks again gives the same bytes.
  EXPECT_EQ(MsDataPacker::Pack(*split), joined);
  const auto back = MsDataPacker::Unpack(*split);
  ASSERT_EQ(back->TrailerExtraHeader().size(), 1u);
  EXPECT_EQ(back->TrailerExtraHeader()[0]->Label(), "Charge:");
  EXPECT_TRUE(back->StatusLogHeader().empty());
  ASSERT_EQ(back->TuneHeader().size(), 2u);
  EXPECT_EQ(back->TuneHeader()[1]->Label(), kWide);
  EXPECT_EQ(MsDataPacker::Unpack(packed)->TuneHeader().size(), 2u);
  ExpectEveryTruncationFails(joined, [](auto b) { MsDataPacker::HeadersFromBytes(b); }, "header triple");
}

TEST(MsDataPackerTest, HeaderTripleNamesTheArrayThatFails) {
  MassSpecGenericHeaders headers;
  // A valid item comes first, so the check has to look at the whole list and not just at its
  // start. The message names the list, the parameter name the whole argument.
  headers.SetStatusLogHeader({Item("ok", GenericDataTypes::LONG, 0, false), nullptr});
  try {
    MsDataPacker::Pack(headers);
    FAIL() << "a missing item was packed";
  } catch (const Corvane::Data::ArgumentException& error) {
    EXPECT_STREQ(error.what(), "invalid StatusLogHeader");
    EXPECT_EQ(error.ParamName(), "massSpecGenericHeaders");
  }
}

TEST(MsDataPackerTest, RunHeaderRoundTripsAndLaysOut) {
  MassSpecRunHeaderInfo info;
  info.SetExpectedRunTime(12.5);
  info.SetMassResolution(0.25);
  info.SetPrecision(4);
  info.SetComment1("Hi");
  const Bytes bytes = MsDataPacker::Pack(info);
  // Two doubles, the precision and two byte-counted comments: 8 + 8 + 4 + (4 + 4) + 4 = 32 bytes,
  // the last four being the empty second comment.
  ByteBuilder expected;
  ByteCounted(expected.F64(12.5).F64(0.25).I32(4), "Hi").I32(0);
  EXPECT_EQ(bytes, expected.Data());
  // Set only after the layout check, so `bytes` still holds the short form that the truncation
  // check uses.
  info.SetComment2(kWide);
  const auto back = MsDataPacker::UnpackRunHeader(MsDataPacker::Pack(info));
  EXPECT_EQ(back->ExpectedRunTime(), 12.5);
  EXPECT_EQ(back->MassResolution(), 0.25);
  EXPECT_EQ(back->Precision(), 4);
  EXPECT_EQ(back->Comment1(), "Hi");
  EXPECT_EQ(back->Comment2(), kWide);
  ExpectEveryTruncationFails(bytes, [](auto b) { MsDataPacker::UnpackRunHeader(b); }, "run header");
}

ScanStatistics Statistics() {
  ScanStatistics s;
  s.SetScanEventNumber(-3);
  s.SetScanNumber(17);
  s.SetPacketType(0x10015);
  s.SetStartTime(1.25);
  // NaN, negative zero, infinity and the smallest denormal are values that a conversion through
  // text or a narrower type could change.
  s.SetTIC(std::numeric_limits<double>::quiet_NaN());
  s.SetBasePeakIntensity(-0.0);
  s.SetBasePeakMass(std::numeric_limits<double>::infinity());
  s.SetHighMass(2000);
  s.SetLowMass(std::numeric_limits<double>::denorm_min());
  s.SetCycleNumber(9);
  s.SetLongWavelength(800);
  s.SetShortWavelength(190);
  s.SetAbsorbanceUnitScale(1e-3);
  // This and the packet type 0x10015 need more than 16 bits, so a field narrowed to a short would
  // not come back equal.
  s.SetNumberOfChannels(65536);
  s.SetFrequency(20);
  s.SetIsUniformTime(true);
  s.SetIsCentroidScan(false);
  s.SetPacketCount(123456);
  s.SetWavelengthStep(0.5);
  s.SetSegmentNumber(2);
  // Set although the packed form has no room for it; the test expects it back empty.
  s.SetScanType("FTMS + p ESI Full ms [100.00-2000.00]");
  return s;
}

// NaN is not equal to itself and -0.0 equals 0.0, so comparing doubles would reject a correct NaN
// and miss a lost sign. The bit patterns settle both.
std::uint64_t BitsOf(double v) { return std::bit_cast<std::uint64_t>(v); }

TEST(MsDataPackerTest, StatisticsKeepEveryFieldBitForBit) {
  const ScanStatistics s = Statistics();
  const Bytes bytes = MsDataPacker::Pack(s);
  // Eleven doubles, seven int32 values and two flag bytes: 88 + 28 + 2 = 118.
  ASSERT_EQ(bytes.size(), 118u);
  // The table's offsets.
  EXPECT_EQ(LE::Load<std::int32_t>(bytes.data() + 4), 17);
  EXPECT_EQ(LE::Load<std::int32_t>(bytes.data() + 8), 0x10015);
  EXPECT_EQ(LE::Load<std::int32_t>(bytes.data() + 60), 9);
  EXPECT_EQ(LE::Load<std::int32_t>(bytes.data() + 88), 65536);
  EXPECT_EQ(LE::Load<double>(bytes.data() + 92), 20.0);
  EXPECT_EQ(bytes[100], 1);
  EXPECT_EQ(bytes[101], 0);
  // The two flag bytes put the fields after them at 102, 106 and 114. The record has no padding,
  // so its values are not aligned.
  EXPECT_EQ(LE::Load<std::int32_t>(bytes.data() + 102), 123456);
  EXPECT_EQ(LE::Load<double>(bytes.data() + 106), 0.5);
  EXPECT_EQ(LE::Load<std::int32_t>(bytes.data() + 114), 2);

  const auto back = MsDataPacker::UnpackScanStatistics(bytes);
  EXPECT_EQ(back->ScanEventNumber(), -3);
  EXPECT_EQ(back->ScanNumber(), 17);
  EXPECT_EQ(back->PacketType(), 0x10015);
  EXPECT_EQ(back->CycleNumber(), 9);
  EXPECT_EQ(back->NumberOfChannels(), 65536);
  EXPECT_EQ(back->PacketCount(), 123456);
  EXPECT_EQ(back->SegmentNumber(), 2);
  EXPECT_TRUE(back->IsUniformTime());
  EXPECT_FALSE(back->IsCentroidScan());
  const std::pair<double, double> doubles[] = {
      {back->StartTime(), s.StartTime()},
      {back->TIC(), s.TIC()},
      {back->BasePeakIntensity(), s.BasePeakIntensity()},
      {back->BasePeakMass(), s.BasePeakMass()},
      {back->HighMass(), s.HighMass()},
      {back->LowMass(), s.LowMass()},
      {back->LongWavelength(), s.LongWavelength()},
      {back->ShortWavelength(), s.ShortWavelength()},
      {back->AbsorbanceUnitScale(), s.AbsorbanceUnitScale()},
      {back->Frequency(), s.Frequency()},
      {back->WavelengthStep(), s.WavelengthStep()},
  };
  for (const auto& [got, want] : doubles) EXPECT_EQ(BitsOf(got), BitsOf(want));
  EXPECT_EQ(back->ScanType(), "");
  // Packing the unpacked copy again covers all 118 bytes, including any field the checks above
  // might pass over.
  EXPECT_EQ(MsDataPacker::Pack(*back), bytes);

  Bytes flags = bytes;
  flags[100] = 0;
  // Any non-zero byte counts as true, not just 1. The two flags are also swapped against the first
  // run, so neither can be a constant.
  flags[101] = 0xFF;
  const auto flipped = MsDataPacker::UnpackScanStatistics(flags);
  EXPECT_FALSE(flipped->IsUniformTime());
  EXPECT_TRUE(flipped->IsCentroidScan());
  ExpectEveryTruncationFails(bytes, [](auto b) { MsDataPacker::UnpackScanStatistics(b); }, "statistics");
}

std::shared_ptr<ScanEventBuilder> Event(const std::string& name) {
  auto event = std::make_shared<ScanEventBuilder>();
  event->AddMassRange(Range(150, 2000));
  event->SetName(name);
  return event;
}

// The bytes the file writer stores for an event. Comparing the packer with this ties the channel
// to the stored form: a change in one without the other fails the tests.
Bytes Saved(const Corvane::Data::Interfaces::IScanEvent& event) {
  std::ostringstream out;
  Corvane::Mirevo::DeviceErrors errors;
  EXPECT_TRUE(ScanEventExtension::SaveScanEvent(&event, out, errors));
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

TEST(MsDataPackerTest, ScanEventsAreStoredRecords) {
  const auto first = Event("one");
  const auto second = Event(kWide);
  ScanEventsBuilder events;
  // Two events in the first segment and none in the second. The stream is the segment count 2,
  // then an event count before each segment's records: 2 with two records, then 0 with none.
  events.AddSegment({first, second});
  events.AddSegment({});
  ByteBuilder expected;
  expected.I32(2).I32(2);
  for (const auto& e : {first, second}) {
    const Bytes record = Saved(*e);
    expected.Bytes(record);
  }
  expected.I32(0);
  EXPECT_EQ(MsDataPacker::Pack(events), expected.Data());
  EXPECT_EQ(MsDataPacker::Pack(ScanEventsBuilder()), (ByteBuilder().I32(0).Data()));
  // A single event is the bare record, with no count or length in front.
  EXPECT_EQ(MsDataPacker::Pack(first.get()), Saved(*first));

  // Both cases give the same message, so the parameter name is what tells a missing single event
  // from a hole in a list.
  const auto expectInvalid = [](const std::function<void()>& pack, const char* param) {
    try {
      pack();
      ADD_FAILURE() << "a missing event was packed";
    } catch (const Corvane::Data::ArgumentException& error) {
      EXPECT_STREQ(error.what(), "invalid data");
      EXPECT_EQ(error.ParamName(), param);
    }
  };
  expectInvalid([] { MsDataPacker::Pack(static_cast<const Corvane::Data::Interfaces::IScanEvent*>(nullptr)); },
                "scanEvent");
  ScanEventsBuilder broken;
  broken.AddSegment({first, nullptr});
  expectInvalid([&] { MsDataPacker::Pack(broken); }, "scanEvents");
}

// Two segments, of three and two points. The packet type decides how the points are packed and
// whether a profile index comes with them: the tests below get none for type 2 and three records
// for 0x10000 | 17.
std::shared_ptr<MsInstrumentData> Scan(std::int32_t type) {
  auto data = std::make_shared<MsInstrumentData>();
  auto statistics = std::make_shared<ScanStatistics>(Statistics());
  statistics->SetPacketType(type);
  data->SetStatisticsData(statistics);
  data->SetScanData(BuildSegmentedScan({{{100, 1}, {101, 2}, {102, 3}}, {{200, 1}, {201, 1}}}, 0.5));
  data->SetEventData(Event("scan"));
  return data;
}

TEST(MsDataPackerTest, PackedScanWithoutProfileIndexEndsInAnEmptyBlock) {
  const auto scan = Scan(2);
  const Bytes bytes = MsDataPacker::Pack(*scan);
  std::optional<Bytes> index;
  // The packets are made separately here, so that their place inside the packed scan can be
  // checked without relying on the unpacking.
  const Bytes packets = PeakData::ConvertRawScanIntoPackets(*scan, index);
  const Bytes event = Saved(*scan->EventData());
  // The 20 extra bytes are five int32 values: the profile count, then a length in front of the
  // event, the statistics, the packets and the profile index. 118 is the size of the packed
  // statistics.
  ASSERT_EQ(bytes.size(), 20 + event.size() + 118 + packets.size());
  EXPECT_EQ(LE::Load<std::int32_t>(bytes.data()), 0);
  EXPECT_EQ(LE::Load<std::int32_t>(bytes.data() + 4), static_cast<std::int32_t>(event.size()));
  EXPECT_EQ(LE::Load<std::int32_t>(bytes.data() + 8 + event.size()), 118);
  EXPECT_EQ(Bytes(bytes.end() - 4, bytes.end()), Bytes(4, 0));

  const PackedMsInstrumentData packed(bytes);
  EXPECT_EQ(packed.ProfilePaketCount(), 0);
  EXPECT_EQ(packed.PackedScanEvent(), event);
  EXPECT_EQ(packed.ScanData(), packets);
  EXPECT_TRUE(packed.ProfileArray().empty());
  EXPECT_EQ(packed.ToByteArray(), bytes);
  // This step turns the statistics back into an object; the event and the packets stay as bytes.
  const auto unpacked = MsDataPacker::Unpack(packed);
  EXPECT_EQ(unpacked->PackedScanEvent(), event);
  EXPECT_EQ(unpacked->StatisticsData()->ScanNumber(), 17);
  EXPECT_EQ(unpacked->ScanData(), packets);
  EXPECT_EQ(unpacked->ProfileIndexCount(), 0);
  ExpectEveryTruncationFails(bytes, [](auto b) { PackedMsInstrumentData p(b); }, "packed scan");
}

TEST(MsDataPackerTest, PackedScanCarriesItsProfileIndex) {
  const auto scan = Scan(0x10000 | 17);
  std::optional<Bytes> index;
  PeakData::ConvertRawScanIntoPackets(*scan, index);
  // Three records of 28 bytes, 84 in all. The profile count checked below is this number of
  // records, not of bytes.
  ASSERT_TRUE(index && index->size() == 3 * 28);
  const PackedMsInstrumentData packed(MsDataPacker::Pack(*scan));
  EXPECT_EQ(packed.ProfilePaketCount(), 3);
  EXPECT_EQ(packed.ProfileArray(), *index);
  const auto unpacked = MsDataPacker::Unpack(packed);
  EXPECT_EQ(unpacked->ProfileIndexCount(), 3);
  EXPECT_EQ(unpacked->ProfileData(), *index);

  // A count the records cannot back is refused before anything reads them.
  PackedMsInstrumentData lying = packed;
  // Four records would need 4 * 28 = 112 bytes, but only 84 are there.
  lying.SetProfilePaketCount(4);
  EXPECT_THROW(MsDataPacker::Unpack(lying), Corvane::Data::ArgumentException);
  // A negative count must fail by itself: a test that only asks whether count * 28 exceeds the
  // array size would let -28 through.
  lying.SetProfilePaketCount(-1);
  EXPECT_THROW(MsDataPacker::Unpack(lying), Corvane::Data::ArgumentException);
}

TEST(MsDataPackerTest, ScanWithoutStatisticsOrEventIsRefused) {
  auto scan = Scan(2);
  scan->SetEventData(nullptr);
  EXPECT_THROW(MsDataPacker::Pack(*scan), Corvane::Data::ArgumentException);
  // Built anew so that only the statistics are missing. The two gaps are reported with different
  // exception types.
  scan = Scan(2);
  scan->SetStatisticsData(nullptr);
  EXPECT_THROW(MsDataPacker::Pack(*scan), Corvane::Data::ArgumentNullException);
}

struct Analog : Corvane::Data::Interfaces::IAnalogScanIndex {
  std::int32_t NumberOfChannels() const override { return 3; }
  double StartTime() const override { return 0.75; }
  double TIC() const override { return 42; }
};

TEST(MsDataPackerTest, AnalogPacketIsHeaderThenValues) {
  EXPECT_EQ(MsDataPacker::PackMsAnalogScan(Analog(), std::vector<double>{1, -2, 3.5}),
            (ByteBuilder().F64(0.75).F64(42).I32(3).F64(1).F64(-2).F64(3.5).Data()));
  // Without values the 20 header bytes (8 + 8 + 4) are still written. The channel count comes from
  // the index, so it says 3 although no value follows.
  EXPECT_EQ(MsDataPacker::PackMsAnalogScan(Analog(), {}).size(), 20u);
}

TEST(MsDataPackerTest, ByteCountedStrings) {
  EXPECT_EQ(MsDataPacker::GetBytesWithLength(""), Bytes(4, 0));
  ByteBuilder ok;
  EXPECT_EQ(MsDataPacker::GetBytesWithLength("ok"), ByteCounted(ok, "ok").Data());
  // Two strings in one buffer, with no separator: the byte count of the first is all that tells
  // where the second begins.
  Bytes two = MsDataPacker::GetBytesWithLength(kWide);
  const Bytes second = MsDataPacker::GetBytesWithLength("");
  two.insert(two.end(), second.begin(), second.end());
  // UnpackString reads from this position and moves it past the string, so repeated calls walk
  // through the buffer. After the last string it equals the buffer size.
  std::int32_t position = 0;
  EXPECT_EQ(MsDataPacker::UnpackString(two, position), kWide);
  EXPECT_EQ(MsDataPacker::UnpackString(two, position), "");
  EXPECT_EQ(position, static_cast<std::int32_t>(two.size()));
  ExpectEveryTruncationFails(MsDataPacker::GetBytesWithLength("abc"),
                             [](auto b) { std::int32_t p = 0; MsDataPacker::UnpackString(b, p); }, "text");
}

TEST(MsDataPackerTest, HostileCountsAndPositionsAreRefused) {
  const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
  const std::function<void(std::span<const std::uint8_t>)> text = [](auto b) {
    std::int32_t p = 0;
    MsDataPacker::UnpackString(b, p);
  };
  struct Case {
    const char* name;
    Bytes bytes;
    std::function<void(std::span<const std::uint8_t>)> unpack;
  };
  const std::function<void(std::span<const std::uint8_t>)> items = [](auto b) { MsDataPacker::UnpackHeaderItem(b); };
  const std::function<void(std::span<const std::uint8_t>)> identity = [](auto b) {
    MsDataPacker::UnpackInstrumentData(b);
  };
  const std::function<void(std::span<const std::uint8_t>)> headers = [](auto b) { MsDataPacker::HeadersFromBytes(b); };
  const std::function<void(std::span<const std::uint8_t>)> scan = [](auto b) { PackedMsInstrumentData p(b); };
  // Each entry breaks one rule. huge - 1 is even, so a check for whole UTF-16 units does not catch
  // it and the bounds check has to. A length of 3 fits into the four bytes that follow but is not
  // a whole number of units. The label that runs past the end claims 8 bytes where 4 remain.
  const Case cases[] = {
      {"negative text length", ByteBuilder().I32(-2).I32(0).Data(), text},
      {"huge text length", ByteBuilder().I32(huge - 1).I32(0).Data(), text},
      {"odd text length", ByteBuilder().I32(3).I32(0).Data(), text},
      {"negative item count", ByteBuilder().I32(-1).Data(), items},
      {"huge item count", ByteBuilder().I32(huge).I32(1).I32(0).I32(0).Data(), items},
      {"label runs past the end", ByteBuilder().I32(1).I32(1).I32(0).I32(8).I32(0).Data(), items},
      {"label count beyond the bytes", ByteBuilder().U8(1).I32(0).I32(-1).StoredString("a").Data(), identity},
      {"negative label length", ByteBuilder().U8(1).I32(0).I32(1).I32(-1).Data(), identity},
      {"huge label length", ByteBuilder().U8(1).I32(0).I32(1).I32(huge).Data(), identity},
      {"negative block", ByteBuilder().I32(-4).I32(0).I32(0).Data(), headers},
      {"huge block", ByteBuilder().I32(0).I32(huge).I32(0).Data(), headers},
      {"negative profile count", ByteBuilder().I32(-1).I32(0).I32(0).I32(0).I32(0).Data(), scan},
      {"huge scan block", ByteBuilder().I32(0).I32(0).I32(0).I32(huge).I32(0).Data(), scan},
  };
  // The expected type is the library's own base exception, so a failure of another kind, such as
  // std::bad_alloc from reserving room for a huge count, fails the test.
  for (const auto& c : cases) EXPECT_THROW(c.unpack(c.bytes), LibraryError) << c.name;

  const Bytes ok = MsDataPacker::GetBytesWithLength("a");
  // The buffer is 6 bytes: a 4-byte count and one unit. The starts lie before it and beyond its
  // end, and for `huge` even adding the 4 bytes of the count would overflow an int32.
  for (const std::int32_t start : {-1, -4, 7, huge}) {
    // A copy, because UnpackString takes the position by reference and the loop variable is const.
    std::int32_t position = start;
    EXPECT_THROW(MsDataPacker::UnpackString(ok, position), LibraryError) << start;
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
