/*
 * Keeps the devices in five lists, one per device class, and answers counts from the sizes of
 * those lists. The file-order table is a separate field that is neither built from the lists nor
 * checked against them, so a caller that changes one must update the other. Setters replace a
 * whole field at a time, and most getters return references into this object. Copying a summary
 * copies the lists but shares the devices and the sample row behind the pointers.
 */
#pragma once
// A plain summary of one raw file: identity, sample row, devices by type and in file order,
// and the texts of the instrument method. It reads nothing itself; a caller fills it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/records/Instrument.h"
#include "data/records/InstrumentTypeMap.h"
#include "data/records/SampleInformation.h"
#include "platform/LocalDateTime.h"

namespace VelmorPexton::Corvane::Data::Business {

class RawFile {
 public:
  const Platform::LocalDateTime& CreationDate() const { return creationDate_; }
  void SetCreationDate(const Platform::LocalDateTime& value) { creationDate_ = value; }
  const std::string& FileName() const { return fileName_; }
  void SetFileName(std::string value) { fileName_ = std::move(value); }
  const std::string& CreatorId() const { return creatorId_; }
  void SetCreatorId(std::string value) { creatorId_ = std::move(value); }
  const std::string& SchemaVersion() const { return schemaVersion_; }
  void SetSchemaVersion(std::string value) { schemaVersion_ = std::move(value); }
  // Stored apart from the method texts returned by InstrumentMethods; nothing here requires the
  // two lists to have the same length.
  const std::vector<std::string>& AllInstrumentNamesFromInstrumentMethod() const { return instrumentNames_; }
  void SetAllInstrumentNamesFromInstrumentMethod(std::vector<std::string> value) {
    instrumentNames_ = std::move(value);
  }
  // Null until a sample row is set. The type carries the Business:: prefix because the plain name
  // means this method inside the class.
  const std::shared_ptr<Business::SampleInformation>& SampleInformation() const { return sampleInformation_; }
  void SetSampleInformation(std::shared_ptr<Business::SampleInformation> value) {
    sampleInformation_ = std::move(value);
  }
  // The list is read-only through this reference, but the devices are not: a caller can change a
  // device through its pointer, and the change is seen by other holders.
  const std::vector<std::shared_ptr<MSInstrument>>& MSInstruments() const { return msInstruments_; }
  void SetMSInstruments(std::vector<std::shared_ptr<MSInstrument>> value) { msInstruments_ = std::move(value); }
  const std::vector<std::shared_ptr<UVInstrument>>& UVInstruments() const { return uvInstruments_; }
  void SetUVInstruments(std::vector<std::shared_ptr<UVInstrument>> value) { uvInstruments_ = std::move(value); }
  const std::vector<std::shared_ptr<PDAInstrument>>& PDAInstruments() const { return pdaInstruments_; }
  void SetPDAInstruments(std::vector<std::shared_ptr<PDAInstrument>> value) { pdaInstruments_ = std::move(value); }
  const std::vector<std::shared_ptr<MSAnalogInstrument>>& MSAnalogInstruments() const { return msAnalogInstruments_; }
  void SetMSAnalogInstruments(std::vector<std::shared_ptr<MSAnalogInstrument>> value) {
    msAnalogInstruments_ = std::move(value);
  }
  const std::vector<std::shared_ptr<AnalogInstrument>>& AnalogInstruments() const { return analogInstruments_; }
  void SetAnalogInstruments(std::vector<std::shared_ptr<AnalogInstrument>> value) {
    analogInstruments_ = std::move(value);
  }
  // Neither count method reads this table, so filling it alone leaves the counts at zero.
  const std::vector<InstrumentTypeMap>& InstrumentTypes() const { return instrumentTypes_; }
  void SetInstrumentTypes(std::vector<InstrumentTypeMap> value) { instrumentTypes_ = std::move(value); }
  const std::vector<std::string>& InstrumentMethods() const { return instrumentMethods_; }
  void SetInstrumentMethods(std::vector<std::string> value) { instrumentMethods_ = std::move(value); }

  // All devices of the five types.
  std::int32_t InstrumentCount() const {
    // Adds up list sizes on each call, so there is no stored total to keep current. One MS, two UV
    // and one PDA device give 1 + 2 + 1 + 0 + 0 = 4. A null pointer in a list still counts as an
    // entry.
    return Count(msInstruments_) + Count(uvInstruments_) + Count(pdaInstruments_) + Count(msAnalogInstruments_) +
           Count(analogInstruments_);
  }
  // 0 for None, Other and any other value.
  std::int32_t GetInstrumentCountOfType(Device type) const {
    // The type selects a list; the devices in it are not asked for their own DeviceType. A new
    // device class needs a case here, a term in InstrumentCount and a list of its own.
    switch (type) {
      case Device::MS: return Count(msInstruments_);
      case Device::MSAnalog: return Count(msAnalogInstruments_);
      case Device::Analog: return Count(analogInstruments_);
      case Device::UV: return Count(uvInstruments_);
      case Device::Pda: return Count(pdaInstruments_);
      default: return 0;
    }
  }

 private:
  // A template because each list has a different element type, and static because it uses nothing
  // but its argument.
  template <typename T>
  static std::int32_t Count(const std::vector<T>& list) {
    // Narrows the vector's unsigned size to the signed 32-bit count of the public methods, so a
    // list must not hold more than 2147483647 entries.
    return static_cast<std::int32_t>(list.size());
  }

  Platform::LocalDateTime creationDate_;
  std::string fileName_;
  std::string creatorId_;
  std::string schemaVersion_;
  std::vector<std::string> instrumentNames_;
  std::shared_ptr<Business::SampleInformation> sampleInformation_;
  // The five device lists start empty, so a new summary reports zero devices for each type.
  std::vector<std::shared_ptr<MSInstrument>> msInstruments_;
  std::vector<std::shared_ptr<UVInstrument>> uvInstruments_;
  std::vector<std::shared_ptr<PDAInstrument>> pdaInstruments_;
  std::vector<std::shared_ptr<MSAnalogInstrument>> msAnalogInstruments_;
  std::vector<std::shared_ptr<AnalogInstrument>> analogInstruments_;
  std::vector<InstrumentTypeMap> instrumentTypes_;
  std::vector<std::string> instrumentMethods_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
