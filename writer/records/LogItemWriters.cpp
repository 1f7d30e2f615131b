#include "writer/records/LogItemWriters.h"

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/WriterHelper.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

template <typename Write>
bool Guarded(std::ostream& writer, DeviceErrors& errors, Write&& write) {
  try {
    write();
    writer.flush();
    if (!writer) throw Data::IOException("Cannot write to the stream.");
    return true;
  } catch (const std::exception& error) {
    errors.UpdateError(error);
    return false;
  }
}

void WriteTime(std::ostream& writer, float retentionTime) {
  std::uint8_t bytes[4];
  FileIoStructs::LittleEndian::Store(bytes, retentionTime);
  WriterHelper::WriteBytes(writer, bytes);
}

}  // namespace

bool ErrorLogExtension::SaveErrorLogItem(std::ostream& writer, float retentionTime, std::string_view errorLog,
                                         DeviceErrors& errors) {
  return Guarded(writer, errors, [&] {
    WriteTime(writer, retentionTime);
    WriterHelper::StringWrite(writer, errorLog);
  });
}

bool ErrorLogExtension::SaveErrorLogItem(std::ostream& writer, float retentionTime,
                                         std::span<const std::uint8_t> errorLog, DeviceErrors& errors) {
  return Guarded(writer, errors, [&] {
    WriteTime(writer, retentionTime);
    WriterHelper::WriteBytes(writer, errorLog);
  });
}

bool GenericDataItemExtension::SaveGenericDataItem(std::ostream& writer, float retentionTime,
                                                   std::span<const std::uint8_t> data, DeviceErrors& errors) {
  return Guarded(writer, errors, [&] {
    WriteTime(writer, retentionTime);
    WriterHelper::WriteBytes(writer, data);
  });
}

bool GenericDataItemExtension::SaveGenericDataItem(std::ostream& writer, std::span<const std::uint8_t> data,
                                                   DeviceErrors& errors) {
  return Guarded(writer, errors, [&] { WriterHelper::WriteBytes(writer, data); });
}

bool AuditTrailExtension::SaveEmpty(std::ostream& streamer) {
  for (int i = 0; i < 4; ++i) streamer.put('\0');
  streamer.flush();
  return true;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
