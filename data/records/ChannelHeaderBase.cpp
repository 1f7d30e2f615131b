/*
 * Converts channel headers to and from a flat log in which each entry is a labelled, typed item
 * with a value at the same index. On import, a constructor has BeginImport check the lists and
 * take the version, then reads the common, kind-specific and extra entries in turn, handing a
 * running position from one step to the next. CreateLog writes the same sequence. Entries are
 * found by position and their labels are checked, not searched for, so the writing and reading
 * orders must change together.
 */
#include "data/records/ChannelHeaderBase.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <variant>

#include "base/Exceptions.h"
#include "platform/TextEncoding.h"

namespace VelmorPexton::Corvane::Data::Business {
namespace {

// These labels are part of the stored format: they are written to logs and compared exactly on
// import, so changing one makes logs that carry the old text fail to load.
constexpr std::string_view kVersion = "Version";
constexpr std::string_view kName = "Name";
constexpr std::string_view kSamplingUnits = "Sampling units";
constexpr std::string_view kSignalUnit = "Signal unit";
constexpr std::string_view kDecimalPlaces = "Decimal places";
constexpr std::string_view kMinimum = "Minimum";
constexpr std::string_view kMaximum = "Maximum";
constexpr std::string_view kIsContinuous = "Is continuous";
constexpr std::string_view kDeviceName = "Device name";
constexpr std::string_view kNeedsEvaluation = "Needs evaluation";
constexpr std::string_view kLabel = "Label";
// Logs written so far spell these two with a capital second word; the lower-case spelling of
// the other labels is read as well.
constexpr std::string_view kDetectorKind = "Detector Kind";
constexpr std::string_view kDetectorKindLower = "Detector kind";
constexpr std::string_view kScanUnit = "Scan Unit";
constexpr std::string_view kScanUnitLower = "Scan unit";
constexpr std::string_view kState = "State";
constexpr std::string_view kAdditionalData = "Additional data";
// Same text as the channel's own name label; the number that PropertyLabel puts in front tells the
// two apart.
constexpr std::string_view kPropertyName = "Name";
constexpr std::string_view kPropertyStringValue = "String value";
constexpr std::string_view kPropertyNumericValue = "Numeric value";
constexpr std::string_view kPropertyDigits = "Digits";
constexpr std::string_view kPropertyUnits = "Units";

// The 8 common items plus the 2 of the two-dimensional kind; the three-dimensional minimum below
// is 8 + 3. A version entry is not included, as BeginImport adds it when present.
constexpr std::size_t kMinimum2DItems = 10;
constexpr std::size_t kMinimum3DItems = 11;
// Must equal the number of entries read and written per property in the two loops over extended
// properties, because the check of the stored count relies on it.
constexpr std::size_t kItemsPerProperty = 5;

std::string PropertyLabel(std::size_t number, std::string_view label) {
  return std::to_string(number) + ": " + std::string(label);
}

// Takes the value only if it holds exactly type T. Nothing is converted, so an int32 under a
// DOUBLE item throws.
template <typename T>
const T& ValueAs(const DynamicValue& value) {
  const T* typed = std::get_if<T>(&value);
  if (typed == nullptr) throw InvalidCastException();
  return *typed;
}

// The label the item carries when it is one of the two spellings, else the written one (for
// the error message).
std::string_view EitherSpelling(const std::shared_ptr<HeaderItem>& item, std::string_view written,
                                std::string_view lower) {
  // A null item keeps the written spelling, and ValidateString then rejects it under that label.
  return item != nullptr && item->Label() == lower ? lower : written;
}

}  // namespace

// Both importing constructors run their reads through this. The rethrown error leaves the
// constructor, so a caller does not receive a half-filled header.
template <typename Step>
void ChannelHeaderBase::ImportStep(Step&& step) {
  try {
    step();
  } catch (const FormatException& e) {
    throw ArgumentException(std::string("Log Header is not in the expected format: ") + e.what());
  }
}

std::size_t ChannelHeaderBase::BeginImport(const std::vector<std::shared_ptr<HeaderItem>>* logHeader,
                                           const std::vector<DynamicValue>* log, std::size_t minimumItems) {
  if (logHeader == nullptr) throw ArgumentNullException("logHeader");
  if (log == nullptr) throw ArgumentNullException("log");
  // Equal lengths let the later steps index both lists with one position.
  if (logHeader->size() != log->size() || logHeader->empty()) {
    throw ArgumentException("Log Header and Log Record must have same number of entries");
  }
  std::size_t position = 0;
  const auto& first = (*logHeader)[0];
  // The version is optional and recognised by its label alone. A null first item counts as no
  // version here and is rejected later, when it is checked as the name.
  if (first != nullptr && first->Label() == kVersion) {
    version_ = ValueAs<std::string>((*log)[0]);
    // The version takes up one entry, so the minimum grows with it: a two-dimensional log needs 10
    // entries without a version and 11 with one.
    ++minimumItems;
    position = 1;
  }
  // The fixed items are later read without bounds checks of their own, so this test must come
  // before them.
  if (logHeader->size() < minimumItems) throw ArgumentException("Incorrect log format");
  return position;
}

void ChannelHeaderBase::AddString(ChannelHeaderLog& log, std::string label, std::string value) {
  // The length is counted in UTF-16 units, not in bytes of the string, and capped to fit the
  // item's int32 field. It must be taken before the value is moved into the log below.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(Platform::Utf16Length(value), INT32_MAX));
  log.Items.push_back(std::make_shared<HeaderItem>(std::move(label), GenericDataTypes::WCHAR_STRING, length));
  log.Values.emplace_back(std::move(value));
}

void ChannelHeaderBase::AddBool(ChannelHeaderLog& log, std::string label, bool value) {
  log.Items.push_back(std::make_shared<HeaderItem>(std::move(label), GenericDataTypes::TRUEFALSE, 0));
  log.Values.emplace_back(value);
}

void ChannelHeaderBase::AddInt(ChannelHeaderLog& log, std::string label, std::int32_t value) {
  log.Items.push_back(std::make_shared<HeaderItem>(std::move(label), GenericDataTypes::LONG, 0));
  log.Values.emplace_back(value);
}

// The decimal places go into the item's last argument, where AddString puts the text length. The
// value itself is stored unrounded.
void ChannelHeaderBase::AddDouble(ChannelHeaderLog& log, std::string label, double value,
                                  std::int32_t decimalPlaces) {
  log.Items.push_back(std::make_shared<HeaderItem>(std::move(label), GenericDataTypes::DOUBLE, decimalPlaces));
  log.Values.emplace_back(value);
}

// The label must match exactly, including case, and a null item does not match.
bool ChannelHeaderBase::IsExpectedFormat(const std::shared_ptr<HeaderItem>& item, GenericDataTypes type,
                                         std::string_view label) {
  return item != nullptr && item->DataType() == type && item->Label() == label;
}

std::string ChannelHeaderBase::ValidateString(const std::shared_ptr<HeaderItem>& item, const DynamicValue& value,
                                              std::string_view label) {
  // The exception carries just the expected label, which ImportStep appends to its own message;
  // the other helpers do the same.
  if (!IsExpectedFormat(item, GenericDataTypes::WCHAR_STRING, label)) throw FormatException(std::string(label));
  return ValueAs<std::string>(value);
}

std::int32_t ChannelHeaderBase::ValidateInt(const std::shared_ptr<HeaderItem>& item, const DynamicValue& value,
                                            std::string_view label) {
  if (!IsExpectedFormat(item, GenericDataTypes::LONG, label)) throw FormatException(std::string(label));
  return ValueAs<std::int32_t>(value);
}

double ChannelHeaderBase::ValidateDouble(const std::shared_ptr<HeaderItem>& item, const DynamicValue& value,
                                         std::string_view label) {
  if (!IsExpectedFormat(item, GenericDataTypes::DOUBLE, label)) throw FormatException(std::string(label));
  return ValueAs<double>(value);
}

bool ChannelHeaderBase::ValidateBool(const std::shared_ptr<HeaderItem>& item, const DynamicValue& value,
                                     std::string_view label) {
  if (!IsExpectedFormat(item, GenericDataTypes::TRUEFALSE, label)) throw FormatException(std::string(label));
  return ValueAs<bool>(value);
}

void ChannelHeaderBase::CreateCommonLogItems(ChannelHeaderLog& log) const {
  if (!version_.empty()) AddString(log, std::string(kVersion), version_);
  AddString(log, std::string(kName), name_);
  AddString(log, std::string(kSamplingUnits), samplingUnits_);
  AddString(log, std::string(kSignalUnit), signalUnit_);
  AddInt(log, std::string(kDecimalPlaces), decimalPlaces_);
  // Since a missing range is written as 0 and 0, importing such a log gives a header with a range
  // from 0 to 0 rather than none.
  AddDouble(log, std::string(kMinimum), signalRange_ ? signalRange_->Low() : 0.0, decimalPlaces_);
  AddDouble(log, std::string(kMaximum), signalRange_ ? signalRange_->High() : 0.0, decimalPlaces_);
  AddBool(log, std::string(kIsContinuous), isContinuous_);
  AddString(log, std::string(kDeviceName), deviceName_);
}

// Reads the 8 entries in the order CreateCommonLogItems writes them. With a version the position
// goes from 1 to 9, without one from 0 to 8.
std::size_t ChannelHeaderBase::ImportCommonLogItems(const std::vector<std::shared_ptr<HeaderItem>>& logHeader,
                                                    const std::vector<DynamicValue>& log, std::size_t position) {
  // The caller has checked that the common and specific items are all there.
  std::size_t p = position;
  name_ = ValidateString(logHeader[p], log[p], kName);
  ++p;
  samplingUnits_ = ValidateString(logHeader[p], log[p], kSamplingUnits);
  ++p;
  signalUnit_ = ValidateString(logHeader[p], log[p], kSignalUnit);
  ++p;
  decimalPlaces_ = ValidateInt(logHeader[p], log[p], kDecimalPlaces);
  ++p;
  // The lower limit is held in a local until the upper one has been read, as the range is built
  // from both.
  const double low = ValidateDouble(logHeader[p], log[p], kMinimum);
  ++p;
  const double high = ValidateDouble(logHeader[p], log[p], kMaximum);
  ++p;
  signalRange_ = std::make_shared<Range>(low, high);
  isContinuous_ = ValidateBool(logHeader[p], log[p], kIsContinuous);
  ++p;
  deviceName_ = ValidateString(logHeader[p], log[p], kDeviceName);
  ++p;
  return p;
}

void ChannelHeaderBase::ImportExtendedProperties(const std::vector<std::shared_ptr<HeaderItem>>& logHeader,
                                                 const std::vector<DynamicValue>& log, std::size_t position) {
  // Cleared first, so the early returns below and a failing entry leave an empty list.
  extendedProperties_.clear();
  // A log that ends after the fixed items has no count entry, which is how a header without extra
  // properties is written.
  if (position >= logHeader.size()) return;
  const std::int32_t count = ValidateInt(logHeader[position], log[position], kAdditionalData);
  // Entries left after the count itself. In a two-dimensional log with a version and two
  // properties there are 22 entries and the count is at 11, so 10 follow, exactly 2 * 5; a stored
  // count of 3 would need 15 and give no properties.
  const std::size_t following = logHeader.size() - position - 1;
  // A count that the items cannot hold (or a negative one) means no properties.
  if (count <= 0 || static_cast<std::uint64_t>(count) * kItemsPerProperty > following) return;
  std::vector<ChannelProperty> properties;
  properties.reserve(static_cast<std::size_t>(count));
  std::size_t p = position + 1;
  // Numbering starts at 1 to match the written labels, so a property out of sequence fails its
  // label check.
  for (std::size_t n = 1; n <= static_cast<std::size_t>(count); ++n) {
    ChannelProperty property;
    property.SetName(ValidateString(logHeader[p], log[p], PropertyLabel(n, kPropertyName)));
    ++p;
    property.SetStringValue(ValidateString(logHeader[p], log[p], PropertyLabel(n, kPropertyStringValue)));
    ++p;
    property.SetNumericValue(ValidateDouble(logHeader[p], log[p], PropertyLabel(n, kPropertyNumericValue)));
    ++p;
    property.SetDigits(ValidateInt(logHeader[p], log[p], PropertyLabel(n, kPropertyDigits)));
    ++p;
    property.SetUnits(ValidateString(logHeader[p], log[p], PropertyLabel(n, kPropertyUnits)));
    ++p;
    properties.push_back(std::move(property));
  }
  // The member is replaced once all properties have been read, so it does not hold a partial list.
  extendedProperties_ = std::move(properties);
}

void ChannelHeaderBase::CreateExtendedLogItems(ChannelHeaderLog& log) const {
  // Without properties not even a count of 0 is written, and the import takes the end of the log
  // as an empty list.
  if (extendedProperties_.empty()) return;
  AddInt(log, std::string(kAdditionalData),
         static_cast<std::int32_t>(std::min<std::size_t>(extendedProperties_.size(), INT32_MAX)));
  std::size_t n = 0;
  for (const auto& property : extendedProperties_) {
    ++n;
    AddString(log, PropertyLabel(n, kPropertyName), property.Name());
    AddString(log, PropertyLabel(n, kPropertyStringValue), property.StringValue());
    // The digits are written twice: here as the item's decimal places and below as an entry of
    // their own. The import reads them back from the separate entry.
    AddDouble(log, PropertyLabel(n, kPropertyNumericValue), property.NumericValue(), property.Digits());
    AddInt(log, PropertyLabel(n, kPropertyDigits), property.Digits());
    AddString(log, PropertyLabel(n, kPropertyUnits), property.Units());
  }
}

ChannelHeader2D::ChannelHeader2D(const std::vector<std::shared_ptr<HeaderItem>>* logHeader,
                                 const std::vector<DynamicValue>* log) {
  // Must run before the pointers are dereferenced below, because it rejects null lists. It stays
  // outside ImportStep since it raises its own argument errors.
  std::size_t p = BeginImport(logHeader, log, kMinimum2DItems);
  const auto& items = *logHeader;
  const auto& values = *log;
  ImportStep([&] {
    p = ImportCommonLogItems(items, values, p);
    needsEvaluation_ = ValidateBool(items[p], values[p], kNeedsEvaluation);
    ++p;
    label_ = ValidateString(items[p], values[p], kLabel);
    ++p;
    // The position is now 10, or 11 with a version, which is where the optional count would be.
    ImportExtendedProperties(items, values, p);
  });
}

// The two kind-specific entries must stay between the common and the extended ones, in the order
// the constructor reads them.
ChannelHeaderLog ChannelHeader2D::CreateLog() const {
  ChannelHeaderLog log;
  CreateCommonLogItems(log);
  AddBool(log, std::string(kNeedsEvaluation), needsEvaluation_);
  AddString(log, std::string(kLabel), label_);
  CreateExtendedLogItems(log);
  return log;
}

ChannelHeader3D::ChannelHeader3D(const std::vector<std::shared_ptr<HeaderItem>>* logHeader,
                                 const std::vector<DynamicValue>* log) {
  std::size_t p = BeginImport(logHeader, log, kMinimum3DItems);
  const auto& items = *logHeader;
  const auto& values = *log;
  ImportStep([&] {
    p = ImportCommonLogItems(items, values, p);
    // The spelling is chosen for each item separately, so one log may mix the two forms.
    detectorKind_ = ValidateString(items[p], values[p], EitherSpelling(items[p], kDetectorKind, kDetectorKindLower));
    ++p;
    scanUnit_ = ValidateString(items[p], values[p], EitherSpelling(items[p], kScanUnit, kScanUnitLower));
    ++p;
    state_ = ValidateString(items[p], values[p], kState);
    ++p;
    ImportExtendedProperties(items, values, p);
  });
}

// Writes the capitalised spelling of the detector kind and scan unit, so a log read with the
// lower-case labels is not reproduced label for label.
ChannelHeaderLog ChannelHeader3D::CreateLog() const {
  ChannelHeaderLog log;
  CreateCommonLogItems(log);
  AddString(log, std::string(kDetectorKind), detectorKind_);
  AddString(log, std::string(kScanUnit), scanUnit_);
  AddString(log, std::string(kState), state_);
  CreateExtendedLogItems(log);
  return log;
}

}  // namespace VelmorPexton::Corvane::Data::Business
