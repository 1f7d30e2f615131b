// A device's error log, counted by the input's first word, through the in-memory reader and
// through a mapping (which reads in large blocks); both must find the same entries.
#include <memory>

#include "container/io/MemoryArrayReader.h"
#include "container/logs/ErrorLog.h"
#include "container/logs/LogCounts.h"
#include "fuzz/FuzzSupport.h"

using namespace VelmorPexton::Corvane::Mirevo;
using VelmorPexton::Fuzzing::Guarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelmorPexton::Fuzzing::InputCursor cursor(data, size);
  auto counts = std::make_shared<DataModel::LogCounts>();
  counts->SetNumErrorLog(cursor.Take<std::int32_t>());
  const auto revision = static_cast<std::int32_t>(cursor.Take<std::uint8_t>());
  const std::vector<std::uint8_t> bytes = cursor.Rest();
  const Readers::MemoryArrayReader inMemory(bytes);
  DataModel::ErrorLog fromMemory(counts);
  const bool memoryLoaded = Guarded([&] { fromMemory.Load(inMemory, 0, revision); });
  for (std::int32_t i = 0; i < fromMemory.Count(); ++i) Guarded([&] { (void)fromMemory.GetItem(i).RetentionTime(); });
  const VelmorPexton::Fuzzing::MappedInput mapped(bytes);
  if (mapped.Reader() == nullptr) return 0;
  DataModel::ErrorLog fromMapping(counts);
  const bool mappingLoaded = Guarded([&] { fromMapping.Load(*mapped.Reader(), 0, revision); });
  if (memoryLoaded != mappingLoaded) VelmorPexton::Fuzzing::Disagree("error log loads");
  if (memoryLoaded && fromMemory.Count() != fromMapping.Count()) VelmorPexton::Fuzzing::Disagree("error log entries");
  return 0;
}
