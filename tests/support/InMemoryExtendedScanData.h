#pragma once
// Extended scan data that a test builds in memory: data segments with any header and bytes,
// the payloads of the annotation and charge-envelope segments, and a scan decoder that hands
// out a given centroid stream and extended data. The annotated-centroid tests and the reader
// tests build the same segments through these.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "data/spectra/IDataSegment.h"
#include "data/spectra/IExtendedScanData.h"
#include "data/spectra/IMsScanDecoder.h"
#include "tests/support/ByteBuilder.h"

namespace VelmorPexton::Testing {

// The header of the segments that carry annotations and charge envelopes.
inline constexpr std::int32_t kExtensionSegmentHeader = 524288;

class InMemoryDataSegment : public Corvane::Data::Interfaces::IDataSegment {
 public:
  InMemoryDataSegment(std::int32_t header, std::vector<std::uint8_t> bytes)
      : header_(header), bytes_(std::move(bytes)) {}
  std::int32_t Header() const override { return header_; }
  Corvane::Data::SharedArray<std::uint8_t> Bytes() const override { return Corvane::Data::MakeSharedArray(bytes_); }

 private:
  std::int32_t header_;
  std::vector<std::uint8_t> bytes_;
};

class InMemoryExtendedScanData : public Corvane::Data::Interfaces::IExtendedScanData {
 public:
  std::vector<std::shared_ptr<Corvane::Data::Interfaces::IDataSegment>> segments;
  std::int64_t Header() const override { return 0; }
  std::vector<std::shared_ptr<Corvane::Data::Interfaces::ITransientSegment>> Transients() const override {
    return {};
  }
  std::vector<std::shared_ptr<Corvane::Data::Interfaces::IDataSegment>> DataSegments() const override {
    return segments;
  }
  InMemoryExtendedScanData& Add(std::int32_t header, std::vector<std::uint8_t> bytes) {
    segments.push_back(std::make_shared<InMemoryDataSegment>(header, std::move(bytes)));
    return *this;
  }
};

// An annotation segment's bytes: its identifier (0), then one word per centroid.
inline std::vector<std::uint8_t> AnnotationSegment(const std::vector<std::uint16_t>& words) {
  ByteBuilder b;
  b.I32(0);
  for (std::uint16_t w : words) b.U16(w);
  return b.Take();
}

struct StoredEnvelope {
  double mass;
  float xcorr;
  std::int32_t index;
};

// A charge-envelope segment's bytes: its identifier (1), then one record per envelope.
inline std::vector<std::uint8_t> EnvelopeSegment(const std::vector<StoredEnvelope>& envelopes) {
  ByteBuilder b;
  b.I32(1);
  for (const StoredEnvelope& e : envelopes) b.F64(e.mass).F32(e.xcorr).I32(e.index);
  return b.Take();
}

// Hands out `stream` and `extended`, and records whether it was asked for every peak.
class InMemoryScanDecoder : public Corvane::Data::Interfaces::IMsScanDecoder {
 public:
  std::shared_ptr<Corvane::Data::Business::CentroidStream> stream;
  std::shared_ptr<Corvane::Data::Interfaces::IExtendedScanData> extended;
  bool askedForAll = false;
  std::shared_ptr<Corvane::Data::Business::CentroidStream> DecodeCentroidStream(
      bool includeReferenceAndExceptionPeaks) override {
    askedForAll = includeReferenceAndExceptionPeaks;
    return stream;
  }
  std::shared_ptr<Corvane::Data::Interfaces::IExtendedScanData> DecodeExtendedScanData() override {
    return extended;
  }
  // The annotations use only the two above.
  std::shared_ptr<Corvane::Data::Interfaces::ISimpleScanAccess> DecodeSimplifiedCentroids(bool) override {
    return nullptr;
  }
  std::shared_ptr<Corvane::Data::Interfaces::ISimpleScanAccess> DecodeSimplifiedScan(
      bool, const Corvane::Data::SharedArray<double>&) override {
    return nullptr;
  }
  std::shared_ptr<Corvane::Data::Interfaces::IAdvancedPacketData> DecodeAdvancedPacketData(
      bool, const Corvane::Data::SharedArray<double>&) override {
    return nullptr;
  }
  std::shared_ptr<Corvane::Data::Business::SegmentedScan> DecodeSegmentedScan(
      bool, const Corvane::Data::SharedArray<double>&) override {
    return nullptr;
  }
};

}  // namespace VelmorPexton::Testing
