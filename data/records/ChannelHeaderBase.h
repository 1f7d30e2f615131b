#pragma once
// Headers of the detector channels of a chromatographic device, and their conversion to and
// from a typed label/value log (one header item and one value per entry), so that a channel
// header travels as a generic record.
//
// A log holds, in order: "Version" (only when there is a version), the common items (name,
// sampling units, signal unit, decimal places, minimum, maximum, continuity, device name), the
// items of the two- or three-dimensional kind, and, when there are extra properties, their
// count ("Additional data") and five items per property ("1: Name" ... "1: Units", "2: Name"
// ...). A header without a signal range writes 0 as its minimum and maximum.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/records/ChannelProperty.h"
#include "data/core/DynamicValue.h"
#include "data/records/GenericDataTypes.h"
#include "data/records/HeaderItem.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

// The items of a log and one value per item.
struct ChannelHeaderLog {
  std::vector<std::shared_ptr<HeaderItem>> Items;
  std::vector<DynamicValue> Values;
};

class ChannelHeaderBase {
 public:
  // Items of the common part, "Version" not counted.
  static constexpr std::int32_t NumChannelHeaderBaseProperties = 8;

  virtual ~ChannelHeaderBase() = default;

  const std::string& Version() const { return version_; }
  void SetVersion(std::string value) { version_ = std::move(value); }
  const std::string& Name() const { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }
  const std::string& SignalUnit() const { return signalUnit_; }
  void SetSignalUnit(std::string value) { signalUnit_ = std::move(value); }
  std::int32_t DecimalPlaces() const { return decimalPlaces_; }
  void SetDecimalPlaces(std::int32_t value) { decimalPlaces_ = value; }
  // Missing until set.
  const std::shared_ptr<Range>& SignalRange() const { return signalRange_; }
  void SetSignalRange(std::shared_ptr<Range> value) { signalRange_ = std::move(value); }
  const std::string& DeviceName() const { return deviceName_; }
  void SetDeviceName(std::string value) { deviceName_ = std::move(value); }
  const std::string& SamplingUnits() const { return samplingUnits_; }
  void SetSamplingUnits(std::string value) { samplingUnits_ = std::move(value); }
  const std::vector<ChannelProperty>& ExtendedProperties() const { return extendedProperties_; }
  void SetExtendedProperties(std::vector<ChannelProperty> value) { extendedProperties_ = std::move(value); }
  std::span<const ChannelProperty> AdditionalProperties() const { return extendedProperties_; }
  bool IsContinuous() const { return isContinuous_; }
  void SetIsContinuous(bool value) { isContinuous_ = value; }

  // The header as a log, in the layout described above.
  virtual ChannelHeaderLog CreateLog() const = 0;

 protected:
  ChannelHeaderBase() = default;

  // Checks the shape of a log before import and takes its version: both lists must be given,
  // have the same, non-zero length and at least `minimumItems` entries (one more when the
  // first is "Version"). Answers the position of the first common item.
  std::size_t BeginImport(const std::vector<std::shared_ptr<HeaderItem>>* logHeader,
                          const std::vector<DynamicValue>* log, std::size_t minimumItems);
  // Runs one import step, turning a misplaced or mistyped item into the argument error that
  // names the expected label.
  template <typename Step>
  static void ImportStep(Step&& step);

  void CreateCommonLogItems(ChannelHeaderLog& log) const;
  // Answers the position after the common items.
  std::size_t ImportCommonLogItems(const std::vector<std::shared_ptr<HeaderItem>>& logHeader,
                                   const std::vector<DynamicValue>& log, std::size_t position);
  void ImportExtendedProperties(const std::vector<std::shared_ptr<HeaderItem>>& logHeader,
                                const std::vector<DynamicValue>& log, std::size_t position);
  void CreateExtendedLogItems(ChannelHeaderLog& log) const;

  static void AddString(ChannelHeaderLog& log, std::string label, std::string value);
  static void AddBool(ChannelHeaderLog& log, std::string label, bool value);
  static void AddInt(ChannelHeaderLog& log, std::string label, std::int32_t value);
  static void AddDouble(ChannelHeaderLog& log, std::string label, double value, std::int32_t decimalPlaces);

  // Each checks that the item has the expected label and the type of its helper and answers the
  // value; FormatException(expected label) when the item does not match, InvalidCastException
  // when the value is of another kind.
  static std::string ValidateString(const std::shared_ptr<HeaderItem>& item, const DynamicValue& value,
                                    std::string_view label);
  static std::int32_t ValidateInt(const std::shared_ptr<HeaderItem>& item, const DynamicValue& value,
                                  std::string_view label);
  static double ValidateDouble(const std::shared_ptr<HeaderItem>& item, const DynamicValue& value,
                               std::string_view label);
  static bool ValidateBool(const std::shared_ptr<HeaderItem>& item, const DynamicValue& value, std::string_view label);
  static bool IsExpectedFormat(const std::shared_ptr<HeaderItem>& item, GenericDataTypes type, std::string_view label);

 private:
  std::string version_;
  std::string name_;
  std::string signalUnit_;
  std::int32_t decimalPlaces_ = 0;
  std::shared_ptr<Range> signalRange_;
  std::string deviceName_;
  std::string samplingUnits_;
  std::vector<ChannelProperty> extendedProperties_;
  bool isContinuous_ = false;
};

// A two-dimensional trace: signal over time.
class ChannelHeader2D : public ChannelHeaderBase {
 public:
  static constexpr std::int32_t Num2DSpecificProperties = 2;

  ChannelHeader2D() = default;
  // Throws ArgumentNullException for a missing list ("logHeader", "log") and ArgumentException
  // for a log of another shape or with other labels or types.
  ChannelHeader2D(const std::vector<std::shared_ptr<HeaderItem>>* logHeader, const std::vector<DynamicValue>* log);
  ChannelHeader2D(const std::vector<std::shared_ptr<HeaderItem>>& logHeader, const std::vector<DynamicValue>& log)
      : ChannelHeader2D(&logHeader, &log) {}

  bool NeedsEvaluation() const { return needsEvaluation_; }
  void SetNeedsEvaluation(bool value) { needsEvaluation_ = value; }
  const std::string& Label() const { return label_; }
  void SetLabel(std::string value) { label_ = std::move(value); }

  ChannelHeaderLog CreateLog() const override;

 private:
  bool needsEvaluation_ = false;
  std::string label_;
};

// A spectral detector: adds its scan unit, state and detector kind.
class ChannelHeader3D : public ChannelHeaderBase {
 public:
  static constexpr std::int32_t Num3DSpecificProperties = 3;

  ChannelHeader3D() = default;
  // As the two-dimensional header.
  ChannelHeader3D(const std::vector<std::shared_ptr<HeaderItem>>* logHeader, const std::vector<DynamicValue>* log);
  ChannelHeader3D(const std::vector<std::shared_ptr<HeaderItem>>& logHeader, const std::vector<DynamicValue>& log)
      : ChannelHeader3D(&logHeader, &log) {}

  const std::string& ScanUnit() const { return scanUnit_; }
  void SetScanUnit(std::string value) { scanUnit_ = std::move(value); }
  const std::string& State() const { return state_; }
  void SetState(std::string value) { state_ = std::move(value); }
  const std::string& DetectorKind() const { return detectorKind_; }
  void SetDetectorKind(std::string value) { detectorKind_ = std::move(value); }

  ChannelHeaderLog CreateLog() const override;

 private:
  std::string scanUnit_;
  std::string state_;
  std::string detectorKind_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
