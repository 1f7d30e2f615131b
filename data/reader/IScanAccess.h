/*
 * Gives callers one abstract view of a scan, so that they can read peaks without knowing which
 * concrete class holds them. SetPreferCentroids is the only member that changes state; the rest
 * are const queries. The underlying segmented data, centroid stream and statistics remain
 * reachable through shared pointers for callers that need a particular source.
 */
#pragma once
#include <memory>
#include <string>

#include "data/spectra/ICentroidStreamAccess.h"
#include "data/spectra/IScanStatisticsAccess.h"
#include "data/spectra/ISegmentedScanAccess.h"
#include "data/spectra/PeakOptions.h"
#include "data/core/SharedArray.h"
#include "data/spectra/ToleranceMode.h"

namespace VelmorPexton::Corvane::Data::Interfaces {

// A complete scan as callers read it: the preferred data come from the centroid stream when
// centroids are preferred and present, else from the segmented data.
class IScanAccess {
 public:
  virtual ~IScanAccess() = default;
  virtual bool PreferCentroids() const = 0;
  // Changes which source the Preferred members read from then on, for everyone holding this
  // object; arrays fetched before and after a change may differ in length, so fetch a matching set
  // together.
  virtual void SetPreferCentroids(bool value) = 0;
  virtual SharedArray<double> PreferredMasses() const = 0;
  virtual SharedArray<double> PreferredResolutions() const = 0;
  virtual SharedArray<double> PreferredNoises() const = 0;
  virtual SharedArray<double> PreferredIntensities() const = 0;
  virtual SharedArray<PeakOptions> PreferredFlags() const = 0;
  virtual double PreferredBasePeakMass() const = 0;
  virtual double PreferredBasePeakResolution() const = 0;
  virtual double PreferredBasePeakNoise() const = 0;
  virtual double PreferredBasePeakIntensity() const = 0;
  virtual std::shared_ptr<ISegmentedScanAccess> SegmentedScanAccess() const = 0;
  virtual std::shared_ptr<ICentroidStreamAccess> CentroidStreamAccess() const = 0;
  virtual bool HasCentroidStream() const = 0;
  virtual std::shared_ptr<IScanStatisticsAccess> ScanStatisticsAccess() const = 0;
  virtual std::string ScanType() const = 0;
  virtual Data::ToleranceMode ToleranceUnit() const = 0;
  virtual double MassResolution() const = 0;
  virtual bool IsUserTolerance() const = 0;
};

}  // namespace VelmorPexton::Corvane::Data::Interfaces
