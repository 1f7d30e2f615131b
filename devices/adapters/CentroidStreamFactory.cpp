/*
 * Turns a list of label peaks into parallel arrays, where index i in each array belongs to peak i.
 * The arrays are sized first, filled in one pass and then handed to the stream as pointers into
 * one shared block.
 */
#include "devices/adapters/CentroidStreamFactory.h"

#include <type_traits>

#include "container/support/TypeConverters.h"
#include "data/core/SharedArray.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

std::shared_ptr<Data::Business::CentroidStream> CentroidStreamFactory::CreateCentroidStream(
    const std::vector<StructWrappers::Packets::LabelPeak>& labelPeaks) {
  auto stream = std::make_shared<Data::Business::CentroidStream>();
  stream->SetCoefficients(Data::MakeSharedArray<double>());
  stream->SetCoefficientsCount(0);
  const std::size_t n = labelPeaks.size();
  // With no peaks the stream leaves with empty coefficients only; its length and peak arrays are
  // not set here.
  if (n == 0) return stream;
  // The arrays share one block on the heap (each keeps it alive on its own): one allocation
  // for all of them and one for each array's elements.
  struct Block {
    std::vector<double> masses, intensities, resolutions, baselines, noises, charges;
    std::vector<Data::PeakOptions> flags;
  };
  auto block = std::make_shared<Block>();
  for (auto* values : {&block->masses, &block->intensities, &block->resolutions, &block->baselines, &block->noises,
                       &block->charges}) {
    values->resize(n);
  }
  block->flags.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& peak = labelPeaks[i];
    block->masses[i] = peak.Mass;
    block->intensities[i] = peak.Intensity;
    block->resolutions[i] = peak.Resolution;
    block->baselines[i] = peak.Baseline;
    block->noises[i] = peak.Noise;
    block->charges[i] = peak.Charge;
    // The mask keeps the low six bits and drops the top two, so 0xC5 becomes 0x05 before the
    // conversion.
    block->flags[i] = TypeConverters::ToPeakOptions(static_cast<std::uint8_t>(peak.Flags() & 0x3F));
  }
  // Uses shared_ptr's aliasing constructor: the result points at one vector but counts as an owner
  // of the whole block, so a caller holding only the masses keeps the other arrays in memory too.
  const auto share = [&block](auto& values) {
    return std::shared_ptr<std::remove_reference_t<decltype(values)>>(block, &values);
  };
  stream->SetLength(static_cast<std::int32_t>(n));
  stream->SetMasses(share(block->masses));
  stream->SetIntensities(share(block->intensities));
  stream->SetResolutions(share(block->resolutions));
  stream->SetBaselines(share(block->baselines));
  stream->SetNoises(share(block->noises));
  stream->SetCharges(share(block->charges));
  stream->SetFlags(share(block->flags));
  return stream;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
