#pragma once
#include <cstdint>
#include <utility>

#include "data/core/SharedArray.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

// A histogram: equal-width bands, the centre of each and how many values fell into it. A new
// one has no bands and no arrays.
class BandedData {
 public:
  std::int32_t Bands() const { return bands_; }
  void SetBands(std::int32_t value) { bands_ = value; }
  double BandWidth() const { return bandWidth_; }
  void SetBandWidth(double value) { bandWidth_ = value; }
  const SharedArray<double>& BandCenters() const { return bandCenters_; }
  void SetBandCenters(SharedArray<double> value) { bandCenters_ = std::move(value); }
  const SharedArray<double>& BandData() const { return bandData_; }
  void SetBandData(SharedArray<double> value) { bandData_ = std::move(value); }
  // True when the bands divide the data's range; false when there is one band per value.
  bool Banded() const { return banded_; }
  void SetBanded(bool value) { banded_ = value; }

  // The band's extent: its centre less and plus half the band width. A band outside the
  // centres is an argument-out-of-range error.
  Range BandRange(std::int32_t band) const;

 private:
  std::int32_t bands_ = 0;
  double bandWidth_ = 0.0;
  SharedArray<double> bandCenters_;
  SharedArray<double> bandData_;
  bool banded_ = false;
};

}  // namespace VelmorPexton::Corvane::Data::Business
