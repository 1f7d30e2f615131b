#pragma once
// The common base of the flat and profile-index decoders: no labels, noise or debug data, and
// segments built once on first request.
#include <functional>
#include <memory>
#include <vector>

#include "data/core/LazyValue.h"
#include "scans/packets/IMsPacket.h"
#include "scans/packets/LabelPeaks.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

class SimplePacketBase : public IMsPacket {
 public:
  const std::vector<LabelPeak>& LabelPeaks() const override { return labelStreamData_.Peaks(); }
  std::vector<Data::Business::NoiseAndBaseline> NoiseAndBaselines() const override { return {}; }
  std::vector<std::uint8_t> DebugData() const override { return {}; }
  std::shared_ptr<Data::Interfaces::IExtendedScanData> ExtendedData() const override;
  const std::vector<SegmentData>& SegmentPeaks() const override;

 protected:
  void SetLazySegmentPeaks(std::function<std::vector<SegmentData>()> producer) {
    LazySegmentPeaks = std::make_unique<Data::LazyValue<std::vector<SegmentData>>>(std::move(producer));
  }

 private:
  mutable Packets::LabelPeaks labelStreamData_;
  std::unique_ptr<Data::LazyValue<std::vector<SegmentData>>> LazySegmentPeaks;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
