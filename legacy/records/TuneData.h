#pragma once
// A tune-data record of the older single-file layout: source and ion-optics settings, thirteen
// calibration slopes and the tube calibration voltages.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// 224 bytes from revision 6; 216 below 3 (up to IonTime); 224 from 3 to 5 (up to
// InjWaveformFlag, padded). An older record reads with the missing fields zero.
struct TuneDataStruct {
  static constexpr std::size_t kSize = 224;
  static constexpr std::size_t kSize1 = 216;

  double CapTemperature = 0, APCIVapTemp = 0, SourceHighVoltage = 0, SourceCurrent = 0, SheathGasFlow = 0,
         AuxGasFlow = 0, CapVoltage = 0, OctapoleRFAmp = 0, Octapole1Offset = 0, Octapole2Offset = 0,
         InterOctapoleLensVoltage = 0, TrapOffsetVoltage = 0, MultiplierVoltage = 0, TubeAdjust = 0, DataType = 0,
         FSRFMass1 = 0, FSRFMass2 = 0, FSRFMass3 = 0;
  std::int32_t SourceType = 0;
  std::int32_t Polarity = 0;
  std::int32_t UsZoom = 0, UsFull = 0, UsSIM = 0, UsMSn = 0;
  double AGCZoom = 0, AGCFull = 0, AGCSIM = 0, AGCMSn = 0;
  double MaxIonTime = 0;
  double IonTime = 0;
  std::int32_t InjWaveformFlag = 0;
  bool AGCOn = false;
};

struct SlopeInterceptStruct {
  double Slope = 0.0;
  double Intercept = 0.0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class TuneData {
 public:
  // The slope pairs in stored order.
  enum Slope : std::size_t {
    Norm, Agc, HighRes, Fast, Vernier, CalQ1, CalQ2, NormRea, AgcRea, HighResRea, FastRea, IsolationWfAmp,
    InjectionRf, SlopeCount
  };

  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  // The defaults of fields older revisions did not store, in this order: no injection waveform
  // below 3, AGC on below 6, the tube lens sign of negative mode below 10, and a sheath gas flow
  // of at least 20.
  void FixUpTuneDataDefaults(std::int32_t fileRevision);

  const FileIoStructs::TuneDataStruct& TuneDataStructInfo() const noexcept { return tune_; }
  FileIoStructs::TuneDataStruct& MutableTuneDataStruct() noexcept { return tune_; }
  const FileIoStructs::SlopeInterceptStruct& GetSlope(Slope which) const noexcept { return slopes_[which]; }
  void SetSlope(Slope which, FileIoStructs::SlopeInterceptStruct value) noexcept { slopes_[which] = value; }
  const std::vector<double>& TubeCalVoltages() const noexcept { return tubeCalVoltages_; }

 private:
  FileIoStructs::TuneDataStruct tune_;
  std::array<FileIoStructs::SlopeInterceptStruct, SlopeCount> slopes_{};
  std::vector<double> tubeCalVoltages_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
