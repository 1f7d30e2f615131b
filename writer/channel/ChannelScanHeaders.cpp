/*
 * Converts the three scan headers between scan index objects and packed bytes. When sending, Of
 * copies the index's values into a header and Encode writes them at fixed offsets; when receiving,
 * Decode reads the same offsets and Index builds a new index. Encode and Decode of a header must
 * change together, along with its kSize, or the two ends of the channel stop understanding each
 * other.
 */
#include "writer/channel/ChannelScanHeaders.h"

#include "container/io/PackedRecord.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

using FileIoStructs::PackedDecoder;
using FileIoStructs::PackedEncoder;

AnalogScanHeader AnalogScanHeader::Of(const Data::Interfaces::IAnalogScanIndex& index) {
  // The values are matched to fields by position, so this list must keep the order in which the
  // struct declares them.
  return {index.StartTime(), index.TIC(), index.NumberOfChannels()};
}

Data::Business::AnalogScanIndex AnalogScanHeader::Index() const {
  // Starts from a default index, so whatever the header does not carry keeps its default value.
  Data::Business::AnalogScanIndex index;
  index.SetStartTime(StartTime);
  index.SetTIC(TIC);
  index.SetNumberOfChannels(NumberOfChannels);
  return index;
}

AnalogScanHeader AnalogScanHeader::Decode(const std::uint8_t* bytes) {
  // The caller must supply at least kSize bytes; the scan's values after them are not touched
  // here.
  const PackedDecoder in(bytes, kSize);
  return {in.Get<double>(0), in.Get<double>(8), in.Get<std::int32_t>(16)};
}

void AnalogScanHeader::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<double>(0, StartTime);
  o.Put<double>(8, TIC);
  // The 4-byte count at 16 ends the record at 20, which is kSize and the place where the values
  // begin.
  o.Put<std::int32_t>(16, NumberOfChannels);
}

UvScanHeader UvScanHeader::Of(const Data::Interfaces::IUvScanIndex& index) {
  return {index.StartTime(), index.TIC(), index.NumberOfChannels(), index.Frequency(), index.IsUniformTime()};
}

Data::Business::UvScanIndex UvScanHeader::Index() const {
  Data::Business::UvScanIndex index;
  index.SetStartTime(StartTime);
  index.SetTIC(TIC);
  index.SetNumberOfChannels(NumberOfChannels);
  index.SetFrequency(Frequency);
  index.SetIsUniformTime(IsUniformTime);
  return index;
}

UvScanHeader UvScanHeader::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  // Frequency starts at 20, straight after the 4-byte count with no padding. A compiler may well
  // align it differently in the struct, so the fields are read one by one and the struct is never
  // copied whole.
  return {in.Get<double>(0), in.Get<double>(8), in.Get<std::int32_t>(16), in.Get<double>(20), in.Bool8(28)};
}

void UvScanHeader::Encode(std::uint8_t* out) const {
  PackedEncoder o(out, kSize);
  o.Put<double>(0, StartTime);
  o.Put<double>(8, TIC);
  o.Put<std::int32_t>(16, NumberOfChannels);
  o.Put<double>(20, Frequency);
  // The single byte at 28 makes the size 29, so the doubles that follow in a packet are not
  // aligned to 8.
  o.Bool8(28, IsUniformTime);
}

PdaScanHeader PdaScanHeader::Of(const Data::Interfaces::IPdaScanIndex& index) {
  // The long wavelength goes before the short one. All six values are doubles, so a swap would
  // compile without complaint and exchange them on the other side.
  return {index.StartTime(),       index.TIC(),           index.LongWavelength(),
          index.ShortWavelength(), index.WavelengthStep(), index.AUScale()};
}

Data::Business::PdaScanIndex PdaScanHeader::Index() const {
  Data::Business::PdaScanIndex index;
  index.SetStartTime(StartTime);
  index.SetTIC(TIC);
  index.SetLongWavelength(LongWavelength);
  index.SetShortWavelength(ShortWavelength);
  index.SetWavelengthStep(WavelengthStep);
  index.SetAUScale(AUScale);
  return index;
}

PdaScanHeader PdaScanHeader::Decode(const std::uint8_t* bytes) {
  const PackedDecoder in(bytes, kSize);
  // Six doubles in a row, each at 8 times its position: the last starts at 40 and ends at 48, the
  // record's size.
  return {in.Get<double>(0),  in.Get<double>(8),  in.Get<double>(16),
          in.Get<double>(24), in.Get<double>(32), in.Get<double>(40)};
}

void PdaScanHeader::Encode(std::uint8_t* out) const {
  // The encoder is given kSize as its extent, so the caller's buffer must have that much room
  // before the first value.
  PackedEncoder o(out, kSize);
  o.Put<double>(0, StartTime);
  o.Put<double>(8, TIC);
  o.Put<double>(16, LongWavelength);
  o.Put<double>(24, ShortWavelength);
  o.Put<double>(32, WavelengthStep);
  o.Put<double>(40, AUScale);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
