/*
 * Declares the lookup of one whole scan, either by its number or by its time. The raw data is an
 * argument of each call, so the interface itself does not tie a reader to one data source.
 */
#pragma once
#include <cstdint>
#include <memory>

namespace VelmorPexton::Corvane::Data::Business {
class Scan;
}

namespace VelmorPexton::Corvane::Data::Interfaces {

class IDetectorReaderBase;

// Reads whole scans for averaging; a null result means no scan.
class IScanReader {
 public:
  virtual ~IScanReader() = default;
  virtual std::shared_ptr<Business::Scan> GetScanFromScanNumber(const std::shared_ptr<IDetectorReaderBase>& rawData,
                                                                std::int32_t scanNumber) = 0;
  virtual std::shared_ptr<Business::Scan> GetScanAtTime(const std::shared_ptr<IDetectorReaderBase>& rawData,
                                                        double time) = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
