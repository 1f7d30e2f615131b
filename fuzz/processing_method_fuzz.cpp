// A processing-method file read whole from memory, then every record's derived values asked for.
#include "container/io/MemoryArrayReader.h"
#include "capi/RegisterLibrary.h"
#include "fuzz/FuzzSupport.h"
#include "methods/processingmethod/ProcessingMethodFileLoader.h"

using namespace VelmorPexton::Corvane::Mirevo;
using VelmorPexton::Fuzzing::Guarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A function-local static, so registration runs on the first input only and later inputs reuse
  // it.
  static const bool registered = [] {
    VelmorPexton::Corvane::Mirevo::RegisterLibrary();
    return true;
  }();
  (void)registered;
  // Declared before the loader, so it is destroyed after it.
  const Readers::MemoryArrayReader reader(std::vector<std::uint8_t>(data, data + size));
  const StructWrappers::ProcessingMethodFileLoader loader("fuzz.pmd", reader);
  if (!loader.IsOpen()) {
    // A loader that did not open must carry an error text; an empty one is reported as a finding.
    if (loader.Errors().ErrorMessage().empty()) VelmorPexton::Fuzzing::Disagree("a failed load without a message");
    return 0;
  }
  const auto& detection = loader.PeakDetection();
  // One guard for the method-wide settings: a failure in one getter skips those after it, but the
  // components below are still read.
  Guarded([&] {
    (void)detection.ChroSettings();
    (void)detection.ChroSettings2();
    (void)detection.IntegratorEvents();
    (void)detection.MassOptions();
    (void)detection.Instrument();
  });
  // Each component has its own guard, so one that cannot give a value does not keep the next from
  // being read.
  for (const auto& component : loader.Components()) {
    Guarded([&] {
      (void)component->Filter();
      (void)component->IntegratorEvents();
      (void)component->CalibrationCurve();
      (void)component->BackgroundUpdateRate();
    });
  }
  // The lists a caller walks through the access interfaces, down to each level's replicates.
  Guarded([&] {
    const VelmorPexton::Corvane::Data::Interfaces::IQualitativePeakDetectionAccess& access = detection;
    (void)access.ChromatogramSettings().ChroSettings2();
    (void)access.MorvikSettings()->BaselineNoiseLimit();
    (void)loader.Options().GetDilutionLevels();
    (void)loader.LibraryConstraints().IndivdualConstraints();
    // Here all components share the guard opened above, so the first failure ends the whole walk.
    for (const auto& record : loader.Components()) {
      const VelmorPexton::Corvane::Data::Interfaces::IZandrelComponentAccess& component = *record;
      (void)component.ChroSettings2();
      (void)component.Instrument();
      (void)component.IonRatioConfirmation().IonRatioConfirmationTests();
      for (const auto* level : component.CalibrationLevels()) (void)level->Replicates();
    }
  });
  return 0;
}
