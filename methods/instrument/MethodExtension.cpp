/*
 * Writes an embedded method as header, size, path, device descriptions and then the method file's
 * bytes. The fields are gathered in memory, so a failure while preparing them leaves the writer
 * untouched. A partial or first save writes the bytes and notes where they end; a later full save
 * rewrites only the fields and moves past the bytes already there. EmbeddedMethod carries the kept
 * bytes and the end offset from one save to the next.
 */
#include "methods/instrument/MethodExtension.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

// The method file's bytes, refusing a file whose size is no longer the size the record states:
// the bytes after the record would not be where the size says they end.
std::vector<std::uint8_t> ReadMethodFile(const Method& method) {
  std::ifstream in(method.OriginalStorageName(), std::ios::binary);
  if (!in)
    throw Data::IOException(fmt::format("Cannot read the instrument method file {0}.", method.OriginalStorageName()));
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw Data::IOException("Cannot copy the instrument method file.");
  if (bytes.size() != static_cast<std::size_t>(method.MethodSize())) {
    throw Data::IOException(fmt::format("The instrument method file {0} holds {1} bytes, not the {2} recorded.",
                                        method.OriginalStorageName(), bytes.size(), method.MethodSize()));
  }
  return bytes;
}

}  // namespace

bool MethodExtension::Save(EmbeddedMethod& embeddedMethod, std::ostream& writer, DeviceErrors& errors) {
  using Writers::WriterHelper;
  const Method* method = embeddedMethod.InstrumentMethod().get();
  if (method == nullptr) return errors.UpdateError("There is no instrument method to embed.", -1);
  // The fields before the method bytes are put together first: a save that keeps the bytes
  // written before must know that the fields still end where those bytes begin.
  std::ostringstream fields(std::ios::binary);
  if (!FileHeaderExtension::Save(method->Header(), fields, errors)) return false;
  try {
    WriterHelper::WriteInt(fields, method->MethodSize());
    WriterHelper::StringWrite(fields, method->OriginalStorageName());
    // Older revisions must go without this list, because Method::LoadFrom reads a count only from
    // this revision on. Each description precedes its storage name, the order in which LoadFrom
    // reads them.
    if (method->Header().Revision() >= Method::FirstRevisionWithDescriptions) {
      const auto& descriptions = method->StorageDescriptions();
      WriterHelper::WriteInt(fields, static_cast<std::int32_t>(descriptions.size()));
      for (const auto& description : descriptions) {
        WriterHelper::StringWrite(fields, description.Description());
        WriterHelper::StringWrite(fields, description.StorageName());
      }
    }
    const std::string record = fields.str();
    // An end offset of -1 means no bytes have been written yet, so even a full save has to copy
    // them.
    const bool copy = embeddedMethod.IsPartialSave() || embeddedMethod.EndOffset() == -1;
    // The file is read at most once; later copies reuse the kept bytes.
    if (copy && !embeddedMethod.MethodFileBytes()) {
      std::error_code error;
      const bool present = !Platform::IsBlank(method->OriginalStorageName()) &&
                           std::filesystem::exists(method->OriginalStorageName(), error);
      if (present) {
        embeddedMethod.KeepMethodFileBytes(ReadMethodFile(*method));
      } else if (method->MethodSize() != 0) {
        throw Data::IOException(fmt::format("The instrument method file {0} cannot be embedded: it no longer exists.",
                                            method->OriginalStorageName()));
      } else {
        // Keeping an empty vector still counts as kept, so a file that appears later is not picked
        // up.
        embeddedMethod.KeepMethodFileBytes({});
      }
    }
    if (!copy) {
      const std::int64_t methodStart =
          static_cast<std::int64_t>(writer.tellp()) + static_cast<std::int64_t>(record.size());
      // The new fields must end exactly where the old bytes begin. With an end offset of 5000 and
      // a size of 3000 that is 2000, so a writer at 1500 needs a record of 500 bytes; a longer
      // path would break this.
      if (methodStart + method->MethodSize() != embeddedMethod.EndOffset()) {
        throw Data::IOException(
            fmt::format("The instrument method record no longer fits before the method file written at {0}.",
                        embeddedMethod.EndOffset() - method->MethodSize()));
      }
    }
    writer.write(record.data(), static_cast<std::streamsize>(record.size()));
    if (copy) {
      const auto& bytes = *embeddedMethod.MethodFileBytes();
      writer.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      writer.flush();
      // On a failed stream tellp gives -1, which makes the next save copy the bytes again.
      embeddedMethod.SetEndOffset(static_cast<std::int64_t>(writer.tellp()));
    } else {
      // Leaves the writer just after the method bytes, where a copying save would also end.
      writer.seekp(embeddedMethod.EndOffset());
    }
    writer.flush();
    if (!writer) throw Data::IOException("Cannot write the instrument method record.");
    return true;
  } catch (const std::exception& e) {
    errors.UpdateError(e);
    return false;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
