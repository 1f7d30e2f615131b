/*
 * Folds a compound file into one running Adler-32 value and stores it in a method header.
 * CalcChecksum starts from the header stream, then walks the root entries in directory order,
 * passing each result on as the seed of the next step, so a different order gives a different
 * checksum. A failed read leaves its text in the caller's message, which doubles as the failure
 * flag. UpdateFileHeaderChecksum turns a false answer or a data exception into a recorded error
 * and leaves the header unchanged then.
 */
#include "methods/instrument/MethodFileHeaderExtension.h"

#include <optional>
#include <vector>

#include "base/Exceptions.h"
#include "container/file/Adler32.h"
#include "platform/TextEncoding.h"
#include "platform/WhiteSpace.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

// A whole stream, or nothing with the reason in `errorMessage`.
std::optional<std::vector<std::uint8_t>> ReadStreamData(const CompoundStorage& storage, const std::string& name,
                                                        std::string& errorMessage) {
  // OpenStream may give null or throw, and ReadAll throws on a short read; these all end in the
  // message below.
  try {
    if (auto stream = storage.OpenStream(name)) return stream->ReadAll();
  } catch (const Data::Exception&) {
  }
  errorMessage = "Cannot Read from " + name;
  return std::nullopt;
}

}  // namespace

bool MethodFileHeaderExtension::CalcChecksum(const CompoundStorage* rootStorage, std::uint32_t& checksum,
                                             std::string& errorMessage) {
  if (rootStorage == nullptr) {
    throw Data::ArgumentNullException("rootStorage", "Instrument method file storage cannot be NULL.");
  }
  checksum = 0;
  errorMessage.clear();
  auto header = ReadStreamData(*rootStorage, FileHeader::FileHeaderStreamName, errorMessage);
  if (!header) return false;
  Adler32 adler;
  adler.CalcFileHeader(*header);
  std::uint32_t seed = adler.Checksum();
  for (const auto& entry : rootStorage->Entries()) {
    if (Platform::IsBlank(entry.Name)) continue;
    // The header stream's name is folded in here as well, but its content is not read again below
    // because it already formed the first seed.
    seed = Adler32::CalcAdler32(seed, Platform::Utf8ToUtf16LeBytes(entry.Name));
    if (entry.IsStorage) {
      std::shared_ptr<CompoundStorage> device;
      try {
        device = rootStorage->OpenStorage(entry.Name);
      } catch (const Data::Exception&) {
      }
      if (!device) {
        errorMessage = "Unable to obtain the device method storage : " + entry.Name;
        // The walk goes on after a failure, so a later failure replaces this text.
        continue;
      }
      for (const auto& child : device->Entries()) {
        // A storage inside a device storage adds neither its name nor its content.
        if (child.IsStorage) continue;
        seed = Adler32::CalcAdler32(seed, Platform::Utf8ToUtf16LeBytes(child.Name));
        if (auto data = ReadStreamData(*device, child.Name, errorMessage)) seed = Adler32::CalcAdler32(seed, *data);
      }
    } else if (entry.Name != FileHeader::FileHeaderStreamName) {
      if (auto data = ReadStreamData(*rootStorage, entry.Name, errorMessage)) seed = Adler32::CalcAdler32(seed, *data);
    }
  }
  // The output stays 0 unless the whole walk left no message.
  if (!Platform::IsBlank(errorMessage)) return false;
  checksum = seed;
  return true;
}

bool MethodFileHeaderExtension::UpdateFileHeaderChecksum(FileHeader& header, const CompoundStorage* rootStorage,
                                                         DeviceErrors& errors) {
  std::uint32_t checksum = 0;
  std::string message;
  try {
    if (!CalcChecksum(rootStorage, checksum, message)) {
      errors.UpdateError(message, -1);
      return false;
    }
  } catch (const Data::Exception& e) {
    errors.UpdateError(std::string(e.what()), -1);
    return false;
  }
  auto record = header.GetFileHeaderStruct();
  record.CheckSum = checksum;
  header = FileHeader::FromHeader(record);
  return true;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
