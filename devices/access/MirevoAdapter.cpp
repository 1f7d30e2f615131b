#include "devices/access/MirevoAdapter.h"

#include "devices/access/MsScanDecoder.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

std::shared_ptr<Data::Interfaces::IMsScanDecoder> MirevoAdapter::ScanDecoderFactory(
    const Data::SharedArray<std::uint8_t>& scanData, std::shared_ptr<const Data::Interfaces::IMsScanIndexAccess> index,
    std::int32_t fileRevision) {
  return std::make_shared<MsScanDecoder>(scanData, 0, std::move(index), fileRevision);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
