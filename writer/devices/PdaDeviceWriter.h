#pragma once
// The writer of one photodiode array of a file in acquisition: the UV-type streams, with PDA
// scans (32-bit values and a profile-index record) in place of channel readings.
#include <cstdint>
#include <string>
#include <vector>

#include "data/spectra/IPdaScanIndex.h"
#include "data/spectra/IUvScanIndex.h"
#include "writer/devices/UvDeviceWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class PdaDeviceWriter : public UvDeviceWriter, public virtual Data::Interfaces::IPdaDeviceBinaryWriter {
 public:
  PdaDeviceWriter(std::int32_t deviceIndex, const std::string& fileName, bool creationFlag, std::uint8_t dataDomain,
                  std::int32_t fileRevision);
  // Refused: a photodiode array writes PDA scans.
  bool WriteInstData(const std::vector<double>* instData, const Data::Interfaces::IUvScanIndex* instDataIndex) override;
  // One spectrum: the values as 32-bit integers, then its profile-index record.
  bool WriteInstData(const std::vector<double>* instData, const Data::Interfaces::IPdaScanIndex* instDataIndex) override;
  using UvDeviceWriter::WriteInstData;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
