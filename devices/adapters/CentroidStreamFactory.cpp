#include "devices/adapters/CentroidStreamFactory.h"

#include "container/support/TypeConverters.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

std::shared_ptr<Data::Business::CentroidStream> CentroidStreamFactory::CreateCentroidStream(
    const std::vector<StructWrappers::Packets::LabelPeak>& labelPeaks) {
  auto stream = std::make_shared<Data::Business::CentroidStream>();
  stream->SetCoefficients(Data::MakeSharedArray<double>());
  stream->SetCoefficientsCount(0);
  const std::size_t n = labelPeaks.size();
  if (n == 0) return stream;
  std::vector<double> masses(n), intensities(n), resolutions(n), baselines(n), noises(n), charges(n);
  std::vector<Data::PeakOptions> flags(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& peak = labelPeaks[i];
    masses[i] = peak.Mass;
    intensities[i] = peak.Intensity;
    resolutions[i] = peak.Resolution;
    baselines[i] = peak.Baseline;
    noises[i] = peak.Noise;
    charges[i] = peak.Charge;
    flags[i] = TypeConverters::ToPeakOptions(static_cast<std::uint8_t>(peak.Flags() & 0x3F));
  }
  stream->SetLength(static_cast<std::int32_t>(n));
  stream->SetMasses(Data::MakeSharedArray(std::move(masses)));
  stream->SetIntensities(Data::MakeSharedArray(std::move(intensities)));
  stream->SetResolutions(Data::MakeSharedArray(std::move(resolutions)));
  stream->SetBaselines(Data::MakeSharedArray(std::move(baselines)));
  stream->SetNoises(Data::MakeSharedArray(std::move(noises)));
  stream->SetCharges(Data::MakeSharedArray(std::move(charges)));
  stream->SetFlags(Data::MakeSharedArray(std::move(flags)));
  return stream;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
