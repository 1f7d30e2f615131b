#pragma once
#include <cstdint>
#include <memory>

#include "data/spectra/IScanReader.h"

namespace VelmorPexton::Corvane::Data::Business {

// Reads every scan afresh: through a detector reader when given one, else through the raw
// file interface.
class DefaultScanProvider : public Interfaces::IScanReader {
 public:
  std::shared_ptr<Scan> GetScanFromScanNumber(const std::shared_ptr<Interfaces::IDetectorReaderBase>& rawData,
                                              std::int32_t scanNumber) override;
  std::shared_ptr<Scan> GetScanAtTime(const std::shared_ptr<Interfaces::IDetectorReaderBase>& rawData,
                                      double time) override;
};

}  // namespace VelmorPexton::Corvane::Data::Business
