#pragma once
// The names of the shared maps, temporary stream files and mutexes of a file in acquisition.
// A stream's control block is the device map name, the stream name and ControlBlockMask; a
// device's run header is the device map name and MapNameRunHeaderPostfix.
#include <string_view>

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

struct FieldNames {
  static constexpr std::string_view GlobalMutexNamePrefix = "Global\\CBaseIO";
  static constexpr std::string_view GlobalNameSpacePrefix = "Global\\";
  static constexpr std::string_view RawFileInfoMutexPrefix = "RFIMutex";
  static constexpr std::string_view MapNameRawFileInfoPostfix = "QRDL_RAWFILEINFO";
  static constexpr std::string_view MapNameRunHeaderPostfix = "QRDL_RUNHEADER";
  static constexpr std::string_view MapNameInsrumentIdPostfix = "INSTID";
  static constexpr std::string_view MapNameStatusLogHeaderPostfix = "STATUSLOGHEADER";
  static constexpr std::string_view MapNameStatusLogEntryPostfix = "STATUS_LOG";
  static constexpr std::string_view MapNameErrorLogEntryPostfix = "ERROR_LOG";
  static constexpr std::string_view MapNamePeakDataPostfix = "PEAKDATA";
  static constexpr std::string_view MapNameUvScanIndexPostfix = "UVSCANINDEX";
  static constexpr std::string_view MapNameMsScanEventsPostfix = "SCANEVENTS";
  static constexpr std::string_view MapNameTrailerHeaderPostfix = "TRAILERHEADER";
  static constexpr std::string_view MapNameTuneDataHeaderPostfix = "TUNEDATAHEADER";
  static constexpr std::string_view MapNameTuneDataPostfix = "TUNEDATA_FILEMAP";
  static constexpr std::string_view MapNameScanHeaderPostfix = "SCANHEADER";
  static constexpr std::string_view MapNameTrailerScanEventPostfix = "TRAILER_EVENTS";
  static constexpr std::string_view MapNameTrailerExtraPostfix = "TRAILEREXTRA";
  static constexpr std::string_view StreamNameSpectrumFilePostfix = "SPECTRUM";
  // The mask that ends the name of every stream's control block.
  static constexpr std::string_view ControlBlockMask = "QRDL_READWRITE_INFO";
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
