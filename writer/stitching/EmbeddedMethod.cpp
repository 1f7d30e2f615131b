#include "writer/stitching/EmbeddedMethod.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "methods/MethodInfoStruct.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

EmbeddedMethod::EmbeddedMethod(MethodToEmbed method, bool shouldBeDeleted)
    : _shouldBeDeleted(shouldBeDeleted), _method(std::move(method)) {}

EmbeddedMethod::~EmbeddedMethod() { Dispose(); }

bool EmbeddedMethod::SaveMethod(std::ostream& writer, DeviceErrors& errors, bool partialSave) {
  errors.AppendInformataion("Start SaveMethod");
  _isPartialSave = partialSave;
  try {
    if (!_bytes) {
      const std::string& path = _method.OriginalStorageName;
      std::ifstream in(path, std::ios::binary);
      if (!in) throw Data::FileNotFoundException("The instrument method file cannot be read: " + path);
      std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw Data::IOException("The instrument method file is too large to embed: " + path);
      }
      _bytes = std::move(bytes);
    }
    if (!StructWrappers::FileHeaderExtension::Save(_method.Header, writer, errors)) return false;
    FileIoStructs::MethodInfoStruct info;
    info.MethodFileSize = static_cast<std::int32_t>(_bytes->size());
    std::uint8_t size[FileIoStructs::MethodInfoStruct::kSize];
    info.Encode(size);
    WriterHelper::WriteBytes(writer, size);
    WriterHelper::StringWrite(writer, _method.OriginalStorageName);
    WriterHelper::WriteInt(writer, static_cast<std::int32_t>(_method.Descriptions.size()));
    for (const auto& description : _method.Descriptions) {
      WriterHelper::StringWrite(writer, description.Description());
      WriterHelper::StringWrite(writer, description.StorageName());
    }
    WriterHelper::WriteBytes(writer, *_bytes);
    writer.flush();
    if (!writer) throw Data::IOException("Cannot write the instrument method.");
    _endOffset = static_cast<std::int64_t>(writer.tellp());
  } catch (const std::exception& error) {
    errors.UpdateError(error);
    return false;
  }
  errors.AppendInformataion("End SaveMethod");
  return true;
}

void EmbeddedMethod::Dispose() {
  if (_isDisposed) return;
  _isDisposed = true;
  if (!_shouldBeDeleted || _method.OriginalStorageName.empty()) return;
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::error_code error;
    if (!std::filesystem::exists(_method.OriginalStorageName, error)) return;
    if (std::filesystem::remove(_method.OriginalStorageName, error)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
