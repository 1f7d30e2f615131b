// A device's status log: the stored header and records, counted by the input's first word,
// then read record by record, by time and one item across all records. The records can be
// repeated up to a size the input names, so that small inputs reach logs of many records.
#include <algorithm>
#include <memory>

#include "container/io/MemoryArrayReader.h"
#include "container/logs/LogCounts.h"
#include "container/logs/StoredStatusLog.h"
#include "fuzz/FuzzSupport.h"

using namespace VelmorPexton::Corvane::Mirevo;
using VelmorPexton::Fuzzing::Guarded;

namespace {
constexpr std::size_t kLargestLog = 2 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelmorPexton::Fuzzing::InputCursor cursor(data, size);
  auto counts = std::make_shared<DataModel::LogCounts>();
  counts->SetNumStatusLog(cursor.Take<std::int32_t>());
  const auto revision = static_cast<std::int32_t>(cursor.Take<std::uint8_t>());
  const auto grownSize = std::min<std::size_t>(cursor.Take<std::uint32_t>(), kLargestLog);
  auto reader =
      std::make_shared<Readers::MemoryArrayReader>(VelmorPexton::Fuzzing::GrowRecords(cursor.Rest(), grownSize));
  DataModel::StatusLog log(counts);
  if (!Guarded([&] { log.Load(reader, 0, revision); })) return 0;
  const std::int32_t records = counts->NumStatusLog();
  // Every record is reached through the by-item path below; by index and by time only a few,
  // which is enough to walk their decoding.
  for (std::int32_t i = 0; i < std::min<std::int32_t>(records, 8); ++i) {
    Guarded([&] {
      for (const auto& pair : log.GetStatusRecordByIndex(i).ValuePairs) pair.Value().ToString(false);
    });
    Guarded([&] { log.GetItem(0.25 * i); });
    Guarded([&] { log.GetStatusLogEntryByIndex(i)->Values(); });
  }
  for (std::int32_t item = 0; item < 4; ++item) Guarded([&] { log.GetItemValues(item); });
  return 0;
}
