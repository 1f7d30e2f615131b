/*
 * Embeds an instrument method file in a raw file and, when asked to, removes the source file
 * afterwards. The first save reads the file into memory and later saves reuse those bytes, so a
 * repeated save does not depend on the file still being there. Disposal runs once, at the latest
 * from the destructor.
 */
#include "writer/stitching/EmbeddedMethod.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "methods/instrument/MethodInfoStruct.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

EmbeddedMethod::EmbeddedMethod(MethodToEmbed method, bool shouldBeDeleted)
    : shouldBeDeleted_(shouldBeDeleted), method_(std::move(method)) {}

EmbeddedMethod::~EmbeddedMethod() { Dispose(); }

bool EmbeddedMethod::SaveMethod(std::ostream& writer, DeviceErrors& errors, bool partialSave) {
  errors.AppendInformataion("Start SaveMethod");
  isPartialSave_ = partialSave;
  try {
    // Reading comes before any output, so a missing or oversized method file fails with the writer
    // untouched.
    if (!bytes_) {
      const std::string& path = method_.OriginalStorageName;
      std::ifstream in(path, std::ios::binary);
      if (!in) throw Data::FileNotFoundException("The instrument method file cannot be read: " + path);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // The length is stored as an int32 ahead of the bytes, so 2147483647 bytes is the most that
      // can be described.
      if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw Data::IOException("The instrument method file is too large to embed: " + path);
      }
      bytes_ = std::move(bytes);
    }
    if (!StructWrappers::FileHeaderExtension::Save(method_.Header, writer, errors)) return false;
    FileIoStructs::MethodInfoStruct info;
    info.MethodFileSize = static_cast<std::int32_t>(bytes_->size());
    std::uint8_t size[FileIoStructs::MethodInfoStruct::kSize];
    info.Encode(size);
    WriterHelper::WriteBytes(writer, size);
    WriterHelper::StringWrite(writer, method_.OriginalStorageName);
    WriterHelper::WriteInt(writer, static_cast<std::int32_t>(method_.Descriptions.size()));
    for (const auto& description : method_.Descriptions) {
      WriterHelper::StringWrite(writer, description.Description());
      WriterHelper::StringWrite(writer, description.StorageName());
    }
    WriterHelper::WriteBytes(writer, *bytes_);
    writer.flush();
    if (!writer) throw Data::IOException("Cannot write the instrument method.");
    // Taken after the flush and the stream check, so the offset is the end of a complete method; a
    // failed save keeps the earlier value, -1 at first.
    endOffset_ = static_cast<std::int64_t>(writer.tellp());
  } catch (const std::exception& error) {
    errors.UpdateError(error);
    return false;
  }
  errors.AppendInformataion("End SaveMethod");
  return true;
}

void EmbeddedMethod::Dispose() {
  if (isDisposed_) return;
  isDisposed_ = true;
  // An empty path means there is no file to delete.
  if (!shouldBeDeleted_ || method_.OriginalStorageName.empty()) return;
  // Tries twice with a pause of 100 ms, in case another process still has the file open. The
  // error-code overloads report failure without throwing, which matters because the destructor
  // comes through here.
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::error_code error;
    if (!std::filesystem::exists(method_.OriginalStorageName, error)) return;
    if (std::filesystem::remove(method_.OriginalStorageName, error)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
