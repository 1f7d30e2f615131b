/*
 * Gives the data layer a ScanAveragerPlus behind the IScanAveragePlus interface; a null reader
 * makes FromFile throw ArgumentNullException.
 */
#include "processing/averaging/ScanAveragerFactory.h"

#include "processing/averaging/ScanAveragerPlus.h"

namespace VelmorPexton::Corvane::Data::Business {

std::shared_ptr<Interfaces::IScanAveragePlus> ScanAveragerFactory::GetScanAverager(
    std::shared_ptr<Interfaces::IDetectorReaderPlus> rawData) {
  return BackgroundSubtraction::ScanAveragerPlus::FromFile(std::move(rawData));
}

}  // namespace VelmorPexton::Corvane::Data::Business
