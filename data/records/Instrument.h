/*
 * Stores what a caller passes to the setters and hands it back through the getters, without
 * checking values or comparing one field with another. Strings and lists are taken by value and
 * moved in, while their getters return references into the object, which must not be used after
 * the object is gone. Header items, tune data and the status log are held through shared pointers,
 * so copies of a summary refer to the same objects. The base constructor is protected, so a device
 * is created through one of the derived classes, which passes its own type up.
 */
#pragma once
// One device of a raw file as a plain, serialisable summary: identity, units, run header and
// the header and filter tables of its logs. The derived classes fix the device type.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/spectra/DataUnits.h"
#include "data/reader/Device.h"
#include "data/records/RunHeader.h"

namespace VelmorPexton::Corvane::Data::Business {

// Declarations are enough here because these types are only held through shared pointers; code
// that looks inside the objects needs their full definitions.
class HeaderItem;
class StatusLog;
class TuneData;

class Instrument {
 public:
  virtual ~Instrument() = default;

  Device DeviceType() const { return deviceType_; }
  // Replaces the type given at construction, while the C++ class stays the same. RawFile counts
  // devices by the list that holds them, so a change here does not alter its counts.
  void SetDeviceType(Device value) { deviceType_ = value; }
  const std::string& BaseUri() const { return baseUri_; }
  void SetBaseUri(std::string value) { baseUri_ = std::move(value); }
  const std::string& Name() const { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }
  const std::string& Model() const { return model_; }
  void SetModel(std::string value) { model_ = std::move(value); }
  const std::string& SerialNumber() const { return serialNumber_; }
  void SetSerialNumber(std::string value) { serialNumber_ = std::move(value); }
  const std::string& SoftwareVersion() const { return softwareVersion_; }
  void SetSoftwareVersion(std::string value) { softwareVersion_ = std::move(value); }
  const std::string& HardwareVersion() const { return hardwareVersion_; }
  void SetHardwareVersion(std::string value) { hardwareVersion_ = std::move(value); }
  DataUnits Units() const { return units_; }
  void SetUnits(DataUnits value) { units_ = value; }
  // The return type needs its Business:: prefix because inside the class the plain name RunHeader
  // means this method. TuneData below follows the same rule.
  const Business::RunHeader& RunHeader() const { return runHeader_; }
  // Copies the whole run header, so later changes to the caller's object do not reach this summary
  // until it is set again.
  void SetRunHeader(const Business::RunHeader& value) { runHeader_ = value; }
  // The device's distinct filter texts.
  const std::vector<std::string>& AutoFilters() const { return autoFilters_; }
  void SetAutoFilters(std::vector<std::string> value) { autoFilters_ = std::move(value); }
  const std::vector<std::shared_ptr<HeaderItem>>& TrailerExtraHeaders() const { return trailerExtraHeaders_; }
  void SetTrailerExtraHeaders(std::vector<std::shared_ptr<HeaderItem>> value) {
    trailerExtraHeaders_ = std::move(value);
  }
  // The pointer is null until tune data are set, so test it before use; the status log below
  // behaves the same way.
  const std::shared_ptr<Business::TuneData>& TuneData() const { return tuneData_; }
  void SetTuneData(std::shared_ptr<Business::TuneData> value) { tuneData_ = std::move(value); }
  const std::shared_ptr<StatusLog>& StatusLogData() const { return statusLogData_; }
  void SetStatusLogData(std::shared_ptr<StatusLog> value) { statusLogData_ = std::move(value); }
  // Per scan-event segment, the filter texts of its events.
  const std::vector<std::vector<std::string>>& SegmentEventTable() const { return segmentEventTable_; }
  void SetSegmentEventTable(std::vector<std::vector<std::string>> value) { segmentEventTable_ = std::move(value); }
  const std::vector<std::string>& ChannelLabels() const { return channelLabels_; }
  void SetChannelLabels(std::vector<std::string> value) { channelLabels_ = std::move(value); }

 protected:
  explicit Instrument(Device deviceType) : deviceType_(deviceType) {}
  // Copying is protected, so outside code cannot copy through a base reference and lose the
  // derived type, while the derived classes still get public copy operations. Since copying and
  // the destructor are declared, the base has no move operations, and moving a derived object
  // copies these fields.
  Instrument(const Instrument&) = default;
  Instrument& operator=(const Instrument&) = default;

 private:
  Device deviceType_;
  std::string baseUri_;
  std::string name_;
  std::string model_;
  std::string serialNumber_;
  std::string softwareVersion_;
  std::string hardwareVersion_;
  // Starts at a defined value, so a device whose units were never set reports None.
  DataUnits units_ = DataUnits::None;
  Business::RunHeader runHeader_;
  std::vector<std::string> autoFilters_;
  std::vector<std::shared_ptr<HeaderItem>> trailerExtraHeaders_;
  std::shared_ptr<Business::TuneData> tuneData_;
  std::shared_ptr<StatusLog> statusLogData_;
  std::vector<std::vector<std::string>> segmentEventTable_;
  std::vector<std::string> channelLabels_;
};

// Like the classes after it, this one adds no data and only fixes the starting device type, which
// lets RawFile keep a separately typed list for each kind.
class MSInstrument : public Instrument {
 public:
  MSInstrument() : Instrument(Device::MS) {}
};

class MSAnalogInstrument : public Instrument {
 public:
  MSAnalogInstrument() : Instrument(Device::MSAnalog) {}
};

class AnalogInstrument : public Instrument {
 public:
  AnalogInstrument() : Instrument(Device::Analog) {}
};

class UVInstrument : public Instrument {
 public:
  UVInstrument() : Instrument(Device::UV) {}
};

class PDAInstrument : public Instrument {
 public:
  PDAInstrument() : Instrument(Device::Pda) {}
};

}  // namespace VelmorPexton::Corvane::Data::Business
