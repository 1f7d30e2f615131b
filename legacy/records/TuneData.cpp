/*
 * Decodes a tune-data record by fixed byte offsets, patches the values that older revisions lack,
 * then reads the slope pairs and the tube calibration voltages that follow it. The file revision
 * decides how many bytes are taken and which trailing fields are decoded. Load runs the fix-up
 * itself, once the decoded record is in the member.
 */
#include "legacy/records/TuneData.h"

#include "container/io/PackedRecord.h"
#include "container/io/ReaderExtensionMethods.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

using FileIoStructs::PackedDecoder;
using FileIoStructs::TuneDataStruct;

std::int64_t TuneData::Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position,
                            std::int32_t fileRevision) {
  std::int64_t at = position;
  // Taking 224 bytes below revision 3 would swallow the first 8 bytes of the slope pairs.
  const std::size_t stored = fileRevision < 3 ? TuneDataStruct::kSize1 : TuneDataStruct::kSize;
  const auto bytes = Readers::ReadBytesExt(reader, at, static_cast<std::int32_t>(stored));
  const PackedDecoder in(bytes.data(), bytes.size());
  TuneDataStruct t;
  double* doubles[] = {&t.CapTemperature,  &t.APCIVapTemp,     &t.SourceHighVoltage,
                       &t.SourceCurrent,   &t.SheathGasFlow,   &t.AuxGasFlow,
                       &t.CapVoltage,      &t.OctapoleRFAmp,   &t.Octapole1Offset,
                       &t.Octapole2Offset, &t.InterOctapoleLensVoltage, &t.TrapOffsetVoltage,
                       &t.MultiplierVoltage, &t.TubeAdjust,    &t.DataType,
                       &t.FSRFMass1,       &t.FSRFMass2,       &t.FSRFMass3};
  // The doubles fill bytes 0 to 143 (the last, i = 17, starts at 136), so the order of the
  // pointers is the file layout.
  for (std::size_t i = 0; i < std::size(doubles); ++i) *doubles[i] = in.Get<double>(8 * i);
  t.SourceType = in.Get<std::int32_t>(144);
  t.Polarity = in.Get<std::int32_t>(148);
  t.UsZoom = in.Get<std::int32_t>(152);
  t.UsFull = in.Get<std::int32_t>(156);
  t.UsSIM = in.Get<std::int32_t>(160);
  t.UsMSn = in.Get<std::int32_t>(164);
  t.AGCZoom = in.Get<double>(168);
  t.AGCFull = in.Get<double>(176);
  t.AGCSIM = in.Get<double>(184);
  t.AGCMSn = in.Get<double>(192);
  t.MaxIonTime = in.Get<double>(200);
  t.IonTime = in.Get<double>(208);
  if (fileRevision >= 3) t.InjWaveformFlag = in.Get<std::int32_t>(216);
  // In revisions 3 to 5 bytes 220 to 223 are padding and must not be read as a flag.
  if (fileRevision >= 6) t.AGCOn = in.Get<std::int32_t>(220) > 0;
  tune_ = t;
  FixUpTuneDataDefaults(fileRevision);
  for (auto& slope : slopes_) {
    slope.Slope = Readers::ReadDoubleExt(reader, at);
    slope.Intercept = Readers::ReadDoubleExt(reader, at);
  }
  tubeCalVoltages_ = Readers::ReadDoublesExt(reader, at);
  return at - position;
}

void TuneData::FixUpTuneDataDefaults(std::int32_t fileRevision) {
  if (fileRevision < 3) tune_.InjWaveformFlag = 0;
  if (fileRevision < 6) tune_.AGCOn = true;
  // Negating is not repeatable: at revision 9 with Polarity 0, 5.0 becomes -5.0, and a second call
  // on the same record would turn it back.
  if (fileRevision < 10 && tune_.Polarity == 0) tune_.TubeAdjust = -tune_.TubeAdjust;
  if (tune_.SheathGasFlow < 20.0) tune_.SheathGasFlow = 20.0;
}

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
