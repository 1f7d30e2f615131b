#include "processing/averaging/SpectrumAverager.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

namespace {
[[noreturn]] void NotYetAvailable() {
  throw Data::NotImplementedException("Averaging of FT profile scans is not yet available.");
}
}  // namespace

std::shared_ptr<Data::Business::Scan> SpectrumAverager::GetAverage(
    const std::shared_ptr<Data::Interfaces::IDetectorReaderBase>&,
    const std::vector<std::shared_ptr<Data::Business::ScanStatistics>>*, const std::shared_ptr<Data::Business::Scan>&,
    std::int32_t, std::shared_ptr<Data::Interfaces::IScanCreator>) const {
  NotYetAvailable();
}

std::shared_ptr<Data::Business::Scan> SpectrumAverager::GetAverage(
    const std::shared_ptr<Data::Interfaces::IDetectorReaderBase>&, const std::vector<std::int32_t>*,
    const std::shared_ptr<Data::Business::Scan>&, std::int32_t) const {
  NotYetAvailable();
}

std::shared_ptr<Data::Business::Scan> SpectrumAverager::Add(const Data::Business::Scan&, const Data::Business::Scan&) {
  NotYetAvailable();
}

std::shared_ptr<Data::Business::Scan> SpectrumAverager::Subtract(const Data::Business::Scan&,
                                                                 const Data::Business::Scan&) {
  NotYetAvailable();
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
