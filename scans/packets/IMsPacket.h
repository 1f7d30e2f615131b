#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/spectra/IExtendedScanData.h"
#include "data/spectra/NoiseAndBaseline.h"
#include "scans/packets/IPacket.h"
#include "scans/packets/StoredLabelPeak.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets {

// A mass-spectrometer packet with its optional centroid, noise and debug data.
class IMsPacket : public IPacket {
 public:
  virtual const std::vector<LabelPeak>& LabelPeaks() const = 0;
  // The labels moved out, for the one holder of a packet that reads them once; a packet that
  // cannot give them up hands out a copy.
  virtual std::vector<LabelPeak> TakeLabelPeaks() { return LabelPeaks(); }
  virtual std::vector<Data::Business::NoiseAndBaseline> NoiseAndBaselines() const = 0;
  virtual std::vector<std::uint8_t> DebugData() const = 0;
  virtual std::shared_ptr<Data::Interfaces::IExtendedScanData> ExtendedData() const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Packets
