/*
 * Turns a photodiode array spectrum into stream bytes and hands them to the UV base class, which
 * stores the packet, the profile record and the scan index under one lock. Values, index and
 * profile record are prepared before that call, so a failed conversion leaves the streams
 * untouched. Scans with a UV index are refused with an error.
 */
#include "writer/devices/PdaDeviceWriter.h"

#include <exception>
#include <string>

#include "container/io/WriterHelper.h"
#include "container/shared/FieldNames.h"
#include "scans/index/UvScanIndexStruct.h"
#include "writer/records/AsrProfileIndexExtension.h"
#include "writer/records/UvScanIndexExtension.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

using UvIndex = FileIoStructs::ScanIndex::UvScanIndexStruct;
constexpr const char* NotReady = "Device is not ready for acquiring data.";

}  // namespace

PdaDeviceWriter::PdaDeviceWriter(std::int32_t deviceIndex, const std::string& fileName, bool creationFlag,
                                 std::uint8_t dataDomain, std::int32_t fileRevision)
    : UvDeviceWriter(Data::Business::Device::Pda, deviceIndex, fileName, creationFlag, dataDomain, fileRevision) {}

bool PdaDeviceWriter::WriteInstData(const std::vector<double>*, const Data::Interfaces::IUvScanIndex*) {
  DevErrors.UpdateError(std::string("PDA writer doesn't support."), -1);
  return false;
}

bool PdaDeviceWriter::WriteInstData(const std::vector<double>* instData,
                                    const Data::Interfaces::IPdaScanIndex* instDataIndex) {
  // Both checks stand outside the try block, so a missing argument reaches the caller as an
  // exception, while later failures come back as false.
  RequireArgument(instData, "instData");
  RequireArgument(instDataIndex, "instDataIndex");
  if (DevErrors.HasError()) return false;
  if (!DeviceAcqStatus.CanDeviceAcquireData()) {
    DevErrors.UpdateError(std::string(NotReady), -1);
    return false;
  }
  try {
    const std::vector<std::int32_t> values = WriterHelper::ToIntArray(instData);
    const std::vector<std::uint8_t> bytes = WriterHelper::ToByteArray(&values);
    UvIndex index = UvScanIndexExtension::ConvertToUvScanIndex(*instDataIndex)->UvScanIndexStructInfo();
    // The base class gives this type to the packet store before it writes the values, then
    // switches to type 11 for the profile record.
    index.PacketType = 10;
    auto profile = AsrProfileIndexExtension::AsrProfileIndexDataPktsToByteArray(
        *instDataIndex, static_cast<std::int32_t>(instData->size()));
    // The packet count starts at 0 because the base class adds the number it gets from writing the
    // profile record.
    return WritePacketAndIndex(bytes, 0, index, instDataIndex->ShortWavelength(), instDataIndex->LongWavelength(),
                               std::move(profile));
  } catch (const std::exception& error) {
    RecordException(error);
    return false;
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
