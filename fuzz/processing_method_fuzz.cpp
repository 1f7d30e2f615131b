// A processing-method file read whole from memory, then every record's derived values asked for.
#include "container/io/MemoryArrayReader.h"
#include "devices/loading/ReaderFactoryFunctions.h"
#include "fuzz/FuzzSupport.h"
#include "methods/processing/ProcessingMethodFileLoader.h"

using namespace VelmorPexton::Corvane::Mirevo;
using VelmorPexton::Fuzzing::Guarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    Readers::RegisterReaderFactoryFunctions();
    return true;
  }();
  (void)registered;
  const Readers::MemoryArrayReader reader(std::vector<std::uint8_t>(data, data + size));
  const StructWrappers::ProcessingMethodFileLoader loader("fuzz.pmd", reader);
  if (!loader.IsOpen()) {
    if (loader.Errors().ErrorMessage().empty()) VelmorPexton::Fuzzing::Disagree("a failed load without a message");
    return 0;
  }
  const auto& detection = loader.PeakDetection();
  Guarded([&] {
    (void)detection.ChroSettings();
    (void)detection.ChroSettings2();
    (void)detection.IntegratorEvents();
    (void)detection.MassOptions();
    (void)detection.Instrument();
  });
  for (const auto& component : loader.Components()) {
    Guarded([&] {
      (void)component->Filter();
      (void)component->IntegratorEvents();
      (void)component->CalibrationCurve();
      (void)component->BackgroundUpdateRate();
    });
  }
  return 0;
}
