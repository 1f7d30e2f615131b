/*
 * Decodes the instrument configuration and drives the reading of the whole instrument file. The
 * parts lie back to back with no offsets stored between them, so each Load starts where the
 * previous one ended and the order of the calls is the file layout. The file revision goes to each
 * part, as block sizes depend on it.
 */
#include "legacy/records/InstrumentFile.h"

#include "container/file/StoredFileHeader.h"
#include "legacy/records/LegacyReading.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using LegacyReading::Block;

std::int64_t InstrumentConfig::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  {
    // Four 4-byte flags fill offsets 0 to 15; the three control values at 16, 20 and 24 make it
    // 28.
    const Block b(reader, at, fileRevision >= 8 ? 28 : 16);
    for (std::size_t i = 0; i < MaxExtDetectorChannels; ++i) channelInUse_[i] = b.Bool(4 * i);
    if (fileRevision >= 8) {
      lcControl_ = b.Get<std::int32_t>(16);
      asControl_ = b.Get<std::int32_t>(20);
      detControl_ = b.Get<std::int32_t>(24);
    }
  }
  for (auto& text : texts_) text = Readers::ReadStringExt(reader, at);
  for (auto& text : extDet_) text = Readers::ReadStringExt(reader, at);
  // Has to follow the text loops, because the pump and autosampler models compared here are among
  // the texts just read.
  if (fileRevision < 8) {
    using OldVarqEnums::Value;
    constexpr std::int32_t direct = Value(InstrumentControl::Direct);
    constexpr std::int32_t contactClosure = Value(InstrumentControl::ContactClosure);
    detControl_ = contactClosure;
    lcControl_ = LcPumpModel() == DirectLcPump ? direct : contactClosure;
    asControl_ = Autosampler() == DirectAutosampler ? direct : contactClosure;
  }
  return at - position;
}

std::int64_t InstrumentFile::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  // Only the length of this header is used; the object is dropped.
  StructWrappers::FileHeader header;
  at += header.Load(reader, at, fileRevision);
  at += config_.Load(reader, at, fileRevision);
  at += runInfo_.Load(reader, at, fileRevision);
  at += inlet_.Load(reader, at, fileRevision);
  at += method_.Load(reader, at, fileRevision);
  at += spec_.Load(reader, at, fileRevision);
  at += chro_.Load(reader, at, fileRevision);
  // Set after Load, so the flag ends up true whatever was read.
  chro_.RtChroNormInfo().SetFixScale(true);
  // Filled before it replaces the member, so if its Load throws, the earlier trail stays in place.
  auto trail = std::make_shared<AuditTrail>();
  at += trail->Load(reader, at, fileRevision);
  auditTrail_ = std::move(trail);
  return at - position;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
