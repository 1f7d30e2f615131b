#pragma once
// The partial chromatogram of one fragment of scans: one point per selected scan, held as scan
// index offsets and intensities until the fragments are joined.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/chromatograms/ChromatogramSignal.h"
#include "data/events/IScanEvents.h"
#include "data/events/ScanFilterHelper.h"
#include "data/settings/IChromatogramRequest.h"
#include "data/spectra/ISimpleScanHeader.h"
#include "data/spectra/ScanAndIndex.h"

namespace VelmorPexton::Corvane::Data::Business {

using ScanList = std::vector<std::shared_ptr<Interfaces::ISimpleScanHeader>>;
using ScanSet = std::vector<std::shared_ptr<ScanAndIndex>>;

class ISignalConvert {
 public:
  virtual ~ISignalConvert() = default;
  // The points with their times and scan numbers looked up in `scans`.
  virtual std::shared_ptr<ChromatogramSignal> ToSignal(const ScanList& scans) const = 0;
  virtual std::int32_t Length() const = 0;
  // Writes the Length() points into the joint arrays of a chromatogram (each with room for
  // them); by default through ToSignal.
  virtual void CopyInto(const ScanList& scans, double* times, double* intensities, std::int32_t* scanNumbers) const;
};

class IChromatogramGenerator {
 public:
  virtual ~IChromatogramGenerator() = default;
  // None when no scan of the fragment gives a point.
  virtual std::shared_ptr<ISignalConvert> CreatePartialChromatogram(const ScanSet& scans) = 0;
};

class ChromatogramGeneratorFactory {
 public:
  class CompressedChromatogram : public ISignalConvert {
   public:
    CompressedChromatogram(std::int32_t firstIndex, std::vector<std::int32_t> offsets, std::vector<double> intensities)
        : firstIndex_(firstIndex), offsets_(std::move(offsets)), intensities_(std::move(intensities)) {}
    std::shared_ptr<ChromatogramSignal> ToSignal(const ScanList& scans) const override;
    std::int32_t Length() const override { return static_cast<std::int32_t>(intensities_.size()); }
    // Straight from the offsets, without a signal in between.
    void CopyInto(const ScanList& scans, double* times, double* intensities,
                  std::int32_t* scanNumbers) const override;
    std::int32_t FirstIndex() const { return firstIndex_; }
    const std::vector<std::int32_t>& Offsets() const { return offsets_; }
    const std::vector<double>& Intensities() const { return intensities_; }

   private:
    std::int32_t firstIndex_;
    std::vector<std::int32_t> offsets_;
    std::vector<double> intensities_;
  };

  class UnfilteredChromatogramGenerator : public IChromatogramGenerator {
   public:
    explicit UnfilteredChromatogramGenerator(std::shared_ptr<Interfaces::IChromatogramRequest> request)
        : request_(std::move(request)) {}
    std::shared_ptr<ISignalConvert> CreatePartialChromatogram(const ScanSet& scans) override;

   private:
    std::shared_ptr<Interfaces::IChromatogramRequest> request_;
  };

  class ChromatogramGeneratorWithNameFilter : public IChromatogramGenerator {
   public:
    ChromatogramGeneratorWithNameFilter(std::vector<std::string> names,
                                        std::shared_ptr<Interfaces::IChromatogramRequest> request)
        : names_(std::move(names)), request_(std::move(request)) {}
    std::shared_ptr<ISignalConvert> CreatePartialChromatogram(const ScanSet& scans) override;

   private:
    std::vector<std::string> names_;
    std::shared_ptr<Interfaces::IChromatogramRequest> request_;
  };

  class ChromatogramGeneratorWithFilter : public IChromatogramGenerator {
   public:
    ChromatogramGeneratorWithFilter(std::shared_ptr<Interfaces::IChromatogramRequest> request,
                                    std::shared_ptr<ScanFilterHelper> filter)
        : request_(std::move(request)), filter_(std::move(filter)) {}
    std::shared_ptr<ISignalConvert> CreatePartialChromatogram(const ScanSet& scans) override;
    const std::shared_ptr<ScanFilterHelper>& Filter() const { return filter_; }

   private:
    std::shared_ptr<Interfaces::IChromatogramRequest> request_;
    std::shared_ptr<ScanFilterHelper> filter_;
  };

  // By the request's scan selector: its filter when UseFilter is set, else its names when it
  // has any, else every scan. A selector that asks for a filter and holds none, and a missing
  // request, are argument errors.
  static std::shared_ptr<IChromatogramGenerator> CreateChromatogramGenerator(
      const std::shared_ptr<Interfaces::IChromatogramRequest>& request, bool accuratePrecursors,
      std::int32_t filterMassPrecision, const std::shared_ptr<Interfaces::IScanEvents>& allEvents);
};

}  // namespace VelmorPexton::Corvane::Data::Business
