/*
 * Fills the autosampler record from a file, or with defaults when the revision has none. Load
 * reads the fixed structure and then the tray name directly behind it, carrying one position
 * through both reads.
 */
#include "container/file/AutoSamplerConfig.h"

#include "container/io/ReaderExtensionMethods.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

void AutoSamplerConfig::Initialization() {
  autoSamplerConfig_.TrayIndex = -1;
  autoSamplerConfig_.VialIndex = -1;
  autoSamplerConfig_.VialsPerTray = -1;
  autoSamplerConfig_.VialsPerTrayX = -1;
  autoSamplerConfig_.VialsPerTrayY = -1;
  autoSamplerConfig_.TrayShape = static_cast<std::int32_t>(Data::Business::TrayShape::Unknown);
}

std::int64_t AutoSamplerConfig::Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                                     int fileRevision) {
  if (fileRevision < FirstRevisionWithRecord) {
    Initialization();
    return 0;
  }
  std::int64_t position = dataOffset;
  autoSamplerConfig_ = Readers::ReadStructureExt<FileIoStructs::AutoSamplerConfigStruct>(viewer, position);
  trayName_ = Readers::ReadStringExt(viewer, position);
  // The length of structure and name together, since both reads moved position.
  return position - dataOffset;
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
