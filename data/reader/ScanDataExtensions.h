#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "data/spectra/ICentroidAnnotations.h"
#include "data/spectra/IChargeEnvelope.h"
#include "data/spectra/IDataSegment.h"
#include "data/spectra/IExtendedCentroids.h"
#include "data/spectra/IExtendedScanData.h"
#include "data/spectra/IOvndPeakAnnotation.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Data::Interfaces {
class IDetectorReader;
class IDetectorReaderBase;
class IMsScanDecoder;
class IRawDataExtended;
}  // namespace VelmorPexton::Corvane::Data::Interfaces

namespace VelmorPexton::Corvane::Data::Business {

// Centroid annotations and charge envelopes carried by FT scans as extended scan data: their
// decoding, their joining to the centroid stream and the grouping of centroids by envelope.
class ScanDataExtensions {
 public:
  ScanDataExtensions() = delete;

  // The extended data decoded for a given number of centroids. Malformed data never raise:
  // IsValid is false and the arrays hold what was decoded before the failing check.
  class UnfoldedOvndData : public Interfaces::ICentroidAnnotations {
   public:
    enum class DebugSegmentType : std::int32_t { Unknown = 0, Transients = 1, Annotations = 2, ChargeEnvelopes = 3 };

    // One data segment classified by its header (compared for equality, not as bits) and,
    // for extension segments, by the 32-bit identifier that starts its payload.
    class DebugSubSegment {
     public:
      static constexpr std::int32_t TransientsDebugHeaderBit = 256;
      static constexpr std::int32_t VortaneExtensionDebugHeaderBit = 524288;
      static constexpr std::int32_t VortaneAnnotationSegmentIdentifier = 0;
      static constexpr std::int32_t VortaneChargeEnvelopeSegmentIdentifier = 1;

      explicit DebugSubSegment(std::shared_ptr<Interfaces::IDataSegment> segment);

      const std::shared_ptr<Interfaces::IDataSegment>& Segment() const { return segment_; }
      std::int64_t ArrayOffset() const { return arrayOffset_; }
      std::uint32_t Size() const { return size_; }
      DebugSegmentType SegmentType() const { return segmentType_; }
      // The payload: Size bytes from ArrayOffset.
      std::span<const std::uint8_t> Payload() const;

     private:
      std::shared_ptr<Interfaces::IDataSegment> segment_;
      SharedArray<std::uint8_t> bytes_;
      std::int64_t arrayOffset_ = 0;
      std::uint32_t size_ = 0;
      DebugSegmentType segmentType_ = DebugSegmentType::Unknown;
    };

    // One 16-bit annotation word: bit 15 monoisotopic, bit 14 cluster top, bit 13 not
    // isotopically resolved, bits 0-12 the envelope index (all set: none).
    class Annotation : public Interfaces::IOvndPeakAnnotation {
     public:
      explicit Annotation(std::uint16_t annotation = 0) : annotation_(annotation) {}
      static constexpr std::uint16_t NoEnvelope = 0x1FFF;

      bool IsMonoisotopic() const override { return (annotation_ & 0x8000u) != 0; }
      bool IsClusterTop() const override { return (annotation_ & 0x4000u) != 0; }
      bool IsIsotopicallyResolved() const override { return (annotation_ & 0x2000u) == 0; }
      std::optional<std::int32_t> ChargeEnvelopeIndex() const override;
      std::uint16_t Word() const { return annotation_; }

     private:
      std::uint16_t annotation_;
    };

    // The stored 16-byte envelope record: mass (float64), cross-correlation (float32) and
    // the index of the envelope's top centroid (int32), little-endian, no padding.
    struct ChargeEnvelopeStored {
      static constexpr std::size_t StoredSize = 16;
      double Mass = 0.0;
      float Xcorr = 0.0f;
      std::int32_t Index = 0;
      static ChargeEnvelopeStored Decode(std::span<const std::uint8_t, StoredSize> bytes);
    };

    class ChargeEnvelopeSummary : public Interfaces::IChargeEnvelopeSummary {
     public:
      explicit ChargeEnvelopeSummary(const ChargeEnvelopeStored& stored) : stored_(stored) {}

      bool IsNonIsotopicallyResolved() const { return nonIsotopicallyResolved_; }
      void SetIsNonIsotopicallyResolved(bool value) { nonIsotopicallyResolved_ = value; }
      double MonoisotopicMass() const override { return nonIsotopicallyResolved_ ? 0.0 : stored_.Mass; }
      double AverageMass() const override { return nonIsotopicallyResolved_ ? stored_.Mass : 0.0; }
      double CrossCorrelation() const override { return stored_.Xcorr; }
      std::int32_t TopPeakCentroidId() const override { return stored_.Index; }
      bool IsIsotopicallyResolved() const override { return !nonIsotopicallyResolved_; }

     private:
      ChargeEnvelopeStored stored_;
      bool nonIsotopicallyResolved_ = false;
    };

    UnfoldedOvndData() = default;
    UnfoldedOvndData(const Interfaces::IExtendedScanData* extendedScanData, std::int32_t centroidCount);

    bool HasChargeEnvelopes() const override { return hasChargeEnvelopes_; }
    void SetHasChargeEnvelopes(bool value) { hasChargeEnvelopes_ = value; }
    bool IsValid() const override { return isValid_; }
    std::vector<std::shared_ptr<Interfaces::IChargeEnvelopeSummary>> ChargeEnvelopes() const override;
    std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> CentroidAnnotations() const override {
      return centroidAnnotations_;
    }

   private:
    bool Decode(const Interfaces::IExtendedScanData* extendedScanData, std::size_t centroidCount);

    bool hasChargeEnvelopes_ = false;
    bool isValid_ = true;
    std::vector<std::shared_ptr<ChargeEnvelopeSummary>> chargeEnvelopes_;
    std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> centroidAnnotations_;
  };

  class ChargeEnvelope : public Interfaces::IChargeEnvelope {
   public:
    ChargeEnvelope() = default;
    // The summary's values, with no peak list.
    explicit ChargeEnvelope(const Interfaces::IChargeEnvelopeSummary& envelope);
    // A copy with its own peak list.
    static std::shared_ptr<ChargeEnvelope> DeepClone(const Interfaces::IChargeEnvelope& other);

    double MonoisotopicMass() const override { return monoisotopicMass_; }
    void SetMonoisotopicMass(double value) { monoisotopicMass_ = value; }
    double CrossCorrelation() const override { return crossCorrelation_; }
    void SetCrossCorrelation(double value) { crossCorrelation_ = value; }
    SharedArray<std::int32_t> Peaks() const override { return peaks_; }
    void SetPeaks(SharedArray<std::int32_t> value) override { peaks_ = std::move(value); }
    std::int32_t TopPeakCentroidId() const override { return topPeakCentroidId_; }
    void SetTopPeakCentroidId(std::int32_t value) override { topPeakCentroidId_ = value; }
    bool IsIsotopicallyResolved() const override { return isIsotopicallyResolved_; }
    void SetIsIsotopicallyResolved(bool value) { isIsotopicallyResolved_ = value; }
    double AverageMass() const override { return averageMass_; }
    void SetAverageMass(double value) { averageMass_ = value; }

   private:
    double monoisotopicMass_ = 0.0;
    double crossCorrelation_ = 0.0;
    SharedArray<std::int32_t> peaks_;
    std::int32_t topPeakCentroidId_ = 0;
    bool isIsotopicallyResolved_ = false;
    double averageMass_ = 0.0;
  };

  class ExtendedCentroids : public CentroidStream, public Interfaces::IExtendedCentroids {
   public:
    ExtendedCentroids() = default;
    // A deep copy of the stream, its annotations and its envelopes; the source is not changed.
    static std::shared_ptr<ExtendedCentroids> CopyFrom(const ExtendedCentroids& extended);

    std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> Annotations() const override { return annotations_; }
    void SetAnnotations(std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> value) {
      annotations_ = std::move(value);
    }
    std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>> ChargeEnvelopes() const override {
      return chargeEnvelopes_;
    }
    void SetChargeEnvelopes(std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>> value) {
      chargeEnvelopes_ = std::move(value);
    }
    bool HasChargeEnvelopes() const override { return hasChargeEnvelopes_; }
    void SetHasChargeEnvelopes(bool value) { hasChargeEnvelopes_ = value; }

   protected:
    bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

   private:
    std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> annotations_;
    std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>> chargeEnvelopes_;
    bool hasChargeEnvelopes_ = false;
  };

  // The decoded annotations of a scan, for as many centroids as its full centroid stream holds.
  static std::shared_ptr<UnfoldedOvndData> ScanAnnotations(Interfaces::IRawDataExtended& data, std::int32_t scan);
  static std::shared_ptr<ExtendedCentroids> CentroidsWithAnnotations(Interfaces::IRawDataExtended& data,
                                                                     std::int32_t scan,
                                                                     bool includeReferenceAndExceptionPeaks = false);
  static std::shared_ptr<ExtendedCentroids> CentroidsWithAnnotations(Interfaces::IDetectorReader& data,
                                                                     std::int32_t scan,
                                                                     bool includeReferenceAndExceptionPeaks = false);
  static std::shared_ptr<ExtendedCentroids> CentroidsWithAnnotations(Interfaces::IMsScanDecoder& decoder,
                                                                     bool includeReferenceAndExceptionPeaks = false);
  // Joins the decoded annotations to the scan's centroid stream (read with reference and
  // exception peaks), optionally dropping those peaks. Data that do not decode cleanly give
  // the centroids without annotations or envelopes.
  static std::shared_ptr<ExtendedCentroids> GetExtendedCentroids(Interfaces::IDetectorReaderBase& data,
                                                                 const Interfaces::IExtendedScanData* extendedScanData,
                                                                 std::int32_t scan,
                                                                 bool includeReferenceAndExceptionPeaks);
  // Removes reference and exception peaks from `labelData`, remaps the envelopes' top-centroid
  // ids (-1 for a removed centroid) and returns the annotations of the kept centroids (the
  // annotations unchanged when nothing was removed or their count is not the centroid count).
  static std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>> StripRefPeaks(
      CentroidStream& labelData, const std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>>& envelopes,
      const std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>>& annotations);
  // Gives every envelope the positions of the annotations that name it.
  static void FindChargeGroups(const std::vector<std::shared_ptr<Interfaces::IOvndPeakAnnotation>>& annotations,
                               const std::vector<std::shared_ptr<Interfaces::IChargeEnvelope>>& envelopes);

 private:
  // The join of GetExtendedCentroids over a stream already read.
  static std::shared_ptr<ExtendedCentroids> JoinAnnotations(std::shared_ptr<CentroidStream> stream,
                                                            const Interfaces::IExtendedScanData* extendedScanData,
                                                            bool includeReferenceAndExceptionPeaks);
};

}  // namespace VelmorPexton::Corvane::Data::Business
