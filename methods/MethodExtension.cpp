/*
 * Writes an instrument method record to a stream: file header, size, original path, the storage
 * descriptions where the revision has them, and then the method file's own bytes. Save decides
 * whether those bytes are copied now, skipped because an end offset is already known, or cannot be
 * had. The copy helper reports failure by throwing, and Save turns that into an entry in the error
 * object and a false result.
 */
#include "methods/MethodExtension.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

// Copies the method file whole, refusing one whose size is no longer the size the record
// states: the bytes after the record would not be where the size says they end.
void CopyMethodFile(const Method& method, std::ostream& writer) {
  std::ifstream in(method.OriginalStorageName(), std::ios::binary);
  if (!in) throw Data::IOException(fmt::format("Cannot read the instrument method file {0}.", method.OriginalStorageName()));
  std::vector<char> buffer(4096);
  std::int64_t copied = 0;
  // A short last read puts the stream in a failed state but still delivers bytes, so gcount
  // decides what is written: 10000 bytes arrive as 4096, 4096 and 1808.
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    const std::streamsize got = in.gcount();
    if (got <= 0) break;
    writer.write(buffer.data(), got);
    copied += got;
  }
  // Reaching the end of the file leaves failbit set, so only badbit marks a read error here.
  if (in.bad() || !writer) throw Data::IOException("Cannot copy the instrument method file.");
  if (copied != method.MethodSize()) {
    throw Data::IOException(fmt::format("The instrument method file {0} holds {1} bytes, not the {2} recorded.",
                                        method.OriginalStorageName(), copied, method.MethodSize()));
  }
}

}  // namespace

bool MethodExtension::Save(EmbeddedMethod& embeddedMethod, std::ostream& writer, DeviceErrors& errors) {
  using Writers::WriterHelper;
  const Method* method = embeddedMethod.InstrumentMethod.get();
  if (method == nullptr) return errors.UpdateError("There is no instrument method to embed.", -1);
  if (!FileHeaderExtension::Save(method->Header(), writer, errors)) return false;
  try {
    WriterHelper::WriteInt(writer, method->MethodSize());
    WriterHelper::StringWrite(writer, method->OriginalStorageName());
    if (method->Header().Revision() >= Method::FirstRevisionWithDescriptions) {
      const auto& descriptions = method->StorageDescriptions();
      WriterHelper::WriteInt(writer, static_cast<std::int32_t>(descriptions.size()));
      for (const auto& description : descriptions) {
        WriterHelper::StringWrite(writer, description.Description());
        WriterHelper::StringWrite(writer, description.StorageName());
      }
    }
    std::error_code error;
    // The error_code overload reports a path it cannot check as absent instead of throwing.
    const bool present = !Platform::IsBlank(method->OriginalStorageName()) &&
                         std::filesystem::exists(method->OriginalStorageName(), error);
    if ((embeddedMethod.IsPartialSave || embeddedMethod.EndOffset == -1) && present) {
      writer.flush();
      CopyMethodFile(*method, writer);
      writer.flush();
      // A later save that is not partial finds this offset and skips the copy.
      embeddedMethod.EndOffset = static_cast<std::int64_t>(writer.tellp());
    } else if (embeddedMethod.EndOffset != -1) {
      // Nothing is copied here; the next write lands at the recorded end instead of right after
      // the record.
      writer.seekp(embeddedMethod.EndOffset);
    } else if (method->MethodSize() != 0) {
      // A size of 0 avoids this error and leaves a record without file bytes, with EndOffset still
      // -1.
      throw Data::IOException(
          fmt::format("The instrument method file {0} cannot be embedded: it no longer exists.", method->OriginalStorageName()));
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
