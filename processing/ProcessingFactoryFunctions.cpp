/*
 * Hands two registries a callable each, so that averagers and chromatogram generators are built
 * only when a registry calls back, not during registration.
 */
#include "processing/ProcessingFactoryFunctions.h"

#include <any>
#include <memory>
#include <vector>

#include "data/chromatograms/ChromatogramBatchGeneratorFactory.h"
#include "data/files/FactoryNames.h"
#include "data/reader/IDetectorReaderPlus.h"
#include "data/reader/ObjectFactory.h"
#include "processing/averaging/ScanAveragerFactory.h"
#include "processing/chromatograms/ChromatogramBatchGenerator.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

void RegisterProcessingFactoryFunctions() {
  namespace Names = Data::FactoryNames;
  using Reader = std::shared_ptr<Data::Interfaces::IDetectorReaderPlus>;
  // The type list declares one argument, a shared pointer to the reader interface, and the
  // callable relies on it.
  Data::ObjectFactoryRegistry::Register(Names::ScanAveragerPlus, Names::ScanAveragerCreator,
                                        [](const std::vector<std::any>& arguments) {
                                          // The cast matches the stored type exactly: a shared
                                          // pointer to a derived reader throws bad_any_cast, and
                                          // an empty argument list throws out_of_range from at().
                                          return std::any(Data::Business::ScanAveragerFactory::GetScanAverager(
                                              std::any_cast<const Reader&>(arguments.at(0))));
                                        },
                                        {typeid(Reader)});
  // Every call makes a new generator, so callers share no generator state.
  Data::Business::ChromatogramBatchGeneratorFactory::Register(
      [] { return std::make_shared<Data::Business::ChromatogramBatchGenerator>(); });
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
