/*
 * Holds a stored filter as plain fields and converts it to and from a packed byte block at fixed
 * offsets. Reading an older record takes three steps in order: place the stored bytes, whose count
 * kMarshalledSizes gives for the file revision, at the front of a zeroed 224-byte block, call
 * Decode, then call FixUpDefaults with that revision. Without the last step the missing codes stay
 * 0, which is not the default of any code that FixUpDefaults sets. Encode writes the current
 * layout only.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

#include "container/io/MarshalledSizes.h"
#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// The fixed record of a stored filter, current layout (file revision 65 and above), 224
// bytes of 32-bit codes in the internal filter numbering and six doubles. Older layouts are
// prefixes of it (sizes below).
struct FilterInfoStruct {
  // Equals the end of the last field, 220 plus 4 bytes. A revision picks its stored size from the
  // table below by the first row it reaches: 55 passes over 65, 63 and 62 and stops at {54, 136},
  // so only the first 136 of the 224 bytes come from the file.
  static constexpr std::size_t kSize = 224;
  // Stored size by file revision, the first matching row from the top.
  static constexpr MarshalledSizes kMarshalledSizes{{65, 224}, {63, 192}, {62, 176}, {54, 136}, {51, 72},
                                                    {48, 72}, {31, 64}, {25, 56}, {14, 32},
                                                    {std::numeric_limits<std::int32_t>::min(), 28}};

  std::int32_t ScanData = 0;                              // 0
  std::int32_t Polarity = 0;                              // 4
  std::int32_t MSOrder = 0;                               // 8
  std::int32_t Dependent = 0;                             // 12
  std::int32_t SourceCID = 0;                             // 16
  std::int32_t ScanType = 0;                              // 20
  std::int32_t IsComplete = 0;                            // 24
  // First field beyond the oldest layout of 28 bytes, so it is stored from revision 14 on.
  std::int32_t TurboScan = 0;                             // 28
  // The fields from here to DetectorValue come with revision 25, which grows the record from 32 to
  // 56 bytes.
  std::int32_t IonizationMode = 0;                        // 32
  std::int32_t Corona = 0;                                // 36
  std::int32_t DetectorState = 0;                         // 40
  // Doubles sit on 8-byte boundaries. DetectorState ends at 44, so bytes 44 to 47 belong to no
  // field; the doubles at 104, 120, 152 and 168 have the same four-byte gap before them, the one
  // at 136 has none.
  double DetectorValue = 0.0;                             // 48
  std::int32_t SourceCIDType = 0;                         // 56
  // A file of revision 30 or less ends up with -1 here, not with the 0 of this initializer.
  std::int32_t ScanTypeIndex = 0;                         // 60
  std::int32_t Wideband = 0;                              // 64
  std::int32_t AccurateMass = 0;                          // 68
  // The fields from here to PhotoIonization come with revision 54, when the record grows from 72
  // to 136 bytes.
  std::int32_t MassAnalyzer = 0;                          // 72
  std::int32_t SectorScan = 0;                            // 76
  std::int32_t Lock = 0;                                  // 80
  std::int32_t FreeRegion = 0;                            // 84
  std::int32_t Ultra = 0;                                 // 88
  std::int32_t Enhanced = 0;                              // 92
  std::int32_t MultiPhotonDissociationState = 0;          // 96
  double MultiPhotonDissociationValue = 0.0;              // 104
  std::int32_t ElectronCaptureDissociationState = 0;      // 112
  double ElectronCaptureDissociationValue = 0.0;          // 120
  std::int32_t PhotoIonization = 0;                       // 128
  // This slot lies inside the 136 bytes stored for revisions 54 to 61, but the field counts only
  // from revision 62. FixUpDefaults replaces whatever was read there with 2.
  std::int32_t PulsedQDissociationState = 0;              // 132
  double PulsedQDissociationValue = 0.0;                  // 136
  std::int32_t ElectronTransferDissociationState = 0;     // 144
  double ElectronTransferDissociationValue = 0.0;         // 152
  std::int32_t HigherenergyCiDState = 0;                  // 160
  double HigherenergyCiDValue = 0.0;                      // 168
  // Revision 63 adds four codes here, taking the record from 176 to 192 bytes.
  std::int32_t SupplementalActivation = 0;                // 176
  std::int32_t MultiStateActivation = 0;                  // 180
  std::int32_t CompensationVoltage = 0;                   // 184
  std::int32_t CompensationVoltageType = 0;               // 188
  std::int32_t Multiplex = 0;                             // 192
  std::int32_t ParamA = 0;                                // 196
  std::int32_t ParamB = 0;                                // 200
  std::int32_t ParamF = 0;                                // 204
  std::int32_t SpsMultiNotch = 0;                         // 208
  std::int32_t ParamR = 0;                                // 212
  std::int32_t ParamV = 0;                                // 216
  // The one field of the revision 65 group that FixUpDefaults leaves alone, so an older record
  // keeps the 0 of the zero-filled block.
  std::int32_t MetaFilters = 0;                           // 220

  // Needs 224 readable bytes even for an older record, because it reads up to the last field
  // without looking at the revision.
  static FilterInfoStruct Decode(const std::uint8_t* bytes) {
    const PackedDecoder in(bytes, kSize);
    FilterInfoStruct r;
    r.ScanData = in.Get<std::int32_t>(0);
    r.Polarity = in.Get<std::int32_t>(4);
    r.MSOrder = in.Get<std::int32_t>(8);
    r.Dependent = in.Get<std::int32_t>(12);
    r.SourceCID = in.Get<std::int32_t>(16);
    r.ScanType = in.Get<std::int32_t>(20);
    r.IsComplete = in.Get<std::int32_t>(24);
    r.TurboScan = in.Get<std::int32_t>(28);
    r.IonizationMode = in.Get<std::int32_t>(32);
    r.Corona = in.Get<std::int32_t>(36);
    r.DetectorState = in.Get<std::int32_t>(40);
    // Read at 48 and not at 44: starting right after DetectorState would mix gap bytes with half
    // of the value.
    r.DetectorValue = in.Get<double>(48);
    r.SourceCIDType = in.Get<std::int32_t>(56);
    r.ScanTypeIndex = in.Get<std::int32_t>(60);
    r.Wideband = in.Get<std::int32_t>(64);
    r.AccurateMass = in.Get<std::int32_t>(68);
    r.MassAnalyzer = in.Get<std::int32_t>(72);
    r.SectorScan = in.Get<std::int32_t>(76);
    r.Lock = in.Get<std::int32_t>(80);
    r.FreeRegion = in.Get<std::int32_t>(84);
    r.Ultra = in.Get<std::int32_t>(88);
    r.Enhanced = in.Get<std::int32_t>(92);
    r.MultiPhotonDissociationState = in.Get<std::int32_t>(96);
    r.MultiPhotonDissociationValue = in.Get<double>(104);
    r.ElectronCaptureDissociationState = in.Get<std::int32_t>(112);
    r.ElectronCaptureDissociationValue = in.Get<double>(120);
    r.PhotoIonization = in.Get<std::int32_t>(128);
    r.PulsedQDissociationState = in.Get<std::int32_t>(132);
    r.PulsedQDissociationValue = in.Get<double>(136);
    r.ElectronTransferDissociationState = in.Get<std::int32_t>(144);
    r.ElectronTransferDissociationValue = in.Get<double>(152);
    r.HigherenergyCiDState = in.Get<std::int32_t>(160);
    r.HigherenergyCiDValue = in.Get<double>(168);
    r.SupplementalActivation = in.Get<std::int32_t>(176);
    r.MultiStateActivation = in.Get<std::int32_t>(180);
    r.CompensationVoltage = in.Get<std::int32_t>(184);
    r.CompensationVoltageType = in.Get<std::int32_t>(188);
    // For a revision 64 file only the first 192 bytes were stored, so the reads from here on
    // return the zero fill until FixUpDefaults runs.
    r.Multiplex = in.Get<std::int32_t>(192);
    r.ParamA = in.Get<std::int32_t>(196);
    r.ParamB = in.Get<std::int32_t>(200);
    r.ParamF = in.Get<std::int32_t>(204);
    r.SpsMultiNotch = in.Get<std::int32_t>(208);
    r.ParamR = in.Get<std::int32_t>(212);
    r.ParamV = in.Get<std::int32_t>(216);
    r.MetaFilters = in.Get<std::int32_t>(220);
    return r;
  }
  // Uses the same offsets as Decode, so a field that moves must be changed in both or a round trip
  // loses it. The target needs room for 224 bytes. No Put covers the gap bytes before the doubles,
  // so their content is not decided here.
  void Encode(std::uint8_t* out) const {
    PackedEncoder o(out, kSize);
    o.Put<std::int32_t>(0, ScanData);
    o.Put<std::int32_t>(4, Polarity);
    o.Put<std::int32_t>(8, MSOrder);
    o.Put<std::int32_t>(12, Dependent);
    o.Put<std::int32_t>(16, SourceCID);
    o.Put<std::int32_t>(20, ScanType);
    o.Put<std::int32_t>(24, IsComplete);
    o.Put<std::int32_t>(28, TurboScan);
    o.Put<std::int32_t>(32, IonizationMode);
    o.Put<std::int32_t>(36, Corona);
    o.Put<std::int32_t>(40, DetectorState);
    o.Put<double>(48, DetectorValue);
    o.Put<std::int32_t>(56, SourceCIDType);
    o.Put<std::int32_t>(60, ScanTypeIndex);
    o.Put<std::int32_t>(64, Wideband);
    o.Put<std::int32_t>(68, AccurateMass);
    o.Put<std::int32_t>(72, MassAnalyzer);
    o.Put<std::int32_t>(76, SectorScan);
    o.Put<std::int32_t>(80, Lock);
    o.Put<std::int32_t>(84, FreeRegion);
    o.Put<std::int32_t>(88, Ultra);
    o.Put<std::int32_t>(92, Enhanced);
    o.Put<std::int32_t>(96, MultiPhotonDissociationState);
    o.Put<double>(104, MultiPhotonDissociationValue);
    o.Put<std::int32_t>(112, ElectronCaptureDissociationState);
    o.Put<double>(120, ElectronCaptureDissociationValue);
    o.Put<std::int32_t>(128, PhotoIonization);
    o.Put<std::int32_t>(132, PulsedQDissociationState);
    o.Put<double>(136, PulsedQDissociationValue);
    o.Put<std::int32_t>(144, ElectronTransferDissociationState);
    o.Put<double>(152, ElectronTransferDissociationValue);
    o.Put<std::int32_t>(160, HigherenergyCiDState);
    o.Put<double>(168, HigherenergyCiDValue);
    o.Put<std::int32_t>(176, SupplementalActivation);
    o.Put<std::int32_t>(180, MultiStateActivation);
    o.Put<std::int32_t>(184, CompensationVoltage);
    o.Put<std::int32_t>(188, CompensationVoltageType);
    o.Put<std::int32_t>(192, Multiplex);
    o.Put<std::int32_t>(196, ParamA);
    o.Put<std::int32_t>(200, ParamB);
    o.Put<std::int32_t>(204, ParamF);
    o.Put<std::int32_t>(208, SpsMultiNotch);
    o.Put<std::int32_t>(212, ParamR);
    o.Put<std::int32_t>(216, ParamV);
    // Ends exactly at kSize. A field added after it needs a larger kSize, a new first row in
    // kMarshalledSizes and a default for older revisions.
    o.Put<std::int32_t>(220, MetaFilters);
  }

  // Sets the fields that layouts older than `fileRevision` lack to their "any" defaults.
  void FixUpDefaults(std::int32_t fileRevision) noexcept;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
