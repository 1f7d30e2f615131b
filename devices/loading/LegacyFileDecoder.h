#pragma once
// The converter of raw files in the older single-file layout (revisions below 25). It lives in
// a higher layer, whose maker RegisterLibrary (capi/RegisterLibrary.h) puts here; the loader
// keeps the converter it made for its own lifetime and disposes it with itself.
#include <cstdint>
#include <functional>
#include <memory>

#include "container/io/IMemoryReader.h"
#include "devices/records/AuditTrail.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {
class IRawFileLoader;
}

namespace VelmorPexton::Corvane::Mirevo::Readers {

class ILegacyFileDecoder {
 public:
  virtual ~ILegacyFileDecoder() = default;
  // The audit trail of the file's instrument file; empty when it has none.
  virtual std::shared_ptr<const DataModel::AuditTrail> AuditTrailInfo() const = 0;
  // Releases the converted buffers; a second call does nothing.
  virtual void Dispose() = 0;
};

// Decodes the file behind `reader` from `position` (the first byte after the file header) and
// fills `loader`; throws when the file cannot be converted.
using LegacyDecoderMaker = std::function<std::shared_ptr<ILegacyFileDecoder>(
    Facade::Interfaces::IRawFileLoader& loader, const Facade::Interfaces::IMemoryReader& reader,
    std::int64_t position, std::int32_t fileRevision)>;

void RegisterLegacyDecoder(LegacyDecoderMaker maker);
// The registered maker, or an empty one.
LegacyDecoderMaker RegisteredLegacyDecoder();

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
