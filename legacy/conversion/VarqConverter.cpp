/*
 * Turns records of an older raw format into fixed-layout records, field headers and scan events.
 * Each header builder lists fields in the byte order that its matching writer uses, so the two
 * must change together. The status log goes further: one shared table of rows drives both its
 * header and its writer. Writers get a bounds-checked encoder for the target range and then put
 * fields at offsets relative to the record; the buffer must already be large enough, because
 * nothing here grows it. Scan events are filled through a local info value that is stored back
 * before the hashes are updated.
 */
#include "legacy/conversion/VarqConverter.h"

#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/PackedRecord.h"
#include "legacy/conversion/OldVarqConstants.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using FileIoStructs::DataTypes;
using FileIoStructs::InstStatusStruct;
using FileIoStructs::PackedEncoder;
using FileIoStructs::ReadBackStruct;
using StructWrappers::Scan::ScanEvent;
using C = OldVarqConstants;
using OldVarqEnums::MsScanMode;
using OldVarqEnums::MsScanType;
using OldVarqEnums::Value;

// Rebuilds a word of bits from a reading delivered as a float. Going through int32_t keeps the
// two's complement pattern, so -1.0f becomes 0xFFFFFFFF.
DigitalIn::DigitalIn(float value) noexcept {
  // Converting a float that int32_t cannot represent is undefined in C++, so NaN, infinities and
  // out-of-range values are stopped before the cast and leave bits_ at its initial value.
  if (std::isfinite(value) && value > -2147483649.0f && value < 2147483648.0f) {
    bits_ = static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
  }
}

namespace {

// An encoder over `size` bytes at `offset` of `buffer`, which must hold them.
PackedEncoder At(VarqConverter::Buffer& buffer, std::int64_t offset, std::int64_t size) {
  // The subtraction runs only once offset is known to lie between 0 and the buffer size, so it
  // cannot overflow the way offset + size could. With a 100-byte buffer, offset 80 and size 26,
  // the 20 bytes left are too few and the call throws.
  if (offset < 0 || size < 0 || offset > static_cast<std::int64_t>(buffer.size()) ||
      static_cast<std::int64_t>(buffer.size()) - offset < size) {
    throw Data::IndexOutOfRangeException(fmt::format(
        "A converted record of {} bytes at {} does not fit its buffer of {} bytes.", size, offset, buffer.size()));
  }
  // The encoder is built on a raw pointer into the vector, so the buffer must not be resized while
  // the encoder is in use.
  return PackedEncoder(buffer.data() + offset, static_cast<std::size_t>(size));
}

// ASCII text as UTF-16LE, cut or zero-padded to `units`.
std::vector<std::uint8_t> WideText(std::string_view text, std::int32_t units) {
  // Zero-filling up front supplies both the padding and the high byte of each unit. "ABC" in 4
  // units gives 41 00 42 00 43 00 00 00, and in 2 units 41 00 42 00. Text that fills every unit
  // has no terminator.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(units) * 2, 0);
  for (std::size_t i = 0; i < text.size() && i < static_cast<std::size_t>(units); ++i) {
    // Only the low byte of the unit is set, which is correct UTF-16 for ASCII input only.
    out[2 * i] = static_cast<std::uint8_t>(text[i]);
  }
  return out;
}

// Copies the whole block, so the size of `bytes` decides how far the field reaches; callers keep
// it equal to the field's width in the layout.
void PutBytes(PackedEncoder& o, std::size_t offset, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) o.Put<std::uint8_t>(offset + i, bytes[i]);
}

// The items are added in list order, and that order is the field order of the record, so a list
// can't be rearranged without moving the offsets in its writer.
std::shared_ptr<DataDescriptors> Header(
    std::initializer_list<std::tuple<const char*, DataTypes, std::uint32_t>> items) {
  auto header = std::make_shared<DataDescriptors>(static_cast<std::int32_t>(items.size()));
  for (const auto& [label, type, width] : items) header->AddItem(DataDescriptor(label, type, width));
  return header;
}

// ---- Status log -------------------------------------------------------------------------------

enum class When { Always, Autosampler, Lc };

// One row of the status log. An Empty row has neither function, a WideCharString row needs Text
// and the other types need Number. Width goes to the header alone; the writer advances by the size
// of the encoded text, so a text row's Width must match the length given to its Text function.
struct StatusItem {
  const char* Label;
  DataTypes Type;
  std::uint32_t Width;
  When Condition;
  // Numbers, bits and flags.
  double (*Number)(const InstStatusStruct&, const DigitalIn&);
  // Texts.
  std::vector<std::uint8_t> (*Text)(const InstStatusStruct&, const DigitalIn&);
};

using RB = ReadBackStruct;
using D = DigitalIn;

// These macros expand to lambdas without captures, which is what lets them convert to the plain
// function pointers of StatusItem.
#define VQ_RB(name) [](const InstStatusStruct& s, const D&) -> double { return s.ReadBacks[RB::name]; }
// Passes on the value of the input as it is read, without inversion.
#define VQ_BIT(bit) [](const InstStatusStruct&, const D& d) -> double { return d.Get(D::bit); }
// Inverts the input: a clear bit is stored as 1 and a set bit as 0. Choosing between this and
// VQ_BIT therefore decides the polarity of the row.
#define VQ_NOTBIT(bit) \
  [](const InstStatusStruct&, const D& d) -> double { return VarqConverter::ByteToZeroOne(d.Get(D::bit)); }
// The expression refers to the lambda's parameter by the name `s`, so that name is part of the
// macro's contract. It can also scale a value: a pump Speed of 1.5 is logged as 1500.
#define VQ_NUM(expr) [](const InstStatusStruct& s, const D&) -> double { return (expr); }
// `index` is pasted into the lambda body and evaluated against `s` for each record, not when the
// table is built.
#define VQ_TEXT(index, table, width)                                              \
  [](const InstStatusStruct& s, const D&) {                                       \
    return VarqConverter::EncodeStatusMessage(static_cast<std::int32_t>(index), C::table, width); \
  }

constexpr DataTypes kEmpty = DataTypes::Empty;
constexpr DataTypes kFloat = DataTypes::Float;
constexpr DataTypes kYesNo = DataTypes::YesNo;
constexpr DataTypes kText = DataTypes::WideCharString;

// The rows are in record order, and both the header builder and the writer walk them, so adding or
// moving a row changes the two alike. The static is built on the first call and shared afterwards.
// A new row also affects the fixed counts in VarqCreateZandStatusLogHeader and the entry size that
// callers pass to the writer.
const std::vector<StatusItem>& StatusItems() {
  static const std::vector<StatusItem> items = {
      {"API SOURCE", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Source Voltage (kV):", kFloat, 2, When::Always, VQ_RB(RBKVDAC), nullptr},
      {"Source Current (uA):", kFloat, 2, When::Always, VQ_RB(RBKVCDAC), nullptr},
      {"Vaporizer Thermocouple OK:", kYesNo, 0, When::Always, VQ_BIT(ApcItcFail), nullptr},
      {"Vaporizer Temp (C):", kFloat, 2, When::Always, VQ_RB(RBAPCIHeat), nullptr},
      {"Sheath Gas Flow Rate ():", kFloat, 2, When::Always, VQ_RB(RBSheathFlow), nullptr},
      {"Aux Gas Flow Rate():", kFloat, 2, When::Always, VQ_RB(RBAuxFlow), nullptr},
      {"Capillary RTD OK:", kYesNo, 0, When::Always, VQ_BIT(CapillaryRtdFail), nullptr},
      {"Capillary Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBCapVolt), nullptr},
      {"Capillary Temp (C):", kFloat, 2, When::Always, VQ_RB(RBCapHeat), nullptr},
      {"8 kV supply at limit:", kYesNo, 0, When::Always, VQ_BIT(Kvcl8), nullptr},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"VACUUM", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Vacuum OK:", kYesNo, 0, When::Always, VQ_NOTBIT(VacuumOk), nullptr},
      {"Ion Gauge Pressure OK:", kYesNo, 0, When::Always, VQ_NOTBIT(IonGaugePressureOk), nullptr},
      {"Ion Gauge Status:", DataTypes::OnOff, 0, When::Always, VQ_NOTBIT(IonGaugeOn), nullptr},
      {"Ion Gauge (x10e-5 Torr):", kFloat, 2, When::Always, VQ_RB(RBIonGauge), nullptr},
      {"Convectron Pressure OK:", kYesNo, 0, When::Always, VQ_NOTBIT(ConvPressOk), nullptr},
      {"Convectron Gauge (Torr):", kFloat, 2, When::Always, VQ_RB(RBConvectGauge), nullptr},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"TURBO PUMP", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Status:", kText, 14, When::Always, nullptr,
       VQ_TEXT(s.TurboPumpStatus.Status, TurboStatusStrings, C::MaxTurboStatusLength)},
      {"Life (hours):", kFloat, 2, When::Always, VQ_NUM(s.TurboPumpStatus.Life), nullptr},
      {"Speed (rpm):", kFloat, 2, When::Always, VQ_NUM(s.TurboPumpStatus.Speed * 1000.0f), nullptr},
      {"Power (Watts):", kFloat, 2, When::Always, VQ_NUM(s.TurboPumpStatus.Watts), nullptr},
      {"Temperature (C):", kFloat, 2, When::Always, VQ_NUM(s.TurboPumpStatus.Temp), nullptr},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"ION OPTICS", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Octapole Frequency On:", kYesNo, 0, When::Always, VQ_NOTBIT(OctFreqOn), nullptr},
      {"Octapole 1 Offset (V):", kFloat, 2, When::Always, VQ_RB(RBOct1Offset), nullptr},
      {"Octapole 2 Offset (V):", kFloat, 2, When::Always, VQ_RB(RBOct2Offset), nullptr},
      {"Lens Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBOctLens), nullptr},
      {"Trap DC Offset (V):", kFloat, 2, When::Always, VQ_RB(RBTRapOffset), nullptr},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"MAIN RF", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Reference Sine Wave OK:", kYesNo, 0, When::Always, VQ_NOTBIT(RefSineOn), nullptr},
      {"Standing Wave Ratio Failed:", kYesNo, 0, When::Always, VQ_NOTBIT(SwrFail), nullptr},
      {"Main RF DAC (steps):", kFloat, 2, When::Always, VQ_RB(RBRFDac), nullptr},
      {"Main RF Detected (V):", kFloat, 2, When::Always, VQ_RB(RBDetectRF), nullptr},
      {"RF Detector Temp (C):", kFloat, 2, When::Always, VQ_RB(RBRFDetectTemp), nullptr},
      {"Main RF Modulation (V):", kFloat, 2, When::Always, VQ_RB(RBRFModule), nullptr},
      {"Main RF Amplifier (Vp/p):", kFloat, 2, When::Always, VQ_RB(RBRFOut), nullptr},
      {"RF Generator Temp (C):", kFloat, 2, When::Always, VQ_RB(RBRFGenTemp), nullptr},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"ION DETECTION SYSTEM", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Multiplier Actual (V):", kFloat, 2, When::Always, VQ_RB(RBMultVolt), nullptr},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"POWER SUPPLIES", kEmpty, 0, When::Always, nullptr, nullptr},
      {"+5V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSP5V), nullptr},
      {"-15V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSM15V), nullptr},
      {"+15V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSP15V), nullptr},
      {"+24V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSP24V), nullptr},
      {"-28V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSM28V), nullptr},
      {"+28V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSP28V), nullptr},
      {"+28V Supply Current (Amps):", kFloat, 2, When::Always, VQ_RB(RBPSP28C), nullptr},
      {"+35V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSP35V), nullptr},
      {"+36V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSP36V), nullptr},
      {"-150V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSM150V), nullptr},
      {"+150V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSP150V), nullptr},
      {"-205V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSM215V), nullptr},
      {"+205V Supply Voltage (V):", kFloat, 2, When::Always, VQ_RB(RBPSP215V), nullptr},
      {"Ambient Temp (C):", kFloat, 2, When::Always, VQ_RB(RBAmbTemp), nullptr},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"INSTRUMENT STATUS", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Instrument:", kText, 10, When::Always, nullptr,
       VQ_TEXT(s.SysStatus & C::InstStatMask, SystemStatusStrings, C::MaxInstStatusLength)},
      {"Analysis:", kText, 15, When::Always, nullptr,
       VQ_TEXT(s.AnalState, AnalysisStatusStrings, C::MaxAnalysisLength)},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"AUTOSAMPLER", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Status:", kText, 21, When::Always, nullptr,
       VQ_TEXT(s.AutoSamplerStatus.Status, AsStatusStrings, C::MaxAutosamplerStatusLength)},
      {"Current Vial Position:", DataTypes::Short, 0, When::Autosampler, VQ_NUM(s.AutoSamplerStatus.VialPos), nullptr},
      {"Number of Injection(s):", DataTypes::Short, 0, When::Autosampler, VQ_NUM(s.AutoSamplerStatus.InjNum), nullptr},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"LC PUMP", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Status:", kText, 22, When::Always, nullptr, VQ_TEXT(s.LcStatus.Status, LcStatusStrings, C::MaxLCStatusLength)},
      {"Run Time (min):", kFloat, 2, When::Lc, VQ_NUM(s.LcStatus.RunTime), nullptr},
      {"Flow Rate (mL/min):", kFloat, 2, When::Lc, VQ_NUM(s.LcStatus.FlowRate[0]), nullptr},
      {"Pump Pressure (psi):", kFloat, 2, When::Lc, VQ_NUM(s.LcStatus.Pressure[0]), nullptr},
      {"Temperature (C):", kFloat, 2, When::Lc, VQ_NUM(s.LcStatus.Temperature), nullptr},
      {"Composition A (%):", kFloat, 2, When::Lc, VQ_NUM(s.LcStatus.Composition[0]), nullptr},
      {"Composition B (%):", kFloat, 2, When::Lc, VQ_NUM(s.LcStatus.Composition[1]), nullptr},
      {"Composition C (%):", kFloat, 2, When::Lc, VQ_NUM(s.LcStatus.Composition[2]), nullptr},
      {"Composition D (%):", kFloat, 2, When::Lc, VQ_NUM(s.LcStatus.Composition[3]), nullptr},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"SYRINGE PUMP", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Status:", kText, 14, When::Always, nullptr,
       VQ_TEXT(s.SyringePumpStatus.Status, SyringeStatusStrings, C::MaxSyringePumpStatusLength)},
      {"Flow Rate (uL/min):", kFloat, 2, When::Always, VQ_NUM(s.SyringePumpStatus.FlowRate), nullptr},
      {"Infused Volume (uL):", kFloat, 2, When::Always, VQ_NUM(s.SyringePumpStatus.CurrVol * 1000.0f), nullptr},
      {"Syringe Diameter (mm):", kFloat, 2, When::Always, VQ_NUM(s.SyringePumpStatus.Diameter), nullptr},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"DIGITAL INPUTS", kEmpty, 0, When::Always, nullptr, nullptr},
      {"READY IN is active:", DataTypes::TrueFalse, 0, When::Always, VQ_BIT(UserDin2), nullptr},
      {"START IN is active:", DataTypes::TrueFalse, 0, When::Always, VQ_BIT(UserDin1), nullptr},
      {"Divert/Inject valve:", kText, 7, When::Always, nullptr,
       [](const InstStatusStruct&, const D& d) {
         // The valve position comes from two separate inputs, which are expected to disagree.
         const bool load = d.Get(D::LoadInject) != 0;
         const bool inject = d.Get(D::DivertInjectBit1) != 0;
         // Exactly one bit set names a position. Both set or both clear is contradictory and
         // yields the Error text.
         const std::string_view text = load && !inject ? C::Load : (inject && !load ? C::Inject : C::Error);
         // Returns the full field length whatever the text, so the rows that follow keep their
         // position.
         return WideText(text, C::MaxDivertValvePositionLength);
       }},
      {"", kEmpty, 0, When::Always, nullptr, nullptr},
      {"UV DETECTOR", kEmpty, 0, When::Always, nullptr, nullptr},
      {"Status:", kText, 14, When::Always, nullptr,
       VQ_TEXT(s.UvStatus.Status, UvStatusStrings, C::MaxUVDetectorStatusLength)},
  };
  return items;
}

#undef VQ_RB
#undef VQ_BIT
#undef VQ_NOTBIT
#undef VQ_NUM
#undef VQ_TEXT

// The header builder and the writer must call this with the same two flags. Otherwise the record
// would hold fields that the header doesn't describe, or lack some that it does.
bool Included(When when, bool hasAutosampler, bool hasLc) {
  return when == When::Always || (when == When::Autosampler && hasAutosampler) || (when == When::Lc && hasLc);
}

}  // namespace

// The result is 2 * length bytes for known and unknown indexes alike, which keeps the fixed record
// layouts intact.
std::vector<std::uint8_t> VarqConverter::EncodeStatusMessage(std::int32_t index,
                                                             std::span<const std::string_view> table,
                                                             std::int32_t length) {
  // The sign is tested before the cast to size_t, as a negative index would turn into a huge
  // value. Both -1 and an index equal to the table size fall back to Unknown.
  const std::string_view text = index >= 0 && static_cast<std::size_t>(index) < table.size()
                                    ? table[static_cast<std::size_t>(index)]
                                    : C::Unknown;
  return WideText(text, length);
}

std::shared_ptr<DataDescriptors> VarqConverter::VarqCreateZandTrailerExtraHeader() {
  // The field sizes add up to TrailerExtraSize: 2 + 4 + 1 + 1 + 4 + 4 + 6 + 1 + 1 + 2 = 26.
  // VarqWriteZandTrailerExtra hard-codes the resulting offsets.
  return Header({{"Micro Scan Count:", DataTypes::Short, 0},
                 {"Ion Injection Time (ms):", DataTypes::Float, 2},
                 {"Scan Segment:", DataTypes::Char, 0},
                 {"Scan Event:", DataTypes::Char, 0},
                 {"Elapsed Scan Time (sec):", DataTypes::Float, 2},
                 {"API Source CID Energy:", DataTypes::Float, 2},
                 {"Resolution:", DataTypes::CharString, 6},
                 {"Average Scan by Inst:", DataTypes::YesNo, 0},
                 {"BackGd Subtracted by Inst:", DataTypes::YesNo, 0},
                 {"Charge State:", DataTypes::Short, 0}});
}

std::shared_ptr<DataDescriptors> VarqConverter::VarqCreateZandTuneMethodHeader() {
  const auto d = DataTypes::Double;
  // Sixteen doubles take 128 bytes, the three texts of 9, 16 and 9 two-byte units take 68, and
  // four pairs of a short and a double take 40. That makes the 236 bytes of TuneRecordSize and
  // gives the offsets used in VarqWriteZandTuneData.
  return Header({{"Capillary Temp (C):", d, 2},
                 {"APCI Vaporizer Temp (C):", d, 2},
                 {"Source Voltage (kV):", d, 2},
                 {"Source Current (uA):", d, 2},
                 {"Sheath Gas Flow ():", d, 2},
                 {"Aux Gas Flow ():", d, 2},
                 {"Capillary Voltage (V):", d, 2},
                 {"Tube Lens Offset (V):", d, 2},
                 {"Octapole RF Amplifier (Vp-p):", d, 2},
                 {"Octapole 1 Offset (V):", d, 2},
                 {"Octapole 2 Offset (V):", d, 2},
                 {"InterOctapole Lens Voltage (V):", d, 2},
                 {"Trap DC Offset Voltage (V):", d, 2},
                 {"Multiplier Voltage (V):", d, 2},
                 {"Maximum Ion Time (ms):", d, 2},
                 {"Ion Time (ms):", d, 2},
                 {"Data Type:", DataTypes::WideCharString, 9},
                 {"Source Type:", DataTypes::WideCharString, 16},
                 {"Polarity:", DataTypes::WideCharString, 9},
                 {"Zoom Micro Scans:", DataTypes::Short, 0},
                 {"Zoom Agc Target:", d, 2},
                 {"Full Micro Scans:", DataTypes::Short, 0},
                 {"Full Agc Target:", d, 2},
                 {"SIM Micro Scans:", DataTypes::Short, 0},
                 {"SIM Agc Target:", d, 2},
                 {"MSn Micro Scans:", DataTypes::Short, 0},
                 {"MSn Agc Target:", d, 2}});
}

std::shared_ptr<DataDescriptors> VarqConverter::VarqCreateZandStatusLogHeader(bool hasAutosampler, bool hasLc) {
  // The counts mirror the table: 86 unconditional rows, headings and blank separators included, 2
  // autosampler rows and 8 LC rows, so 96 with both devices. They need updating whenever a row is
  // added or removed.
  const std::int32_t capacity = 86 + (hasAutosampler ? 2 : 0) + (hasLc ? 8 : 0);
  auto header = std::make_shared<DataDescriptors>(capacity);
  for (const auto& item : StatusItems()) {
    // Just the device readings drop out; the section heading and the "Status:" row of an absent
    // device remain.
    if (Included(item.Condition, hasAutosampler, hasLc))
      header->AddItem(DataDescriptor(item.Label, item.Type, item.Width));
  }
  return header;
}

// Lays the fields out back to back, with a running position in place of fixed offsets, because the
// optional rows shift what follows them.
void VarqConverter::VarqWriteZandStatusLog(Buffer& buffer, const InstStatusStruct& status, bool hasAutosampler,
                                           bool hasLc, std::int32_t entrySize, std::int64_t offset) {
  // entrySize has to cover the 4-byte time plus the included rows. An autosampler adds two shorts,
  // 4 bytes, and an LC adds eight floats, 32 bytes.
  PackedEncoder o = At(buffer, offset, entrySize);
  // The retention time leads the record and has no row in the table or the header, which is why
  // the rows start at byte 4.
  o.Put<float>(0, status.RetentionTime);
  // The digital inputs arrive as one float readback, decoded once here for all the bit rows of
  // this record.
  const DigitalIn bits(status.ReadBacks[ReadBackStruct::RBDIN1]);
  std::size_t at = 4;
  for (const auto& item : StatusItems()) {
    if (!Included(item.Condition, hasAutosampler, hasLc)) continue;
    switch (item.Type) {
      // Headings and separators exist in the header but take no bytes in the record.
      case DataTypes::Empty:
        break;
      case DataTypes::YesNo:
      case DataTypes::OnOff:
      case DataTypes::TrueFalse:
        o.Put<std::uint8_t>(at, static_cast<std::uint8_t>(item.Number(status, bits)));
        at += 1;
        break;
      case DataTypes::Short:
        o.Put<std::int16_t>(at, static_cast<std::int16_t>(item.Number(status, bits)));
        at += 2;
        break;
      case DataTypes::Float:
        o.Put<float>(at, static_cast<float>(item.Number(status, bits)));
        at += 4;
        break;
      // Every type without its own case lands here and calls Text. A new numeric row type needs a
      // case above, or its null Text pointer would be called.
      default: {
        const auto text = item.Text(status, bits);
        PutBytes(o, at, text);
        at += text.size();
        break;
      }
    }
  }
}

// Builds the event from flag bytes and mode numbers of the scan header. Fields that no branch
// below sets keep the values that the new ScanEvent started with.
std::shared_ptr<ScanEvent> VarqConverter::VarqCreateZandTrailerScanEvent(std::int32_t filterMassPrecision,
                                                                         const TrailerStruct& t, std::int32_t index) {
  auto e = std::make_shared<ScanEvent>(filterMassPrecision, index);
  // `info` is a local value, so the changes below reach the event only through SetScanEventInfo
  // near the end.
  auto info = e->ScanEventInfo();
  const auto& flags = t.SpectFlags;
  info.IsValid = 1;
  // The masked bit is stored where it stands, without a shift down to 0 or 1.
  info.Polarity = flags[1] & C::SMA1PO;
  info.ScanDataType = (flags[0] & C::SMTPF) != 0 ? 1 : 0;
  // The three special scan kinds are coded as negative orders and tested in a fixed priority, so
  // if several bits are set the first match wins. The reactions below are still counted from
  // t.Msn, not from this code.
  if ((flags[5] & C::SMPAR) != 0) {
    info.MSOrder = -1;
  } else if ((flags[5] & C::SMNGN) != 0) {
    info.MSOrder = -3;
  } else if ((flags[5] & C::SMNLO) != 0) {
    info.MSOrder = -2;
  } else {
    info.MSOrder = static_cast<std::int8_t>(t.Msn);
  }
  // Compared in the record's own single precision, where the stored 0.001 meets the threshold.
  const float energy = std::fabs(t.SourceCidEnergy);
  // The coding is inverted: 1 means no source fragmentation and 0 means it was on. The sign of the
  // energy is ignored, and NaN counts as off. Widened to double, 0.001f is about 0.00100000005,
  // which would no longer pass a limit of 0.001.
  info.SourceFragmentation = std::isnan(energy) || energy <= static_cast<float>(C::SourceCidThesold) ? 1 : 0;
  // Inverted like the field above: 0 marks a turbo scan.
  info.TurboScan = t.ScanRate == C::ScanRateTurbo ? 0 : 1;
  // A mode above both ranges matches neither branch and leaves DependentData at its initial value.
  if (t.ScanMode >= C::MinDependentScanMode && t.ScanMode <= C::MaxDependentScanMode) {
    info.DependentData = 1;
  } else if (t.ScanMode <= C::MaxNonDependentScanMode) {
    info.DependentData = 0;
  }
  switch (static_cast<OldVarqEnums::ScanMode>(t.ScanMode)) {
    case OldVarqEnums::ScanMode::FullScan:
    case OldVarqEnums::ScanMode::MstoMsn:
    case OldVarqEnums::ScanMode::MsntoMsn:
    case OldVarqEnums::ScanMode::ZMstoMsn:
    case OldVarqEnums::ScanMode::ZMsntoMsn:
      info.ScanType = 0;
      break;
    case OldVarqEnums::ScanMode::ZoomScan:
    case OldVarqEnums::ScanMode::MstozMs:
    case OldVarqEnums::ScanMode::MsntozMsn:
      info.ScanType = 1;
      break;
    case OldVarqEnums::ScanMode::SimSrmCrm:
      // For this mode the order selects the type: 1 gives 2, 2 gives 3 and anything higher gives
      // 4. An order below 1 sets nothing here and is rejected by the stage check below.
      if (t.Msn == 1) info.ScanType = 2;
      if (t.Msn == 2) info.ScanType = 3;
      if (t.Msn > 2) info.ScanType = 4;
      break;
    // An unlisted mode isn't an error; ScanType simply keeps its initial value.
    default:
      break;
  }
  // One reaction per stage beyond the first, each from the header's per-stage values.
  const std::int64_t stages = static_cast<std::int64_t>(t.Msn) - 1;
  // Order 1 has zero stages and gets no reactions; order 0 gives -1 and throws. The upper limit is
  // checked against SetMass alone, so NotchWidth and CollisEnergy must be at least as long.
  if (stages < 0 || stages > static_cast<std::int64_t>(t.SetMass.size())) {
    throw Data::IndexOutOfRangeException(fmt::format(
        "The scan header of scan index {} has MS order {}, which its {} per-stage values cannot hold.", index, t.Msn,
        t.SetMass.size()));
  }
  std::vector<StructWrappers::Scan::Reaction> reactions;
  reactions.reserve(static_cast<std::size_t>(stages));
  for (std::size_t i = 0; i < static_cast<std::size_t>(stages); ++i) {
    // Stage i reads slot i of each array, so an order 3 scan uses slots 0 and 1.
    reactions.emplace_back(1u, false, t.SetMass[i], t.NotchWidth[i], t.CollisEnergy[i], 0.0, 0.0, 0.0);
  }
  e->SetReactions(std::move(reactions));
  e->SetMassRanges({{static_cast<double>(t.LowMassScan), static_cast<double>(t.HighMassScan)}});
  // The info goes back into the event before UpdateHashes, which therefore runs on the finished
  // event.
  e->SetScanEventInfo(info);
  e->UpdateHashes();
  return e;
}

// Builds an event from the method instead of from a recorded scan. Unusable input doesn't throw:
// the event is still returned with its reactions and mass ranges, but with IsValid at 0, which
// callers have to check.
std::shared_ptr<ScanEvent> VarqConverter::VarqCreateZandScanEvent(const MsScanEvent& m) {
  auto e = std::make_shared<ScanEvent>();
  auto info = e->ScanEventInfo();
  const auto& s = m.MsScanEventStructInfo();
  bool valid = true;
  info.Polarity = static_cast<std::uint8_t>(s.Polarity & 0xFF);
  switch (s.ScanMode) {
    case Value(MsScanMode::MsMs):
      info.MSOrder = 2;
      break;
    case Value(MsScanMode::MSn): {
      // Each reaction adds a stage to the first one, so 2 reactions mean order 3. The limit of 100
      // also keeps the value within int8_t: 99 reactions are accepted, while 100 make the event
      // invalid and leave MSOrder untouched.
      const std::size_t order = m.ReactionsInfo().size() + 1;
      if (order > 100) {
        valid = false;
      } else {
        info.MSOrder = static_cast<std::int8_t>(order);
      }
      break;
    }
    default:
      // Any other mode is treated as a single-stage scan and doesn't invalidate the event.
      info.MSOrder = 1;
      break;
  }
  switch (s.ScanType) {
    case Value(MsScanType::ScanTypeFull):
      info.ScanType = 0;
      break;
    case Value(MsScanType::ScanTypeSim):
      info.ScanType = 2;
      break;
    case Value(MsScanType::ScanTypeZoom):
      info.ScanType = 1;
      break;
    case Value(MsScanType::ScanTypeSrm):
      // SRM in MsMs mode becomes 3; in every other mode it becomes 4, the value that
      // VarqCreateZandTrailerScanEvent uses for orders above 2.
      info.ScanType = s.ScanMode == Value(MsScanMode::MsMs) ? 3 : 4;
      break;
    default:
      // Unlike an unknown scan mode, an unknown scan type invalidates the event.
      valid = false;
      break;
  }
  // BoolToOnOffByte maps true to 0, so this field and TurboScan use 0 for on, whereas
  // DependentData and IsValid use 1 for yes.
  info.SourceFragmentation = BoolToOnOffByte(s.UseSourceCID);
  info.TurboScan = BoolToOnOffByte(s.TurboScanMode);
  info.DependentData = s.DepDataFlag > 0 ? 1 : 0;
  info.IsValid = valid ? 1 : 0;
  e->SetReactions(m.ReactionsInfo());
  e->SetMassRanges(m.MassRangesInfo());
  e->SetScanEventInfo(info);
  e->UpdateHashes();
  return e;
}

void VarqConverter::VarqWriteZandScanIndex(Buffer& buffer, const TrailerStruct& t, std::int32_t index,
                                           bool hasSegmentTable, std::int64_t offset) {
  PackedEncoder o = At(buffer, offset, ScanIndexSize);
  const std::uint8_t flags = t.SpectFlags[0];
  // The SMTLR bit takes precedence, so a scan with both bits set gets packet type 1.
  // VarqWriteZandTrailerExtra treats that same case differently and writes an empty resolution.
  const std::uint32_t packetType = (flags & C::SMTLR) != 0 ? 1u : ((flags & C::SMTHR) != 0 ? 2u : 0u);
  // The segment in the high half and the event in the low half, both counted from 0.
  const std::int32_t scanTypeIndex =
      hasSegmentTable ? static_cast<std::int32_t>((static_cast<std::uint32_t>(t.ScanSegment - 1) << 16) |
                                                    (static_cast<std::uint32_t>(t.ScanEvent - 1) & 0xFFFFu))
                        : -1;
  o.Put<std::uint32_t>(0, t.DataPos);
  o.Put<std::int32_t>(4, index);
  // With a segment table, segment 2 and event 3 give (1 << 16) | 2 = 65538. The mask on the event
  // confines it to the low half, so an event of 0 wraps to 0xFFFF without disturbing the segment.
  o.Put<std::int32_t>(8, scanTypeIndex);
  // Scan numbers count from 1 while the index counts from 0.
  o.Put<std::int32_t>(12, index + 1);
  o.Put<std::uint32_t>(16, packetType);
  o.Put<std::int32_t>(20, t.NumberPackets);
  // Ticks become minutes here: a StartTime of 90000 is stored as 90000 / 600000 = 0.15.
  o.Put<double>(24, MsToMin(t.StartTime));
  o.Put<double>(32, t.IntegIntensity);
  o.Put<double>(40, static_cast<double>(t.PeakIntensity));
  o.Put<double>(48, static_cast<double>(t.PeakMass));
  o.Put<double>(56, static_cast<double>(t.LowMassScan));
  o.Put<double>(64, static_cast<double>(t.HighMassScan));
}

void VarqConverter::VarqWriteZandUvScanIndex(Buffer& buffer, const TrailerStruct& t, std::int32_t channelCount,
                                             std::int32_t index, std::int64_t offset) {
  PackedEncoder o = At(buffer, offset, UvScanIndexSize);
  // Byte position of this scan's channel block, at 8 bytes per channel: index 3 with 2 channels
  // gives 48. The product is formed in 64 bits and then narrowed to the 32-bit field. channelCount
  // has to equal the number of channels that VarqWriteZandUvChannelData writes per scan.
  o.Put<std::uint32_t>(0, static_cast<std::uint32_t>(static_cast<std::int64_t>(index) * channelCount * 8));
  o.Put<std::int32_t>(4, index + 1);
  o.Put<std::int32_t>(8, 13);
  o.Put<std::int32_t>(12, 1);
  o.Put<std::int32_t>(16, channelCount);
  o.Put<std::int32_t>(20, 0);
  // Fields without a source value are written as explicit zeros, so nothing left in the buffer
  // shows through.
  o.Put<double>(24, 0.0);
  o.Put<double>(32, MsToMin(t.StartTime));
  o.Put<double>(40, 0.0);
  o.Put<double>(48, 0.0);
  o.Put<double>(56, 0.0);
}

void VarqConverter::VarqWriteZandUvChannelData(Buffer& buffer, std::span<const float> inputs, std::uint8_t mask,
                                               std::int64_t offset) {
  std::int64_t at = offset;
  for (std::size_t ch = 0; ch < 4; ++ch) {
    // Unselected channels leave no gap. Mask 5 stores input 0 at offset and input 2 at offset + 8;
    // mask bits above the fourth are ignored.
    if ((mask & (1u << ch)) == 0) continue;
    // Checked per selected channel, so a short input list is accepted when the mask doesn't ask
    // for the missing ones. Channels written before the throw stay in the buffer.
    if (ch >= inputs.size()) throw Data::IndexOutOfRangeException("The scan header holds fewer than 4 analog inputs.");
    // Each value gets its own bounds check, because the total length depends on the mask. An empty
    // mask therefore checks and writes nothing.
    At(buffer, at, 8).Put<double>(0, static_cast<double>(inputs[ch]));
    at += 8;
  }
}

void VarqConverter::VarqWriteZandTrailerExtra(Buffer& buffer, const TrailerStruct& t, std::int64_t offset) {
  PackedEncoder o = At(buffer, offset, TrailerExtraSize);
  o.Put<std::int16_t>(0, static_cast<std::int16_t>(t.UScanCount));
  o.Put<float>(2, t.IonTime);
  o.Put<std::uint8_t>(6, t.ScanSegment);
  o.Put<std::uint8_t>(7, t.ScanEvent);
  o.Put<float>(8, t.ElapsedTime);
  o.Put<float>(12, t.SourceCidEnergy);
  const bool low = (t.SpectFlags[0] & C::SMTLR) != 0;
  const bool high = (t.SpectFlags[0] & C::SMTHR) != 0;
  // Contradictory flags, with both bits set, give an empty text, while neither bit gives "N/A".
  const char* resolution = low && high ? "" : (low ? "Low" : (high ? "High" : "N/A"));
  // All 6 bytes are written even for a shorter text, so the rest of the field is zeroed: "Low" is
  // followed by three zero bytes.
  for (std::size_t i = 0; i < 6; ++i) {
    const std::size_t n = std::char_traits<char>::length(resolution);
    o.Put<std::uint8_t>(16 + i, i < n ? static_cast<std::uint8_t>(resolution[i]) : 0);
  }
  o.Put<std::uint8_t>(22, (t.SpectFlags[6] & C::SmAver) != 0 ? 1 : 0);
  o.Put<std::uint8_t>(23, (t.SpectFlags[6] & C::SmFf2) != 0 ? 1 : 0);
  o.Put<std::int16_t>(24, static_cast<std::int16_t>(t.ChargeState));
}

void VarqConverter::VarqWriteZandTuneData(Buffer& buffer, const FileIoStructs::TuneDataStruct& tune,
                                          std::int64_t offset) {
  PackedEncoder o = At(buffer, offset, TuneRecordSize);
  // The order must match the first sixteen items of VarqCreateZandTuneMethodHeader, since position
  // i alone decides the offset 8 * i.
  const double values[] = {tune.CapTemperature,   tune.APCIVapTemp,       tune.SourceHighVoltage,
                           tune.SourceCurrent,    tune.SheathGasFlow,     tune.AuxGasFlow,
                           tune.CapVoltage,       tune.TubeAdjust,        tune.OctapoleRFAmp,
                           tune.Octapole1Offset,  tune.Octapole2Offset,   tune.InterOctapoleLensVoltage,
                           tune.TrapOffsetVoltage, tune.MultiplierVoltage, tune.MaxIonTime,
                           tune.IonTime};
  for (std::size_t i = 0; i < std::size(values); ++i) o.Put<double>(8 * i, values[i]);
  // The numeric data type is split at 0.5, so 0 becomes the Profile text and 1 the Centroid text.
  // The length constants of the three texts must stay in step with the fixed offsets: 128 + 18 =
  // 146, 146 + 32 = 178 and 178 + 18 = 196.
  PutBytes(o, 128, WideText(tune.DataType < 0.5 ? C::Profile : C::Centroid, C::MaxDataTypeLength));
  PutBytes(o, 146, EncodeStatusMessage(tune.SourceType, C::SourceTypeStrings, C::MaxSourceTypeLength));
  PutBytes(o, 178,
           WideText(tune.Polarity == 0 ? C::Negative : (tune.Polarity == 1 ? C::Positive : C::Unknown),
                    C::MaxPolarityLength));
  // Four pairs of a 16-bit count and a double follow, 10 bytes apiece, in the order zoom, full,
  // SIM, MSn. The layout is packed without alignment padding, which puts the first double at 198,
  // and the last one ends at 236.
  o.Put<std::int16_t>(196, static_cast<std::int16_t>(tune.UsZoom));
  o.Put<double>(198, tune.AGCZoom);
  o.Put<std::int16_t>(206, static_cast<std::int16_t>(tune.UsFull));
  o.Put<double>(208, tune.AGCFull);
  o.Put<std::int16_t>(216, static_cast<std::int16_t>(tune.UsSIM));
  o.Put<double>(218, tune.AGCSIM);
  o.Put<std::int16_t>(226, static_cast<std::int16_t>(tune.UsMSn));
  o.Put<double>(228, tune.AGCMSn);
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
