#include "legacy/records/InstrumentFile.h"

#include "container/file/StoredFileHeader.h"
#include "legacy/records/LegacyReading.h"
#include "scans/events/Filter.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using LegacyReading::Block;
using LegacyReading::Skip;
using LegacyReading::SkipString;

namespace {

// An int32 count, then that many fixed records of `size` bytes, stepped over. A negative
// count is refused (Readers::ReadArrayCountExt).
void SkipFixedArray(const IMemoryReader& reader, std::int64_t& at, std::int64_t size) {
  const std::int32_t count = Readers::ReadArrayCountExt(reader, at, size);
  at += count * size;
}

// An int32 count, then that many records each stepped over by `step`; each takes at least
// `minBytes`.
template <typename Step>
void SkipArray(const IMemoryReader& reader, std::int64_t& at, std::int64_t minBytes, Step step) {
  const std::int32_t count = Readers::ReadArrayCountExt(reader, at, minBytes);
  for (std::int32_t i = 0; i < count; ++i) step(at);
}

void SkipTemperatureTable(const IMemoryReader& reader, std::int64_t& at) { SkipFixedArray(reader, at, 32); }

void SkipInstrumentRunInfo(const IMemoryReader& reader, std::int64_t& at) {
  Skip(reader, at, 24);
  // The column: its record and a text; then the four solvent texts.
  Skip(reader, at, 16);
  SkipString(reader, at);
  for (int i = 0; i < 4; ++i) SkipString(reader, at);
}

void SkipInletMethods(const IMemoryReader& reader, std::int64_t& at) {
  // GC method.
  Skip(reader, at, 48);
  for (int i = 0; i < 5; ++i) SkipTemperatureTable(reader, at);
  SkipFixedArray(reader, at, 4);
  SkipFixedArray(reader, at, 8);
  SkipFixedArray(reader, at, 4);
  // LC method: its record, then the gradient table (each row with its start percentages),
  // the detector table and the event table.
  Skip(reader, at, 80);
  SkipArray(reader, at, 28, [&](std::int64_t& p) {
    Skip(reader, p, 24);
    SkipFixedArray(reader, p, 4);
  });
  SkipFixedArray(reader, at, 24);
  SkipFixedArray(reader, at, 16);
  // Autosampler, probe with its temperature table, the inlet pairs, the syringe.
  Skip(reader, at, 72);
  Skip(reader, at, 8);
  SkipTemperatureTable(reader, at);
  Skip(reader, at, 24);
  Skip(reader, at, 48);
}

void SkipAxisParm(const IMemoryReader& reader, std::int64_t& at) {
  Skip(reader, at, 16);
  SkipString(reader, at);
}

void SkipFilter(const IMemoryReader& reader, std::int64_t& at, std::int32_t fileRevision) {
  StructWrappers::Scan::Filter filter;
  at += filter.Load(reader, at, fileRevision);
}

void SkipRealTimeSpecInformation(const IMemoryReader& reader, std::int64_t& at, std::int32_t fileRevision) {
  Skip(reader, at, 12);
  for (int i = 0; i < 3; ++i) SkipAxisParm(reader, at);
  SkipFilter(reader, at, fileRevision);
  Skip(reader, at, 24);                          // normalisation
  Skip(reader, at, fileRevision < 39 ? 20 : 28);  // colours
  Skip(reader, at, 40);                          // labels
  Skip(reader, at, 64);                          // smoothing and background
  Skip(reader, at, 40);                          // ranges
}

void SkipChroTrace(const IMemoryReader& reader, std::int64_t& at, std::int32_t fileRevision) {
  Skip(reader, at, 40);
  SkipFixedArray(reader, at, 16);
  SkipFilter(reader, at, fileRevision);
  if (fileRevision >= 25) SkipFixedArray(reader, at, 16);
}

}  // namespace

std::int64_t InstrumentConfig::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  {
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
  if (fileRevision < 8) {
    detControl_ = ContactClosure;
    lcControl_ = LcPumpModel() == DirectLcPump ? Direct : ContactClosure;
    asControl_ = Autosampler() == DirectAutosampler ? Direct : ContactClosure;
  }
  return at - position;
}

std::int64_t RtChroNorm::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  const Block b(reader, at, 24);
  intensityMin_ = b.Get<double>(0);
  intensityMax_ = b.Get<double>(8);
  normType_ = b.Get<std::int32_t>(16);
  fixScale_ = b.Bool(20);
  return at - position;
}

std::int64_t RealTimeChroInformation::Load(const IMemoryReader& reader, std::int64_t position,
                                           std::int32_t fileRevision) {
  std::int64_t at = position;
  Skip(reader, at, 8);
  SkipAxisParm(reader, at);
  SkipAxisParm(reader, at);
  at += norm_.Load(reader, at, fileRevision);
  Skip(reader, at, fileRevision < 15 ? 48 : 64);  // labels
  Skip(reader, at, 32);                           // time range and smoothing
  Skip(reader, at, 32);                           // style
  SkipArray(reader, at, 40 + 4, [&](std::int64_t& p) { SkipChroTrace(reader, p, fileRevision); });
  return at - position;
}

std::int64_t InstrumentFile::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision) {
  std::int64_t at = position;
  StructWrappers::FileHeader header;
  at += header.Load(reader, at, fileRevision);
  at += config_.Load(reader, at, fileRevision);
  SkipInstrumentRunInfo(reader, at);
  SkipInletMethods(reader, at);
  at += method_.Load(reader, at, fileRevision);
  SkipRealTimeSpecInformation(reader, at, fileRevision);
  at += chro_.Load(reader, at, fileRevision);
  chro_.RtChroNormInfo().SetFixScale(true);
  auto trail = std::make_shared<AuditTrail>();
  at += trail->Load(reader, at, fileRevision);
  auditTrail_ = std::move(trail);
  return at - position;
}

std::int64_t CustomReport::Load(const IMemoryReader& reader, std::int64_t position, std::int32_t) {
  std::int64_t at = position;
  Skip(reader, at, kSize);
  return at - position;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
