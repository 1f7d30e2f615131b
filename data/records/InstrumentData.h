/*
 * A changeable identity record that can be filled by setters, by copying another source through
 * the interface, or by cloning. Getters return copies, so results do not change when the record
 * does. The accurate-precursor answer is not stored: it is worked out on each call from the
 * current flags, name and model, so setting one of these can change it.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/records/IInstrumentDataAccess.h"

namespace VelmorPexton::Corvane::Data::Business {

// Public identity record of a device's instrument.
class InstrumentData : public Interfaces::IInstrumentDataAccess {
 public:
  InstrumentData() = default;
  // Copies every field of the source; a missing source leaves a new, empty record.
  explicit InstrumentData(const Interfaces::IInstrumentDataAccess* source);

  // Passes *this, not this, so the implicit copy constructor runs. Since the members are values,
  // the clone shares nothing with the original. It is made as exactly this class, so fields added
  // by a derived class would not be carried over.
  std::shared_ptr<InstrumentData> Clone() const { return std::make_shared<InstrumentData>(*this); }

  std::string Name() const override { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }
  std::string Model() const override { return model_; }
  void SetModel(std::string value) { model_ = std::move(value); }
  std::string SerialNumber() const override { return serialNumber_; }
  void SetSerialNumber(std::string value) { serialNumber_ = std::move(value); }
  std::string SoftwareVersion() const override { return softwareVersion_; }
  void SetSoftwareVersion(std::string value) { softwareVersion_ = std::move(value); }
  std::string HardwareVersion() const override { return hardwareVersion_; }
  void SetHardwareVersion(std::string value) { hardwareVersion_ = std::move(value); }
  // Copies the whole list on each call. Keep the result in a variable when looping, because
  // iterators from two separate calls belong to different vectors.
  std::vector<std::string> ChannelLabels() const override { return channelLabels_; }
  void SetChannelLabels(std::vector<std::string> value) { channelLabels_ = std::move(value); }
  DataUnits Units() const override { return units_; }
  void SetUnits(DataUnits value) { units_ = value; }
  std::string Flags() const override { return flags_; }
  void SetFlags(std::string value) { flags_ = std::move(value); }
  std::string AxisLabelX() const override { return axisLabelX_; }
  void SetAxisLabelX(std::string value) { axisLabelX_ = std::move(value); }
  std::string AxisLabelY() const override { return axisLabelY_; }
  void SetAxisLabelY(std::string value) { axisLabelY_ = std::move(value); }
  bool IsValid() const override { return isValid_; }
  void SetIsValid(bool value) { isValid_ = value; }

  // Triple-quadrupole families that record accurate precursor masses: the flags mark it,
  // or the instrument name names such a family (ordinal, case-sensitive tests).
  bool IsZqtSorvelFile() const;
  // Forwards to the family test, so the two answers cannot differ.
  bool HasAccurateMassPrecursors() const { return IsZqtSorvelFile(); }

 private:
  std::string name_;
  std::string model_;
  std::string serialNumber_;
  std::string softwareVersion_;
  std::string hardwareVersion_;
  std::vector<std::string> channelLabels_;
  DataUnits units_ = DataUnits::None;
  std::string flags_;
  std::string axisLabelX_;
  std::string axisLabelY_;
  // A record counts as not valid until the flag is set or copied from a source; filling in the
  // other fields does not change it.
  bool isValid_ = false;
};

}  // namespace VelmorPexton::Corvane::Data::Business
