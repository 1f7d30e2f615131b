/*
 * Opens a sequence file by normalising its name and giving it to a shared loader, which then
 * answers the queries.
 */
#include "methods/sequence/SequenceFileAccess.h"

#include "platform/Culture.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

SequenceFileAccess::SequenceFileAccess(const std::string& fileName)
    : loader_(std::make_shared<SequenceFileLoader>(SequenceFileName(fileName))) {}

std::string SequenceFileAccess::SequenceFileName(const std::string& fileName) {
  // Upper case serves the comparison only: "run.Sld" is kept as typed, "run" becomes "run.sld".
  return Platform::Culture::ToUpperInvariant(fileName).ends_with(".SLD") ? fileName : fileName + Extension;
}

std::shared_ptr<Data::Interfaces::IFileHeader> SequenceFileAccess::FileHeader() const {
  // Points at the header but shares ownership of the loader, so the header stays valid while a
  // caller holds it.
  return std::shared_ptr<Data::Interfaces::IFileHeader>(loader_,
                                                        const_cast<StructWrappers::FileHeader*>(&loader_->Header()));
}

std::shared_ptr<Data::Interfaces::ISequenceFileAccess> SequenceFileReader::OpenSequence(const std::string& fileName) {
  return std::make_shared<SequenceFileAccess>(fileName);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
