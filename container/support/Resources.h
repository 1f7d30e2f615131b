#pragma once
// The fixed texts of the errors the reader throws. Only neutral texts exist: a look-up in any
// culture gives the same text.
#include <optional>
#include <string>
#include <string_view>

namespace VelmorPexton::Corvane::Mirevo {

// Key and text of every entry, in key order.
#define VELMOR_RESOURCE_TEXTS(X)                                                   \
  X(ErrorCannotConvertToMsDevice, "Cannot convert device to MS Device!")           \
  X(ErrorEmptyNullFileName, "File path is empty or null!")                         \
  X(ErrorInvalidAccurateMassType, "Invalid Accurate mass Type.")                   \
  X(ErrorInvalidBarcodeStatusType, "Invalid Barcode Status Type.")                 \
  X(ErrorInvalidDeviceType, "Invalid Device Type.")                                \
  X(ErrorInvalidFileName, "The file name is invalid")                              \
  X(ErrorInvalidInstrumentType, "Invalid Instrument type.")                        \
  X(ErrorInvalidInstrumentTypeIndex, "Invalid instrument type index.")             \
  X(ErrorInvalidPacketType, "Invalid Packet Type.")                                \
  X(ErrorInvalidSampleType, "Invalid Sample Type.")                                \
  X(ErrorInvalidToleranceUnit, "Invalid tolerance unit.")                          \
  X(ErrorInvalidVirtualDeviceType, "Invalid Virtual Device Type")                  \
  X(ErrorMapAZeroLenghtFile, "Cannot map a zero-length file.")                     \
  X(ErrorMissingInstrumentIdInfo, "Missing instrument id information")             \
  X(ErrorMissingRawFileInfo, "Missing raw file information.")                      \
  X(ErrorNoInstrumentSelected, "No instrument selected.")                          \
  X(ErrorNonMsDevice, "This is not MS device.")                                    \
  X(ErrorNoOpenRawFile, "No open raw file.")                                       \
  X(ErrorNullChromatogramSettingsArgrument, "Null chromatogram settings argument") \
  X(ErrorNullFileHeaderArgument, "Null file header argument.")                     \
  X(ErrorNullInstrumentIdArgument, "Null instrument id argument.")                 \
  X(ErrorNullRunHeader, "Null run header returned from Mirevo")                    \
  X(ErrorNullRunHeaderArgument, "Null run header argument.")                       \
  X(ErrorNullScanIndexArgument, "Null scan index argument.")                       \
  X(ErrorNullSequenceRowArgument, "Null sequence row argument.")                   \
  X(ErrorNullUvScanIndexArgument, "Null UV scan index argument.")                  \
  X(TraceSourceName, "MirevoTracer")

class Resources {
 public:
  static constexpr std::string_view BaseName = "VelmorPexton.Corvane.Mirevo.Resources";

  // Look-up by key, as a resource manager does; nothing for an unknown key.
  static std::optional<std::string> GetString(std::string_view key);

  // The culture name used for look-ups (none by default). It does not change the texts.
  static std::optional<std::string> Culture();
  static void SetCulture(std::optional<std::string> cultureName);

#define VELMOR_RESOURCE_GETTER(Key, Text) static const std::string& Key();
  VELMOR_RESOURCE_TEXTS(VELMOR_RESOURCE_GETTER)
#undef VELMOR_RESOURCE_GETTER
};

}  // namespace VelmorPexton::Corvane::Mirevo
