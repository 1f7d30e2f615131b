#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/records/IAutoSamplerInformation.h"
#include "data/reader/IDetectorReaderPlus.h"
#include "data/records/IFileError.h"
#include "data/records/IFileHeader.h"
#include "data/core/IRawCache.h"
#include "data/reader/IRawData.h"
#include "data/reader/ISimplifiedScanReader.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// The reader of one open raw file that chromatograms, averaging and the C functions use.
class IRawDataPlus : public virtual IRawData,
                     public virtual IRawCache,
                     public virtual ISimplifiedScanReader,
                     public virtual IDetectorReaderPlus {
 public:
  using IDetectorReaderPlus::GetTrailerExtraValues;
  using IDetectorReaderPlus::GetTuneDataValues;

  virtual std::shared_ptr<IFileHeader> FileHeader() = 0;
  // Problems recorded while the file was loaded.
  virtual std::shared_ptr<IFileError> FileError() = 0;
  virtual std::shared_ptr<IAutoSamplerInformation> AutoSamplerInformation() = 0;
  virtual bool HasInstrumentMethod() = 0;
  // True when the file holds at least one mass-spectrometer device.
  virtual bool HasMsData() = 0;
  virtual std::vector<std::string> GetAllInstrumentFriendlyNamesFromInstrumentMethod() = 0;
  // Writes the embedded instrument method to a file; true on success.
  virtual bool ExportInstrumentMethod(const std::string& methodFilePath, bool forceOverwrite) = 0;
  // The acquisition computer.
  virtual std::string ComputerName() = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
