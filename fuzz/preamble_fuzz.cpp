// The records that open every raw file, read in the loader's order (file header, sample row,
// autosampler, raw-file information, method record, checksum), through the in-memory reader
// and through a mapping of the same bytes; both must reach the same end.
#include <memory>

#include "container/file/AutoSamplerConfig.h"
#include "container/file/RawFileInfo.h"
#include "container/file/StoredFileHeader.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "fuzz/FuzzSupport.h"
#include "methods/instrument/Method.h"
#include "methods/sequence/SequenceRow.h"
#include "platform/Guid.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using VelmorPexton::Fuzzing::Guarded;

// The comparable result of one pass. The end and the checksum verdict count only when both passes
// loaded; a pass that failed is compared by that fact alone.
struct Outcome {
  bool loaded = false;
  std::int64_t end = 0;
  bool checksumValid = false;
};

Outcome LoadPreamble(const Facade::Interfaces::IMemoryReader& reader) {
  Outcome outcome;
  // Declared outside the guarded lambda, so after a failure it still holds the sum of the loads
  // that finished. Each Load returns the bytes it consumed, and the next record starts there.
  std::int64_t position = 0;
  outcome.loaded = Guarded([&] {
    StructWrappers::FileHeader header;
    position += header.Load(reader, position, 0);
    const int revision = header.Revision();
    // This return ends the lambda normally, so such a file still counts as loaded, with its end
    // just after the header and the checksum left false.
    if (!header.IsValidRevision() || header.IsNewerRevision()) return;
    StructWrappers::SequenceRow row;
    position += row.Load(reader, position, revision);
    StructWrappers::AutoSamplerConfig autoSampler;
    position += autoSampler.Load(reader, position, revision);
    StructWrappers::RawFileInfo info(Readers::MemoryMappedRawFileManager::Instance(),
                                     VelmorPexton::Platform::Guid::NewGuid(), "fuzz.raw", revision);
    position += info.Load(reader, position, revision);
    // The method record is stored only when the raw-file information says so; reading it
    // regardless would move the end past the real preamble.
    if (info.HasExpMethod()) {
      StructWrappers::Method method;
      position += method.Load(reader, position, revision);
    }
    outcome.checksumValid = header.ValidCrc(reader);
  });
  outcome.end = position;
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const Readers::MemoryArrayReader inMemory(bytes);
  const Outcome fromMemory = LoadPreamble(inMemory);
  const VelmorPexton::Fuzzing::MappedInput mapped(bytes);
  // Without a mapping there is nothing to compare the in-memory pass with.
  if (mapped.Reader() == nullptr) return 0;
  const Outcome fromMapping = LoadPreamble(*mapped.Reader());
  if (fromMemory.loaded != fromMapping.loaded) VelmorPexton::Fuzzing::Disagree("preamble loads");
  if (fromMemory.loaded &&
      (fromMemory.end != fromMapping.end || fromMemory.checksumValid != fromMapping.checksumValid)) {
    VelmorPexton::Fuzzing::Disagree("preamble end or checksum");
  }
  return 0;
}
