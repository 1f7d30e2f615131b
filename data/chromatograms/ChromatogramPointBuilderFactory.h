/*
 * Declares the requests and builders that turn a scan into one chromatogram value. A caller passes
 * a time window, a scan selector and a request list to a Create function and receives an
 * IChromatogramRequest; for each scan, ValueForScan then asks the requests for their data and
 * combines the results. The builders fall into two families: those over IChromatogramPointRequest,
 * which carries a scale, and the one over base peak mass requests, which have none. Requests are
 * shared by pointer, so a change made to one later can show in the values of a builder that holds
 * it.
 */
#pragma once
// The per-scan point of a chromatogram from its point requests, with the chromatogram's time
// window and scan selector.
#include <memory>
#include <utility>
#include <vector>

#include "data/chromatograms/IChromatogramPointRequest.h"
#include "data/settings/IChromatogramRequest.h"

namespace VelmorPexton::Corvane::Data::Business {

class ChromatogramPointBuilderFactory {
 public:
  using RequestList = std::vector<std::shared_ptr<Interfaces::IChromatogramPointRequest>>;

  // The (mass, intensity) of the largest peak above 0 of a scan or one range of it; the
  // lowest mass wins among equal intensities, (0, 0) when there is none.
  class ChromatogramBasePeakMassRequest {
   public:
    bool AllData() const { return allData_; }
    // While true, MassRange is ignored but kept, so clearing the flag brings the range back into
    // use.
    void SetAllData(bool value) { allData_ = value; }
    const std::shared_ptr<Interfaces::IRangeAccess>& MassRange() const { return massRange_; }
    void SetMassRange(std::shared_ptr<Interfaces::IRangeAccess> value) { massRange_ = std::move(value); }
    std::pair<double, double> DataForPoint(const Interfaces::ISimpleScanWithHeader& scan) const;

    // Leaves AllData false, so the closed range alone decides which peaks count.
    static std::shared_ptr<ChromatogramBasePeakMassRequest> BasePeakMassOverMassRangeRequest(double lowMass,
                                                                                           double highMass);

   private:
    // The defaults of a new request select nothing: either this flag or a range has to be set.
    bool allData_ = false;
    std::shared_ptr<Interfaces::IRangeAccess> massRange_;
  };
  using MassRequestList = std::vector<std::shared_ptr<ChromatogramBasePeakMassRequest>>;

  class ChromatogramPointBuilderBase : public Interfaces::IChromatogramRequest {
   public:
    // Either pointer may be stored as null; it is handed out unchanged by the getters below.
    ChromatogramPointBuilderBase(std::shared_ptr<Interfaces::IRangeAccess> retentionTimeRange,
                                 std::shared_ptr<Interfaces::IScanSelect> scanSelector)
        : retentionTimeRange_(std::move(retentionTimeRange)), scanSelector_(std::move(scanSelector)) {}
    bool RequiresScanData() const override { return true; }
    std::shared_ptr<Interfaces::IRangeAccess> RetentionTimeRange() const override { return retentionTimeRange_; }
    std::shared_ptr<Interfaces::IScanSelect> ScanSelector() const override { return scanSelector_; }

   private:
    std::shared_ptr<Interfaces::IRangeAccess> retentionTimeRange_;
    std::shared_ptr<Interfaces::IScanSelect> scanSelector_;
  };

  // One request: its value times its scale.
  class SimpleChromatogramPointBuilder : public ChromatogramPointBuilderBase {
   public:
    // request must not be null, because ValueForScan dereferences it without a test.
    SimpleChromatogramPointBuilder(std::shared_ptr<Interfaces::IRangeAccess> rt,
                                   std::shared_ptr<Interfaces::IScanSelect> select,
                                   std::shared_ptr<Interfaces::IChromatogramPointRequest> request)
        : ChromatogramPointBuilderBase(std::move(rt), std::move(select)), pointRequest_(std::move(request)) {}
    const std::shared_ptr<Interfaces::IChromatogramPointRequest>& PointRequest() const { return pointRequest_; }
    double ValueForScan(const Interfaces::ISimpleScanWithHeader& scan) const override {
      return pointRequest_->DataForPoint(scan) * pointRequest_->Scale();
    }

   private:
    std::shared_ptr<Interfaces::IChromatogramPointRequest> pointRequest_;
  };

  // One request of scale 1: its value.
  class SimpleChromatogramPointBuilderUnscaled : public SimpleChromatogramPointBuilder {
   public:
    using SimpleChromatogramPointBuilder::SimpleChromatogramPointBuilder;
    // The scale was judged when the builder was chosen; it is not read again here, so a later
    // change of it has no effect on the value.
    double ValueForScan(const Interfaces::ISimpleScanWithHeader& scan) const override {
      return PointRequest()->DataForPoint(scan);
    }
  };

  // Several requests: the sum of their scaled values, in list order.
  class ChromatogramPointBuilder : public ChromatogramPointBuilderBase {
   public:
    // The list is taken by value and moved in: later changes to the caller's list do not reach the
    // builder, though the requests stay shared.
    ChromatogramPointBuilder(std::shared_ptr<Interfaces::IRangeAccess> rt,
                             std::shared_ptr<Interfaces::IScanSelect> select, RequestList requests)
        : ChromatogramPointBuilderBase(std::move(rt), std::move(select)), pointRequests_(std::move(requests)) {}
    const RequestList& PointRequests() const { return pointRequests_; }
    double ValueForScan(const Interfaces::ISimpleScanWithHeader& scan) const override;

   private:
    RequestList pointRequests_;
  };

  // Several requests: the largest of their scaled values.
  class ChromatogramPointBuilderMax : public ChromatogramPointBuilder {
   public:
    using ChromatogramPointBuilder::ChromatogramPointBuilder;
    // The result may be negative when all scaled values are; an empty list gives 0.
    double ValueForScan(const Interfaces::ISimpleScanWithHeader& scan) const override;
  };

  // The mass of the most intense of the requests' peaks (the first of equal ones).
  class ChromatogramPointBuilderMassOfMax : public ChromatogramPointBuilderBase {
   public:
    ChromatogramPointBuilderMassOfMax(std::shared_ptr<Interfaces::IRangeAccess> rt,
                                      std::shared_ptr<Interfaces::IScanSelect> select, MassRequestList requests)
        : ChromatogramPointBuilderBase(std::move(rt), std::move(select)), pointRequests_(std::move(requests)) {}
    const MassRequestList& PointRequests() const { return pointRequests_; }
    // Returns a mass, not an intensity: 0 when no request finds a peak.
    double ValueForScan(const Interfaces::ISimpleScanWithHeader& scan) const override;

   private:
    MassRequestList pointRequests_;
  };

  // Null for an empty list; one request of scale 1 gives the unscaled builder.
  static std::shared_ptr<Interfaces::IChromatogramRequest> CreatePointBuilder(
      std::shared_ptr<Interfaces::IRangeAccess> retentionTimeRange,
      std::shared_ptr<Interfaces::IScanSelect> scanSelector, const RequestList& pointRequests);
  // Follows the same rules for empty and single lists as CreatePointBuilder; only two or more
  // requests reach the maximum builder.
  static std::shared_ptr<Interfaces::IChromatogramRequest> CreatePointBuilderMax(
      std::shared_ptr<Interfaces::IRangeAccess> retentionTimeRange,
      std::shared_ptr<Interfaces::IScanSelect> scanSelector, const RequestList& pointRequests);
  // Null for an empty list; one request still gives the mass builder, as there is no scale to
  // leave out.
  static std::shared_ptr<Interfaces::IChromatogramRequest> CreatePointBuilderMassOfMax(
      std::shared_ptr<Interfaces::IRangeAccess> retentionTimeRange,
      std::shared_ptr<Interfaces::IScanSelect> scanSelector, const MassRequestList& pointRequests);
};

}  // namespace VelmorPexton::Corvane::Data::Business
