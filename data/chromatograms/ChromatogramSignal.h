#pragma once
// One chromatogram as parallel arrays: retention times (minutes), intensities, scan numbers
// and, where the trace kind gives them, base-peak masses.
//
// A signal is both a one-trace chromatogram result (IChromatogramData, whose Length is the
// number of traces, 1) and a signal (IChromatogramSignalAccess, whose Length is the number of
// points). The two Lengths are kept apart by the two small bases below; Length() called on a
// signal itself is the number of points.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/chromatograms/IChromatogramData.h"
#include "data/chromatograms/IChromatogramDataPlus.h"
#include "data/chromatograms/IChromatogramSignalAccess.h"
#include "data/core/SharedArray.h"
#include "data/spectra/Range.h"

namespace VelmorPexton::Corvane::Data::Business {

namespace ChromatogramSignalParts {

class PointsView : public Interfaces::IChromatogramSignalAccess {
 public:
  std::int32_t Length() const final { return PointCount(); }

 protected:
  virtual std::int32_t PointCount() const = 0;
};

class OneTraceView : public Interfaces::IChromatogramData {
 public:
  std::int32_t Length() const final { return 1; }
};

}  // namespace ChromatogramSignalParts

class ChromatogramSignal : public ChromatogramSignalParts::PointsView, public ChromatogramSignalParts::OneTraceView {
 public:
  // The result of a request over several signals: entry i of each array is signal i's own
  // array, shared.
  class WrappedChromatogramData : public Interfaces::IChromatogramDataPlus {
   public:
    explicit WrappedChromatogramData(const std::vector<std::shared_ptr<ChromatogramSignal>>& signals);
    std::vector<SharedArray<double>> BasePeakArray() const override { return basePeakArray_; }
    std::vector<SharedArray<double>> IntensitiesArray() const override { return intensitiesArray_; }
    std::vector<SharedArray<double>> PositionsArray() const override { return positionsArray_; }
    std::vector<SharedArray<std::int32_t>> ScanNumbersArray() const override { return scanNumbersArray_; }
    std::int32_t Length() const override { return length_; }

   private:
    std::vector<SharedArray<double>> basePeakArray_;
    std::vector<SharedArray<double>> intensitiesArray_;
    std::vector<SharedArray<double>> positionsArray_;
    std::vector<SharedArray<std::int32_t>> scanNumbersArray_;
    std::int32_t length_ = 0;
  };

  using PointsView::Length;

  // Four empty arrays.
  ChromatogramSignal();
  // Copies of the signal's arrays; an empty scan array when it has none, and its base-peak
  // masses only when it has base-peak data (else an empty array).
  explicit ChromatogramSignal(const Interfaces::IChromatogramSignalAccess& signal);
  // As the constructor above: a copy made from a signal has arrays of its own.
  ChromatogramSignal(const ChromatogramSignal& other)
      : ChromatogramSignal(static_cast<const Interfaces::IChromatogramSignalAccess&>(other)) {}
  ChromatogramSignal& operator=(const ChromatogramSignal&) = delete;
  // The array constructors keep the caller's arrays as they are and check nothing.
  ChromatogramSignal(SharedArray<double> times, SharedArray<double> intensities);
  ChromatogramSignal(SharedArray<double> times, SharedArray<double> intensities, SharedArray<std::int32_t> scans);
  ChromatogramSignal(SharedArray<double> times, SharedArray<double> intensities, SharedArray<std::int32_t> scans,
                     SharedArray<double> basePeakMasses);

  // Null when an array is missing or the lengths differ.
  static std::shared_ptr<ChromatogramSignal> FromTimeAndIntensity(SharedArray<double> times,
                                                                  SharedArray<double> intensities);
  static std::shared_ptr<ChromatogramSignal> FromTimeIntensityScan(SharedArray<double> times,
                                                                   SharedArray<double> intensities,
                                                                   SharedArray<std::int32_t> scans);
  static std::shared_ptr<ChromatogramSignal> FromTimeIntensityScanBasePeak(SharedArray<double> times,
                                                                           SharedArray<double> intensities,
                                                                           SharedArray<std::int32_t> scans,
                                                                           SharedArray<double> basePeaks);
  // One entry per trace, in request order; an entry is null when its arrays are missing or
  // disagree in length. A null `chromatogramData` is an argument error.
  static std::vector<std::shared_ptr<ChromatogramSignal>> FromChromatogramData(
      const std::shared_ptr<Interfaces::IChromatogramData>& chromatogramData);
  // Wrap the signals, which must all be present.
  static std::shared_ptr<Interfaces::IChromatogramData> ToChromatogramData(
      const std::vector<std::shared_ptr<ChromatogramSignal>>& signals);
  static std::shared_ptr<Interfaces::IChromatogramDataPlus> ToChromatogramDataPlus(
      const std::vector<std::shared_ptr<ChromatogramSignal>>& signals);

  const SharedArray<double>& SignalTimes() const { return times_; }
  void SetSignalTimes(SharedArray<double> value) { times_ = std::move(value); }
  const SharedArray<double>& SignalIntensities() const { return intensities_; }
  void SetSignalIntensities(SharedArray<double> value) { intensities_ = std::move(value); }
  const SharedArray<std::int32_t>& SignalScans() const { return scans_; }
  void SetSignalScans(SharedArray<std::int32_t> value) { scans_ = std::move(value); }
  const SharedArray<double>& SignalBasePeakMasses() const { return basePeakMasses_; }
  void SetSignalBasePeakMasses(SharedArray<double> value) { basePeakMasses_ = std::move(value); }

  // IChromatogramSignalAccess
  std::span<const double> Times() const override { return View(times_); }
  std::span<const double> Intensities() const override { return View(intensities_); }
  std::span<const std::int32_t> Scans() const override { return View(scans_); }
  std::span<const double> BasePeakMasses() const override { return View(basePeakMasses_); }
  // The first and last time; 0 without points.
  double StartTime() const override;
  double EndTime() const override;
  Range TimeRange() const { return Range(StartTime(), EndTime()); }
  bool HasBasePeakData() const override;
  bool Valid() const override;

  // Adds `delay` (minutes) to every time, in place.
  void Delay(double delay);
  // Own copies of every array.
  std::shared_ptr<ChromatogramSignal> Clone() const;

  // IChromatogramData: the signal as the only trace.
  std::vector<SharedArray<double>> PositionsArray() const override { return {times_}; }
  std::vector<SharedArray<std::int32_t>> ScanNumbersArray() const override { return {scans_}; }
  std::vector<SharedArray<double>> IntensitiesArray() const override { return {intensities_}; }

 protected:
  std::int32_t PointCount() const override { return SharedArrayCount(SharedArraySize(times_)); }

 private:
  template <class T>
  static std::span<const T> View(const SharedArray<T>& array) {
    return array ? std::span<const T>(*array) : std::span<const T>();
  }

  SharedArray<double> times_;
  SharedArray<double> basePeakMasses_;
  SharedArray<double> intensities_;
  SharedArray<std::int32_t> scans_;
};

}  // namespace VelmorPexton::Corvane::Data::Business
