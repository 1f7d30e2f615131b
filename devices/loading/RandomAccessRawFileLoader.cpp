/*
 * Loads a raw file through the caller's view manager, entirely within the constructor, which fills
 * a LoaderSettings and passes it to the shared Open. Dispose releases the devices and views once,
 * whether the caller or the destructor gets there first. Exporting a method and refreshing the
 * view both throw.
 */
#include "devices/loading/RandomAccessRawFileLoader.h"

#include "base/Exceptions.h"
#include "container/support/Utilities.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

RandomAccessRawFileLoader::RandomAccessRawFileLoader(const std::string& fileName,
                                                     std::shared_ptr<IViewCollectionManager> manager)
    : LoaderBase(fileName) {
  if (!manager) throw Data::ArgumentNullException("manager");
  LoaderSettings settings;
  // The manager is asked here, before it is moved into the settings below and the parameter
  // becomes null.
  settings.openName = manager->GetIgnorePlatformKeepNameCaseIntactFlag()
                          ? fileName
                          : Utilities::CorrectNameForEnvironment(fileName);
  settings.streamName = settings.openName;
  settings.dataFileMapName = fileName;
  settings.manager = std::move(manager);
  settings.accessMode = DataFileAccessMode::OpenCreateRead;
  settings.errorsByStreamId = false;
  settings.refuseAcquisition = true;
  settings.bufferMetaData = true;
  try {
    Open(std::move(settings));
  } catch (...) {
    // The destructor does not run for a constructor that throws, so devices and views are released
    // here.
    Dispose();
    throw;
  }
}

RandomAccessRawFileLoader::~RandomAccessRawFileLoader() { Dispose(); }

void RandomAccessRawFileLoader::ExportInstrumentMethod(const std::string& /*path*/, bool /*overwrite*/) {
  throw Data::NotImplementedException("The method or operation is not implemented.");
}

bool RandomAccessRawFileLoader::RefreshViewOfFile() {
  throw Data::NotImplementedException("The method or operation is not implemented.");
}

void RandomAccessRawFileLoader::Dispose() {
  if (disposedValue_) return;
  disposedValue_ = true;
  DisposeDevicesAndViews();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
