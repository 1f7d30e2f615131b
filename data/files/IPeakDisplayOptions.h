/*
 * Offers peak label choices as independent read-only switches rather than one mode, so several can
 * be on together and a caller has to test each of them.
 */
#pragma once

namespace VelmorPexton::Corvane::Data::Interfaces {

// How detected peaks are labelled on a chromatogram.
class IPeakDisplayOptions {
 public:
  virtual ~IPeakDisplayOptions() = default;
  virtual double ExcessWidth() const = 0;
  virtual bool LabelWithRetentionTime() const = 0;
  virtual bool LabelWithScanNumber() const = 0;
  virtual bool LabelWithArea() const = 0;
  virtual bool LabelWithBasePeak() const = 0;
  virtual bool LabelWithHeight() const = 0;
  virtual bool LabelWithIstdResp() const = 0;
  virtual bool LabelWithSignalToNoise() const = 0;
  virtual bool LabelWithSaturationFlag() const = 0;
  virtual bool LabelRotated() const = 0;
  virtual bool LabelBoxed() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
