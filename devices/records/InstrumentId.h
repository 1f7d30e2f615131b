/*
 * Keeps an instrument's identity in memory, either parsed from a reader through Load or pulled
 * from a live stream through RefreshViewOfFile. Both ways fill the same fields, which the
 * accessors expose and the setters can overwrite. An object meant for refreshing needs the
 * constructor that takes a map name and a file revision. Dispose ends the use of the stream but
 * leaves the fields readable.
 */
#pragma once
// The identity of the instrument that acquired a device's data, stored right after the
// device's run header: validity, absorbance unit, channel labels, names and versions.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "container/file/AbsorbanceUnits.h"
#include "container/io/IMemoryReader.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/io/IViewCollectionManager.h"
#include "container/support/DeviceErrors.h"
#include "container/support/IRawObjectBase.h"
#include "container/support/IRealTimeAccess.h"
#include "devices/records/InstIdInfoStruct.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class InstrumentId : public Facade::Interfaces::IRawObjectBase, public Facade::Interfaces::IRealTimeAccess {
 public:
  // Leaves the map name empty, so the identity has to come from Load; until a valid one is loaded,
  // RefreshViewOfFile returns false.
  InstrumentId(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId);
  InstrumentId(std::shared_ptr<Readers::IViewCollectionManager> manager, const Platform::Guid& loaderId,
               std::string dataFileMapName, std::int32_t fileRevision);

  // Returns the number of bytes used, so that a caller can go on reading right after the identity.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                    std::int32_t fileRevision) override;

  Facade::Constants::AbsorbanceUnits AbsorbanceUnit() const noexcept {
    return static_cast<Facade::Constants::AbsorbanceUnits>(instrumentId_.AbsorbanceUnit);
  }
  // The unit is kept as the integer of the stored record, hence the casts in both directions.
  void SetAbsorbanceUnit(Facade::Constants::AbsorbanceUnits value) noexcept {
    instrumentId_.AbsorbanceUnit = static_cast<std::int32_t>(value);
  }
  // (channel number from 1, label) in stored order.
  const std::vector<std::pair<std::int32_t, std::string>>& ChannelLabels() const noexcept { return channelLabels_; }
  bool IsValid() const noexcept { return instrumentId_.IsValid; }
  // Clearing the flag on a loaded identity makes the next RefreshViewOfFile read the stream again,
  // if there is one, and that overwrites values put in through the setters.
  void SetIsValid(bool value) noexcept { instrumentId_.IsValid = value; }
  const std::string& Flags() const noexcept { return flags_; }
  void SetFlags(std::string value) { flags_ = std::move(value); }
  const std::string& HardwareVersion() const noexcept { return hardwareVersion_; }
  void SetHardwareVersion(std::string value) { hardwareVersion_ = std::move(value); }
  const std::string& Model() const noexcept { return model_; }
  void SetModel(std::string value) { model_ = std::move(value); }
  const std::string& Name() const noexcept { return name_; }
  void SetName(std::string value) { name_ = std::move(value); }
  const std::string& SerialNumber() const noexcept { return serialNumber_; }
  void SetSerialNumber(std::string value) { serialNumber_ = std::move(value); }
  const std::string& SoftwareVersion() const noexcept { return softwareVersion_; }
  void SetSoftwareVersion(std::string value) { softwareVersion_ = std::move(value); }
  const std::string& AxisLabelX() const noexcept { return axisLabelX_; }
  void SetAxisLabelX(std::string value) { axisLabelX_ = std::move(value); }
  const std::string& AxisLabelY() const noexcept { return axisLabelY_; }
  void SetAxisLabelY(std::string value) { axisLabelY_ = std::move(value); }
  // Whether the instrument records accurate precursor masses.
  bool IsZqtSorvelFile() const;

  std::int32_t FileRevision() const noexcept override { return fileRevision_; }
  const std::string& HeaderFileMapName() const noexcept override { return headerFileMapName_; }
  const std::string& DataFileMapName() const noexcept override { return dataFileMapName_; }
  std::string ErrorMessage() const { return errors_.ErrorMessage(); }
  bool HasError() const { return errors_.HasError(); }

  // True at once for an identity already read valid; otherwise reads it from the shared
  // stream of a file in acquisition (none for a finished file: false). Never throws: a
  // failure becomes a line of the record's errors.
  bool RefreshViewOfFile() noexcept override;
  // A second call does nothing. No destructor is declared here, so the stream is closed at the
  // manager only through this call.
  void Dispose() noexcept;

 private:
  DeviceErrors errors_;
  Platform::Guid loaderId_;
  FileIoStructs::InstIdInfoStruct instrumentId_;
  bool disposed_ = false;
  // Set at the end of Load, so a first read that fails part way leaves it false and
  // RefreshViewOfFile does not take the half-filled fields for a finished identity.
  bool loaded_ = false;
  std::shared_ptr<Readers::IViewCollectionManager> manager_;
  std::vector<std::pair<std::int32_t, std::string>> channelLabels_;
  std::string flags_, hardwareVersion_, model_, name_, serialNumber_, softwareVersion_, axisLabelX_, axisLabelY_;
  // Set by the constructor and used for reads from the live stream; Load goes by its own argument
  // and does not store it here.
  std::int32_t fileRevision_ = 0;
  std::string headerFileMapName_;
  std::string dataFileMapName_;
  // Null until a refresh opens the stream. It is passed back in on each further refresh and
  // released by Dispose.
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> acqDataViewer_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
