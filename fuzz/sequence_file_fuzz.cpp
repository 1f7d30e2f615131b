// A sequence file's bytes read as the sequence-file loader reads them: header and version
// check, the information record of its revision with the labels, and every row. What reads is
// written back in the current layout and read again, which must give the same rows (blank
// texts, stored as empty ones, and NaN amounts keep a field-by-field comparison out).
#include <sstream>
#include <string>
#include <vector>

#include "container/io/MemoryArrayReader.h"
#include "container/support/DeviceErrors.h"
#include "fuzz/FuzzSupport.h"
#include "methods/sequence/SequenceRow.h"
#include "methods/sequence/SequenceFileLoader.h"
#include "platform/WhiteSpace.h"

using namespace VelmorPexton::Corvane::Mirevo;

namespace {
// A blank text is stored as an empty one, so it reads back empty.
std::string AsStored(const std::string& text) {
  return VelmorPexton::Platform::IsBlank(text) ? std::string() : text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Readers::MemoryArrayReader reader(std::vector<std::uint8_t>(data, data + size));
  StructWrappers::SequenceFileLoader loader;
  try {
    loader.Load(reader);
  } catch (const VelmorPexton::Corvane::Data::Exception&) {
    return 0;
  }
  std::stringstream out(std::ios::in | std::ios::out | std::ios::binary);
  DeviceErrors errors;
  StructWrappers::FileHeaderExtension::Save(loader.Header(), out, errors);
  if (!StructWrappers::SequenceFileInfoExtension::Save(*loader.SequenceInfo(), out, errors) ||
      !StructWrappers::SequenceRowExtension::Save(loader.Samples(), out, errors)) {
    VelmorPexton::Fuzzing::Disagree("the rows that read do not write");
  }
  std::string bytes = out.str();
  // The copy is in the current layout whatever the revision it was read in.
  bytes[36] = static_cast<char>(StructWrappers::FileHeader::CurrentRevision);
  bytes[37] = 0;
  const Readers::MemoryArrayReader copy(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
  StructWrappers::SequenceFileLoader again;
  again.Load(copy);
  if (again.Samples().size() != loader.Samples().size()) VelmorPexton::Fuzzing::Disagree("sequence row count");
  for (std::size_t i = 0; i < again.Samples().size(); ++i) {
    const auto& a = *again.Samples()[i];
    const auto& b = *loader.Samples()[i];
    if (a.RowNumber() != b.RowNumber() || a.SampleType() != b.SampleType() || a.Vial() != AsStored(b.Vial()) ||
        a.UserText().size() != b.UserText().size()) {
      VelmorPexton::Fuzzing::Disagree("sequence row after writing it");
    }
  }
  return 0;
}
