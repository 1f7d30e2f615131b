#pragma once
// The library's public factory functions. Built so far: the scan decoder over an encoded
// scan; the factories that open a file, make a thread manager or read only a file header come
// with the thread manager.
#include <cstdint>
#include <memory>

#include "data/core/SharedArray.h"
#include "data/spectra/IMsScanDecoder.h"
#include "data/spectra/IMsScanIndexAccess.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MirevoAdapter {
 public:
  MirevoAdapter() = delete;

  // A decoder of the scan whose packet bytes are `scanData` (the packet at offset 0), with
  // its index record and the revision of the file it came from (an encoded scan's parts:
  // RawFileAccessBase::ReadEncodedScan).
  static std::shared_ptr<Data::Interfaces::IMsScanDecoder> ScanDecoderFactory(
      const Data::SharedArray<std::uint8_t>& scanData,
      std::shared_ptr<const Data::Interfaces::IMsScanIndexAccess> index, std::int32_t fileRevision);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
