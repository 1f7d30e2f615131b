/*
 * Writes the autosampler settings as a fixed-size record followed by the tray name, logging a line
 * before and after. GuardedWrite does the flush and turns an exception into an error entry and a
 * false result.
 */
#include "writer/records/AutoSamplerConfigExtension.h"

#include <vector>

#include "base/Exceptions.h"
#include "container/io/WriterHelper.h"
#include "writer/records/GuardedWrite.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

bool AutoSamplerConfigExtension::Save(const StructWrappers::AutoSamplerConfig& autoSampleConfig,
                                      std::ostream& binaryWriter, DeviceErrors& errors) {
  errors.AppendInformataion("Start Save Autosampler Config");
  const bool saved = GuardedWrite(binaryWriter, errors, [&] {
    const auto record = autoSampleConfig.GetAutoSamplerConfigStruct();
    std::vector<std::uint8_t> bytes(FileIoStructs::AutoSamplerConfigStruct::kSize, 0);
    record.Encode(bytes.data());
    WriterHelper::WriteBytes(binaryWriter, bytes);
    WriterHelper::StringWrite(binaryWriter, autoSampleConfig.TrayName());
  });
  // Logged only on success, so a start line without an end line marks a failed save.
  if (saved) errors.AppendInformataion("End Save Autosampler Config");
  return saved;
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
