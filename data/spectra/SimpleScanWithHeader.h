/*
 * Pairs two independently shared objects, either of which may be null, without checking that they
 * belong together. The getters return references to the stored pointers, so a caller that needs an
 * object beyond the next setter call should copy the pointer.
 */
#pragma once
#include <memory>
#include <utility>

#include "data/spectra/IScanWithSimpleData.h"
#include "data/spectra/ISimpleScanHeader.h"

namespace VelmorPexton::Corvane::Data::Business {

// A simplified scan (event and data, may be missing) with its header.
class SimpleScanWithHeader {
 public:
  SimpleScanWithHeader() = default;

  const std::shared_ptr<Interfaces::IScanWithSimpleData>& Scan() const { return scan_; }
  void SetScan(std::shared_ptr<Interfaces::IScanWithSimpleData> value) { scan_ = std::move(value); }
  const std::shared_ptr<Interfaces::ISimpleScanHeader>& Header() const { return header_; }
  void SetHeader(std::shared_ptr<Interfaces::ISimpleScanHeader> value) { header_ = std::move(value); }

 private:
  std::shared_ptr<Interfaces::IScanWithSimpleData> scan_;
  std::shared_ptr<Interfaces::ISimpleScanHeader> header_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
