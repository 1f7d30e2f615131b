// Trailer-extra and tune-data tables: a self-describing header and its records, through the
// in-memory reader and through views of a mapping; both must count and decode alike. The
// records can be repeated past the size up to which tables are cached, so that small inputs
// reach both the cached and the uncached path.
#include <algorithm>
#include <memory>
#include <optional>

#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/records/GenericDataCollection.h"
#include "fuzz/FuzzSupport.h"

using namespace VelmorPexton::Corvane::Mirevo;
using VelmorPexton::Fuzzing::Guarded;

namespace {

// The tables read here cache their records below a small limit, so that inputs of a few
// kilobytes reach both the cached and the uncached path; growth stays a little past it.
constexpr std::int64_t kCachedTableLimit = 64 << 10;
constexpr std::size_t kLargestTable = kCachedTableLimit + (32 << 10);

struct Reading {
  // Kept while the other reader's table is read: a table must stay small beside its bytes
  // whichever reader holds it, and two of them are what a process opening a file twice holds.
  std::unique_ptr<DataModel::GenericDataCollection> table;
  bool loaded = false;
  std::int32_t count = 0;
  std::vector<std::optional<std::size_t>> pairs;  // per probed record: pairs decoded, or none on failure
};

Reading Read(const Facade::Interfaces::IMemoryReader& reader, DataModel::GenericDataCollection::ViewSource views,
             std::int32_t count, std::int64_t recordPosition, bool validate) {
  Reading out;
  out.table = std::make_unique<DataModel::GenericDataCollection>(std::move(views), count, recordPosition);
  DataModel::GenericDataCollection& table = *out.table;
  table.SetCachedTableLimit(kCachedTableLimit);
  out.loaded = Guarded([&] { table.Load(reader, 0, 66); });
  if (!out.loaded) return out;
  out.count = table.Count();
  std::vector<std::int32_t> probes;
  for (std::int32_t i = 0; i < std::min(out.count, 4); ++i) probes.push_back(i);
  for (std::int32_t i = std::max(4, out.count - 4); i < out.count; ++i) probes.push_back(i);
  for (const std::int32_t i : probes) {
    std::optional<std::size_t> decoded;
    Guarded([&] {
      const auto item = table.Item(i);
      const auto pairs = item->ReadLabelValuePairs(table.Decoder(), validate);
      for (const auto& pair : pairs) pair.ToString();
      item->GetAllValues(table.Decoder());
      item->GetItemAt(0, table.Decoder());
      decoded = pairs.size();
    });
    out.pairs.push_back(decoded);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelmorPexton::Fuzzing::InputCursor cursor(data, size);
  const auto count = cursor.Take<std::int32_t>();
  const auto grownSize = std::min<std::size_t>(cursor.Take<std::uint32_t>(), kLargestTable);
  const auto flags = cursor.Take<std::uint8_t>();
  std::vector<std::uint8_t> bytes = cursor.Rest();

  const std::size_t recordsStart = VelmorPexton::Fuzzing::HeaderLength(bytes);
  bytes = VelmorPexton::Fuzzing::GrowRecords(std::move(bytes), grownSize);
  // Other streams of a file follow a table; a reader must not take them for its records.
  if ((flags & 8) != 0) bytes.insert(bytes.end(), 4096, 0xEE);
  const std::int64_t recordPosition = (flags & 1) != 0 ? static_cast<std::int64_t>(recordsStart) : -1;
  const bool validate = (flags & 2) != 0;

  const Readers::MemoryArrayReader inMemory(bytes);
  const Reading fromMemory = Read(inMemory, {}, count, recordPosition, validate);
  if ((flags & 4) == 0) return 0;
  const VelmorPexton::Fuzzing::MappedInput mapped(bytes);
  if (mapped.Reader() == nullptr) return 0;
  const Reading fromMapping =
      Read(*mapped.Reader(),
           DataModel::GenericDataCollection::ManagerViews(Readers::MemoryMappedRawFileManager::Instance(), mapped.Id(),
                                                          mapped.Path()),
           count, recordPosition, validate);
  if (fromMemory.loaded != fromMapping.loaded || fromMemory.count != fromMapping.count) {
    VelmorPexton::Fuzzing::Disagree("table loads or counts");
  }
  if (fromMemory.pairs != fromMapping.pairs) VelmorPexton::Fuzzing::Disagree("record decoding");
  return 0;
}
