/*
 * Sets the contract for building one raw file: records are collected through the update calls,
 * written by SaveRawFile, and the writer is ended with Dispose. Calls report failure through their
 * result and the inherited error state, so a caller should look at both.
 */
#pragma once
// The writer of one new raw file: its file-level records, the saves, and the stitching of the
// devices' streams at the end.
#include <cstdint>
#include <string>
#include <vector>

#include "data/reader/Device.h"
#include "data/records/IAutoSamplerInformation.h"
#include "data/records/IFileError.h"
#include "data/records/IFileHeader.h"
#include "data/records/ISampleInformation.h"
#include "platform/LocalDateTime.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class IRawFileWriter : public Data::Interfaces::IFileError {
 public:
  virtual bool IsError() const = 0;
  virtual bool ShouldSaveChanges() const = 0;
  virtual void SetShouldSaveChanges(bool value) = 0;
  virtual const std::string& RawFileName() const = 0;
  virtual std::uint32_t CheckSum() const = 0;
  // Picks up devices that have joined or changed since the last look; saving does this by itself.
  virtual bool RefreshViewOfFile() = 0;
  virtual std::vector<Data::Business::Device> GetConnectedDevices() = 0;
  virtual bool UpdateFileHeader(const Data::Interfaces::IFileHeader* fileHeader) = 0;
  virtual bool UpdateAutoSampler(const Data::Interfaces::IAutoSamplerInformation* autoSamplerInformation) = 0;
  virtual bool UpdateSequenceRow(const Data::Interfaces::ISampleInformation* sequenceRowSampleInfo) = 0;
  virtual bool UpdateCreatorLogon(const std::string& creatorLogon) = 0;
  virtual bool UpdateCreatorId(const std::string& creatorId) = 0;
  // Takes one to five labels. An empty or longer list changes nothing and still counts as success,
  // whereas UpdateUserLabel answers false for an index outside 0 to 4.
  virtual bool UpdateUserLabels(const std::vector<std::string>& userLabels) = 0;
  virtual bool UpdateUserLabel(const std::string& userLabel, int index) = 0;
  virtual bool UpdateCreationDate(const Platform::LocalDateTime& date) = 0;
  virtual bool AddAuditEntry(const Platform::LocalDateTime& timeChanged, int whatChanged,
                             const std::string& comment) = 0;
  // Storing a method also triggers a partial save, so the file-level records reach the disk within
  // this call.
  virtual bool StoreInstrumentMethod(const std::string& instrumentMethodPath,
                                     const std::vector<std::string>* storageNames,
                                     const std::vector<std::string>* descriptions, bool shouldBeDeleted) = 0;
  // A partial save writes the file-level records; a full one also adds the devices' data and marks
  // the file as finished.
  virtual bool SaveRawFile(bool partialSave) = 0;
  virtual void Dispose() = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
