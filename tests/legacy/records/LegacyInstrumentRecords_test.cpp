// The readers of the run information, inlet methods and display settings of an older
// single-file instrument file: what each consumes at each revision, how older layouts widen,
// the counts they refuse, and the names of the legacy enumerations and constants.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "legacy/conversion/OldVarqConstants.h"
#include "legacy/records/CustomReport.h"
#include "legacy/records/InletMethods.h"
#include "legacy/records/InstrumentRunInfo.h"
#include "legacy/records/OldVarqEnums.h"
#include "legacy/records/RealTimeDisplay.h"
#include "scans/events/Filter.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo;
using Readers::MemoryArrayReader;
namespace DM = DataModel;

// The bytes a record of R consumes from `bytes` at `revision`.
template <typename R>
std::int64_t Consumed(const std::vector<std::uint8_t>& bytes, std::int32_t revision) {
  // A new record for each call, loaded from offset 0, so nothing left by an earlier load can
  // affect the size.
  R record;
  return record.Load(MemoryArrayReader(bytes), 0, revision);
}

// Zeros: every count is 0 and every text empty, so a record consumes its fixed parts only.
const std::vector<std::uint8_t>& Zeros() {
  // Built once and kept for the whole run, so references to it stay valid in the lambdas below.
  // The largest size in the table is 328 bytes, well inside these 2048.
  static const std::vector<std::uint8_t> zeros(2048, 0);
  return zeros;
}

// The size a record reports decides where the next one starts, so a wrong size at one revision
// would shift everything read after it.
TEST(LegacyInstrumentRecordsTest, EachRecordConsumesItsSizeAtEachRevision) {
  struct Case {
    const char* name;
    // Takes the revision as an argument so that each row can name its own. The lambdas capture the
    // zero bytes by reference, which holds because those bytes are static.
    std::function<std::int64_t(std::int32_t)> consumed;
    std::int32_t revision;
    std::int64_t bytes;
  };
  const auto& z = Zeros();
  // Repeated records stand on both sides of a layout change: labels grow from 48 to 64 bytes at
  // revision 15, and spectrum colours from 20 to 28 at 39. Sums show how a record is made up: the
  // GC method is 48 fixed bytes, five empty temperature tables and three empty lists, 80 in all.
  // The inlet methods contain that 80 and the LC method's 92.
  const Case cases[] = {
      {"chromatogram labels", [&](std::int32_t r) { return Consumed<DM::RtChroLabel>(z, r); }, 14, 48},
      {"chromatogram labels", [&](std::int32_t r) { return Consumed<DM::RtChroLabel>(z, r); }, 15, 64},
      {"chromatogram labels", [&](std::int32_t r) { return Consumed<DM::RtChroLabel>(z, r); }, 51, 64},
      {"chromatogram labels", [&](std::int32_t r) { return Consumed<DM::RtChroLabel>(z, r); }, 52, 64},
      {"spectrum colours", [&](std::int32_t r) { return Consumed<DM::RtSpecColor>(z, r); }, 38, 20},
      {"spectrum colours", [&](std::int32_t r) { return Consumed<DM::RtSpecColor>(z, r); }, 39, 28},
      {"empty temperature table", [&](std::int32_t r) { return Consumed<DM::TemperatureTable>(z, r); }, 24, 4},
      {"axis with an empty title", [&](std::int32_t r) { return Consumed<DM::AxisParm>(z, r); }, 24, 20},
      {"chromatogram normalisation", [&](std::int32_t r) { return Consumed<DM::RtChroNorm>(z, r); }, 24, 24},
      {"chromatogram smoothing", [&](std::int32_t r) { return Consumed<DM::RtChroOther>(z, r); }, 24, 32},
      {"chromatogram style", [&](std::int32_t r) { return Consumed<DM::RtChroStyle>(z, r); }, 24, 32},
      {"spectrum normalisation", [&](std::int32_t r) { return Consumed<DM::RtSpecNorm>(z, r); }, 24, 24},
      {"spectrum labels", [&](std::int32_t r) { return Consumed<DM::RtSpecLabel>(z, r); }, 24, 40},
      {"spectrum smoothing", [&](std::int32_t r) { return Consumed<DM::RtSpecOther>(z, r); }, 24, 64},
      {"spectrum ranges", [&](std::int32_t r) { return Consumed<DM::RtSpecRanges>(z, r); }, 24, 40},
      {"gradient row", [&](std::int32_t r) { return Consumed<DM::LcTable>(z, r); }, 24, 28},
      {"LC detector row", [&](std::int32_t r) { return Consumed<DM::LcDetector>(z, r); }, 24, 24},
      {"LC event", [&](std::int32_t r) { return Consumed<DM::LcEvent>(z, r); }, 24, 16},
      {"autosampler", [&](std::int32_t r) { return Consumed<DM::AutoSampler>(z, r); }, 24, 72},
      {"probe", [&](std::int32_t r) { return Consumed<DM::ProbeInfo>(z, r); }, 24, 12},
      {"syringe", [&](std::int32_t r) { return Consumed<DM::Syringe>(z, r); }, 24, 48},
      {"GC method", [&](std::int32_t r) { return Consumed<DM::GcMethod>(z, r); }, 24, 48 + 5 * 4 + 3 * 4},
      {"LC method", [&](std::int32_t r) { return Consumed<DM::LcMethod>(z, r); }, 24, 80 + 3 * 4},
      {"inlet methods", [&](std::int32_t r) { return Consumed<DM::InletMethods>(z, r); }, 24,
       80 + 92 + 72 + 12 + 24 + 48},
      {"column", [&](std::int32_t r) { return Consumed<DM::InstMethodColumnInfo>(z, r); }, 24, 20},
      {"solvents", [&](std::int32_t r) { return Consumed<DM::InstMethodSolvent>(z, r); }, 24, 16},
      {"run information", [&](std::int32_t r) { return Consumed<DM::InstrumentRunInfo>(z, r); }, 24, 24 + 20 + 16},
      {"custom report", [&](std::int32_t r) { return Consumed<DM::CustomReport>(z, r); }, 0, 16},
      {"custom report", [&](std::int32_t r) { return Consumed<DM::CustomReport>(z, r); }, 66, 16},
  };
  for (const auto& c : cases) {
    // The name alone does not identify a row, since some records appear at several revisions, so
    // the revision goes into the trace.
    SCOPED_TRACE(std::string(c.name) + " at revision " + std::to_string(c.revision));
    EXPECT_EQ(c.consumed(c.revision), c.bytes);
  }

  // The records that hold a filter consume it at the file's revision; a trace adds a second
  // mass-range list from revision 25.
  for (const std::int32_t revision : {14, 24, 25, 39}) {
    SCOPED_TRACE(revision);
    // The filter's size is measured with its own Load, so the sums below check how other records
    // embed it and not the size of the filter itself.
    const std::int64_t filter = Consumed<StructWrappers::Scan::Filter>(z, revision);
    // 40 fixed bytes, 4 for the count of an empty range list, then the filter. The second list's
    // count adds 4 more, so a trace takes 44 bytes beyond the filter at revision 24 and 48 at 25.
    const std::int64_t trace = 40 + 4 + filter + (revision >= 25 ? 4 : 0);
    EXPECT_EQ(Consumed<DM::ChroTrace>(z, revision), trace);
    // 12 fixed bytes, three axes with empty titles, the filter, then normalisation, colours,
    // labels, smoothing and ranges. Beyond the filter that makes 260 bytes at revision 24 and 268
    // at 39, where the colours are wider.
    EXPECT_EQ(Consumed<DM::RealTimeSpecInformation>(z, revision),
              12 + 3 * 20 + filter + 24 + (revision >= 39 ? 28 : 20) + 40 + 64 + 40);
    // 8 fixed bytes, two axes, normalisation, labels, smoothing, style and the 4-byte count of
    // traces: 188 bytes at revision 14 and 204 from 15. The count is 0, so no trace is read and no
    // filter enters the sum.
    EXPECT_EQ(Consumed<DM::RealTimeChroInformation>(z, revision),
              8 + 2 * 20 + 24 + (revision >= 15 ? 64 : 48) + 32 + 32 + 4);
  }
}

TEST(LegacyInstrumentRecordsTest, OlderLayoutsReadWithTheMissingFieldsZero) {
  // Every 4-byte word holds 1, so a field read from bytes the layout does not store shows.
  ByteBuilder ones;
  // 32 words make 128 bytes, twice the 64 of the widest label layout, so a field that reads zero
  // was not cut off by the end of the data.
  for (int i = 0; i < 32; ++i) ones.I32(1);
  const auto bytes = ones.Take();
  struct Case {
    std::int32_t revision;
    bool area;
    std::int32_t precision;
  };
  // Revisions 51 and 52 consume the same 64 bytes, so the size test cannot tell them apart. The
  // difference shows only here: the precision stays 0 at 51 although the bytes hold 1, and is
  // taken from 52 on.
  for (const Case c : {Case{14, false, 0}, Case{15, true, 0}, Case{51, true, 0}, Case{52, true, 1}}) {
    SCOPED_TRACE(c.revision);
    DM::RtChroLabel label;
    label.Load(MemoryArrayReader(bytes), 0, c.revision);
    const auto& info = label.RtChroLabelStructInfo();
    EXPECT_TRUE(info.LabelTime);
    EXPECT_TRUE(info.Boxed);
    // Area and height arrive together at revision 15, so one expected flag serves both.
    EXPECT_EQ(info.LabelArea, c.area);
    EXPECT_EQ(info.LabelHeight, c.area);
    EXPECT_EQ(info.RTPrecision, c.precision);
  }
  for (const std::int32_t revision : {38, 39}) {
    SCOPED_TRACE(revision);
    DM::RtSpecColor color;
    color.Load(MemoryArrayReader(bytes), 0, revision);
    EXPECT_EQ(color.RtSpecColorStructInfo().HundredColor, 1u);
    // The first revision with the wider layout is 39. At 38 the following bytes also hold 1, so a
    // reader that took too much would show 1 here and not 0.
    EXPECT_EQ(color.RtSpecColorStructInfo().ReferenceColor, revision >= 39 ? 1u : 0u);
  }
  // A trace stores no second trace or operator: they stay blank.
  DM::ChroTrace trace;
  // The range count at offset 40 reads as 1 too, so this load also passes through a mass range and
  // the filter after it, which the all-zero data does not do for the range.
  trace.Load(MemoryArrayReader(bytes), 0, 24);
  EXPECT_TRUE(trace.ChroTraceStructInfo().Enable);
  EXPECT_EQ(trace.ChroTraceStructInfo().TraceType, 1);
  EXPECT_EQ(trace.ChroTraceStructInfo().TraceType2, 0);
  EXPECT_EQ(trace.ChroTraceStructInfo().Operator, 0);
}

// The values within a record mostly differ from one another, so a field taken from the wrong
// offset gives a wrong number.
TEST(LegacyInstrumentRecordsTest, FieldsReadFromTheirOffsets) {
  ByteBuilder b;
  // A gradient row of 12 minutes at 0.3 mL/min, curve 6, starting at 70 % and 30 %.
  b.F64(12.0).F64(0.3).I32(6).Zeros(4).I32(2).I32(70).I32(30);
  // Two doubles, the curve and four filler bytes make 24, then come the count 2 and two
  // percentages: 36 bytes. With a count of 0 the same record takes 28.
  const auto row = b.Take();
  DM::LcTable table;
  // The consumed size has to equal the whole row, so the percentages must be included in it.
  EXPECT_EQ(table.Load(MemoryArrayReader(row), 0, 24), static_cast<std::int64_t>(row.size()));
  EXPECT_DOUBLE_EQ(table.LcTableStructInfo().Time, 12.0);
  EXPECT_DOUBLE_EQ(table.LcTableStructInfo().FlowRate, 0.3);
  EXPECT_EQ(table.LcTableStructInfo().Curve, 6);
  EXPECT_EQ(table.StartPercent(), (std::vector<std::int32_t>{70, 30}));

  // A syringe pump that stops at the end of the run; a negative boolean is false.
  ByteBuilder s;
  // Four doubles, three integers and four filler bytes make up the 48 bytes of the size table. The
  // -1 lands in the stop flag.
  s.F64(3.0).F64(2.3).F64(250.0).F64(1.9).I32(-1).I32(2).I32(3).Zeros(4);
  DM::Syringe syringe;
  syringe.Load(MemoryArrayReader(s.Take()), 0, 24);
  const auto& pump = syringe.SyringeStructInfo();
  EXPECT_DOUBLE_EQ(pump.Volume, 250.0);
  EXPECT_DOUBLE_EQ(pump.InnerDiameter, 1.9);
  // The stored value is -1, so a nonzero flag is not enough for true. The 1 stored in the label
  // flags of the previous test does read as true.
  EXPECT_FALSE(pump.StopPumpAtEndOfRun);
  // The record keeps plain integers, so the enumerators are converted for the comparison. The
  // stored 2 is the brand Other and the stored 3 the unit UlHr.
  EXPECT_EQ(pump.Brand, DM::OldVarqEnums::Value(DM::OldVarqEnums::SyringeBrand::Other));
  EXPECT_EQ(pump.Unit, DM::OldVarqEnums::Value(DM::OldVarqEnums::SyringeUnit::UlHr));

  // A temperature program of two ramps.
  ByteBuilder t;
  // The count comes first, then 32 bytes for each ramp: three doubles and two integers. The second
  // ramp therefore starts at byte 36.
  t.I32(2).F64(10.0).F64(15.0).F64(2.0).I32(50).I32(200).F64(20.0).F64(5.0).F64(1.0).I32(200).I32(300);
  DM::TemperatureTable program;
  EXPECT_EQ(program.Load(MemoryArrayReader(t.Take()), 0, 24), 4 + 2 * 32);
  ASSERT_EQ(program.TempTableInfo().size(), 2u);
  // The second ramp is checked because the first would read correctly even with a wrong row size.
  EXPECT_DOUBLE_EQ(program.TempTableInfo()[1].Rate, 20.0);
  EXPECT_EQ(program.TempTableInfo()[1].EndTemp, 300);

  // A custom report that exports quantitation as text for every sample.
  ByteBuilder r;
  r.I32(1).I32(3).I32(2).I32(2);
  DM::CustomReport report;
  report.Load(MemoryArrayReader(r.Take()), 0, 30);
  namespace F = FileIoStructs;
  // The report keeps these fields as plain integers, so each enumerator is cast before it is
  // compared.
  EXPECT_EQ(report.CustomReportInfoValue().Condition, static_cast<std::int32_t>(F::ConditionCode::Always));
  EXPECT_EQ(report.CustomReportInfoValue().Action, static_cast<std::int32_t>(F::ActionCode::ExportOnly));
  EXPECT_EQ(report.CustomReportInfoValue().Export, static_cast<std::int32_t>(F::ExportTypes::Txt));
  EXPECT_EQ(report.CustomReportInfoValue().ExportContent, static_cast<std::int32_t>(F::ExportContent::Quantitation));
}

// A count is checked against the bytes that are left before any list is sized from it, so a
// damaged file ends in the library's own exception.
TEST(LegacyInstrumentRecordsTest, CountsTheBytesCannotHoldOrNegativeFailBeforeAnythingIsMade) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::function<void(const std::vector<std::uint8_t>&)> load;
  };
  // A count the bytes cannot hold, and a negative one: both are damage, never an empty list.
  for (const std::int32_t count : {0x7FFFFFFF, -1}) {
    // The argument is the offset of the count under test. The zeros before it make every earlier
    // count 0, so only this one can fail. The 64 bytes after it would hold two temperature rows of
    // 32 bytes, far fewer than 0x7FFFFFFF asks for.
    auto counted = [count](std::size_t zerosBefore) {
      ByteBuilder b;
      b.Zeros(zerosBefore).I32(count).Zeros(64);
      return b.Take();
    };
    // The offsets are the fixed sizes from the size test: 24 for a gradient row, 80 for the LC
    // method and 40 for a trace. The GC value lists come after 48 fixed bytes and five empty
    // temperature tables, at 68. If a layout changes, its offset has to change here too.
    const Case cases[] = {
        {"temperature rows", counted(0), [](const auto& b) { Consumed<DM::TemperatureTable>(b, 24); }},
        {"start percentages", counted(24), [](const auto& b) { Consumed<DM::LcTable>(b, 24); }},
        {"gradient rows", counted(80), [](const auto& b) { Consumed<DM::LcMethod>(b, 24); }},
        {"GC values", counted(48 + 5 * 4), [](const auto& b) { Consumed<DM::GcMethod>(b, 24); }},
        {"trace mass ranges", counted(40), [](const auto& b) { Consumed<DM::ChroTrace>(b, 24); }},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << count);
      // The type matters: a std::bad_alloc from sizing a list by the huge count would not satisfy
      // this check.
      EXPECT_THROW(c.load(c.bytes), Corvane::Data::Exception);
    }
  }
  // A count of 0 is an empty list.
  ByteBuilder empty;
  // These four bytes are all the data there is, so an attempt to read a row after the count would
  // run past the end.
  empty.I32(0);
  DM::TemperatureTable table;
  EXPECT_EQ(table.Load(MemoryArrayReader(empty.Take()), 0, 24), 4);
  EXPECT_TRUE(table.TempTableInfo().empty());
}

// Records keep these codes as plain integers, so renumbering an enumerator would change what the
// stored numbers mean.
TEST(LegacyInstrumentRecordsTest, EnumerationsAndConstantsHaveTheirStoredValues) {
  namespace E = DM::OldVarqEnums;
  using E::Value;
  struct Case {
    const char* name;
    std::int32_t actual, expected;
  };
  // Rows pick single enumerators, not whole lists. Adding an enumerator without its own value
  // ahead of a listed one would move the listed number and fail here. StartMsChroTraces is -1, a
  // marker below the trace types themselves.
  const Case enums[] = {
      {"ShowNever", Value(E::ShowAxisLabel::ShowNever), 2},
      {"LargestInAll", Value(E::NormalizeType::LargestInAll), 2},
      {"GaussSmoothing", Value(E::SmoothingTypes::GaussSmoothing), 1},
      {"Stick", Value(E::Style::Stick), 1},
      {"ShadeStyle", Value(E::SpectrumStyle::ShadeStyle), 3},
      {"Plus", Value(E::ChroTraceOperator::Plus), 2},
      {"StartMsChroTraces", Value(E::ChroTraceTypes::StartMsChroTraces), -1},
      {"ChroFragmentTrace", Value(E::ChroTraceTypes::ChroFragmentTrace), 3},
      {"ChroAnalog4Trace", Value(E::ChroTraceTypes::ChroAnalog4Trace), 14},
      {"ChroSpectrumMaxTrace", Value(E::ChroTraceTypes::ChroSpectrumMaxTrace), 23},
      {"ChroChannelDTrace", Value(E::ChroTraceTypes::ChroChannelDTrace), 34},
      {"ChroA2DChannel1Trace", Value(E::ChroTraceTypes::ChroA2DChannel1Trace), 41},
      {"EndAllChroTraces", Value(E::ChroTraceTypes::EndAllChroTraces), 46},
      {"ContactClosure", Value(E::InstrumentControl::ContactClosure), 1},
      {"Unimetrics", Value(E::SyringeBrand::Unimetrics), 1},
      {"UlHr", Value(E::SyringeUnit::UlHr), 3},
      {"DivertToSource", Value(E::DivertBetweenRuns::DivertToSource), 1},
      {"FcMolecularWeight", Value(E::FractionCollectorChoice::FcMolecularWeight), 1},
      {"UsePreviousList", Value(E::ModeLargest::UsePreviousList), 3},
      {"MSn", Value(E::MsScanMode::MSn), 3},
      {"ScanTypeSrm", Value(E::MsScanType::ScanTypeSrm), 3},
      {"IsQivl", Value(E::MsType::IsQivl), 1},
      {"Centroid", Value(E::DataMode::Centroid), 1},
      {"ZMsntoMsn", Value(E::ScanMode::ZMsntoMsn), 14},
      {"Parent", Value(E::ScanMode::Parent), 26},
      {"Amu", Value(E::ToleranceUnit::Amu), 2},
      {"QcStandard", static_cast<std::int32_t>(FileIoStructs::ConditionCode::QcStandard), 5},
      {"RunProgram", static_cast<std::int32_t>(FileIoStructs::ActionCode::RunProgram), 2},
      {"Csv", static_cast<std::int32_t>(FileIoStructs::ExportTypes::Csv), 3},
      {"Results", static_cast<std::int32_t>(FileIoStructs::ExportContent::Results), 1},
  };
  // An EXPECT in a plain loop, so one run reports every wrong value, each with its name.
  for (const auto& c : enums) EXPECT_EQ(c.actual, c.expected) << c.name;

  // Each flag byte's masks are 1 to 128 in turn.
  using C = DM::OldVarqConstants;
  // A row is one flag byte in bit order, so a name's place fixes its mask: SMTLR stands fifth and
  // has to be 16. Related names can fall in two bytes: SMA2LM is 128 in the second row and SMA2HM
  // is 1 in the third. A mask therefore means something only together with its byte.
  const std::array<std::array<std::uint8_t, 8>, 7> groups{{
      {C::SMUP, C::SMDOWN, C::SMBAD, C::SMPLOS, C::SMTLR, C::SMTHR, C::SMTPF, C::SMTPF2},
      {C::SMA1PO, C::SMA1NE, C::SMA1LM, C::SMA1HM, C::SMA1AB, C::SMA2PO, C::SMA2NE, C::SMA2LM},
      {C::SMA2HM, C::SMA2AB, C::SMA3PO, C::SMA3NE, C::SMA3LM, C::SMA3HM, C::SMA3AB, C::SMA4PO},
      {C::SMA4NE, C::SMA4LM, C::SMA4HM, C::SMA4AB, C::SMBSCN, C::SMESCN, C::SMEXPL, C::SMLINR},
      {C::SMSEI, C::SMSCI, C::SMSPOS, C::SMSNEG, C::SMSFD, C::SMSFAB, C::SMSTSP, C::SMSESI},
      {C::SMAPCI, C::SMPAR, C::SMDAU, C::SMQ3MS, C::SMQ1MS, C::SMNGN, C::SMNLO, C::SMFF1},
      {C::SmFf2, C::SmCgas, C::SmPrf, C::SmBeqq, C::SmPmdt, C::SmLasr, C::SmMlti, C::SmAver},
  }};
  const std::array<std::uint8_t, 8> powers{1, 2, 4, 8, 16, 32, 64, 128};
  for (std::size_t g = 0; g < groups.size(); ++g) EXPECT_EQ(groups[g], powers) << "flag byte " << g;
  // The last flag byte has six masks here, 1 to 32, so it is compared apart from the full rows of
  // eight.
  EXPECT_EQ((std::array<std::uint8_t, 6>{C::SmBsub, C::SmSynt, C::SmNgap, C::SmAcid, C::SmPatd, C::SmNct}),
            (std::array<std::uint8_t, 6>{1, 2, 4, 8, 16, 32}));

  // The status tables are made of the named texts.
  EXPECT_EQ(C::SourceTypeStrings[3], C::ESI);
  EXPECT_EQ(C::ESI, "Esi");
  EXPECT_EQ(C::AsStatusStrings[9], "Injecting Sample");
  EXPECT_EQ(C::AnalysisStatusStrings[5], "Pause");
  EXPECT_EQ(C::SystemStatusStrings[3], "Standby");
  EXPECT_EQ(C::LcStatusStrings[4], "Waiting for Injection");
  EXPECT_EQ(C::Idling, "Idle");
  EXPECT_EQ(C::WaitingForInlet, "Wait for Inlet");
  EXPECT_EQ(C::StopPending, "Stop Pending");
}

}  // namespace
}  // namespace VelmorPexton::Testing
