/*
 * Serialises a scan event into a stream as a fixed information record followed by counted lists
 * and the name. SaveScanEvent drives the order and the helpers each write one kind of section,
 * with an int32 count ahead of its items so that a reader knows how many to take. The sections
 * carry no tags, so their order is the format: moving or leaving out one, even an empty one, would
 * make a reader misread everything behind it.
 */
#include "writer/records/ScanEventExtension.h"

#include "base/Exceptions.h"
#include "base/LittleEndian.h"
#include "container/io/WriterHelper.h"
#include "data/events/IReaction.h"
#include "scans/events/MsReactionStruct.h"
#include "scans/events/ScanEvent.h"
#include "writer/records/GuardedWrite.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {
namespace {

namespace LE = FileIoStructs::LittleEndian;
using StructWrappers::Scan::ScanEvent;

void WriteDouble(std::ostream& writer, double value) {
  std::uint8_t bytes[8];
  LE::Store(bytes, value);
  WriterHelper::WriteBytes(writer, bytes);
}

}  // namespace

std::uint32_t ScanEventExtension::ActivationWord(const Data::Business::IReaction& reaction) {
  // The type sits above bit 0, hence the doubling; a type outside 0 to 37 is stored as 510, which
  // is 255 doubled. Bit 0 says that the collision energy is valid and bit 12 marks a multiple
  // activation. Type 5 with both flags gives 10 + 1 + 4096 = 4107.
  const auto type = static_cast<std::int32_t>(reaction.ActivationType());
  std::uint32_t word = (type >= 0 && type < 38) ? static_cast<std::uint32_t>(type) * 2 : 510u;
  if (reaction.MultipleActivation()) word |= 0x1000u;
  if (reaction.CollisionEnergyValid()) word |= 1u;
  return word;
}

std::vector<std::uint8_t> ScanEventExtension::CreateBytesFromEvent(const Data::Interfaces::IScanEvent& scanEvent) {
  // The library's own event class already carries the stored structure, which is used as it is;
  // another implementation of the interface has one built from its properties.
  const auto* own = dynamic_cast<const ScanEvent*>(&scanEvent);
  const FileIoStructs::ScanEventInfoStruct info = own ? own->ScanEventInfo() : ScanEvent::CreateEventInfo(scanEvent);
  std::vector<std::uint8_t> bytes(FileIoStructs::ScanEventInfoStruct::kSize, 0);
  info.Encode(bytes.data());
  return bytes;
}

void ScanEventExtension::WriteMassRanges(const std::function<Data::Business::Range(int)>& getRange,
                                         std::ostream& writer, int numRanges) {
  // With no ranges the count 0 is still written and is the whole section.
  WriterHelper::WriteInt(writer, numRanges);
  for (int i = 0; i < numRanges; ++i) {
    const Data::Business::Range range = getRange(i);
    WriteDouble(writer, range.Low());
    WriteDouble(writer, range.High());
  }
}

void ScanEventExtension::WriteDoubles(const std::function<double(int)>& getValue, std::ostream& writer, int numValues) {
  WriterHelper::WriteInt(writer, numValues);
  for (int i = 0; i < numValues; ++i) WriteDouble(writer, getValue(i));
}

bool ScanEventExtension::SaveScanEvent(const Data::Interfaces::IScanEvent* scanEvent, std::ostream& writer,
                                       DeviceErrors& errors) {
  // The check comes before the guarded body, which works on a reference and could not be given a
  // null event.
  if (scanEvent == nullptr) {
    errors.UpdateError(Data::ArgumentNullException("scanEvent", "Value cannot be null. (Parameter 'scanEvent')"));
    return false;
  }
  const Data::Interfaces::IScanEvent& e = *scanEvent;
  return GuardedWrite(writer, errors, [&] {
    WriterHelper::WriteBytes(writer, CreateBytesFromEvent(e));
    const int reactions = e.MassCount();
    WriterHelper::WriteInt(writer, reactions);
    for (int i = 0; i < reactions; ++i) {
      const auto reaction = e.GetReaction(i);
      // Thrown after the reaction count has gone out, because a skipped reaction would leave that
      // count too high for the records that follow.
      if (!reaction) throw Data::ArgumentNullException("reaction");
      FileIoStructs::MsReactionStruct r;
      r.PrecursorMass = reaction->PrecursorMass();
      r.IsolationWidth = reaction->IsolationWidth();
      r.CollisionEnergy = reaction->CollisionEnergy();
      // Despite its name, this field takes the whole activation word, of which the validity flag
      // is just bit 0.
      r.CollisionEnergyValid = ActivationWord(*reaction);
      r.RangeIsValid = reaction->PrecursorRangeIsValid() ? 1 : 0;
      r.FirstPrecursorMass = reaction->FirstPrecursorMass();
      r.LastPrecursorMass = reaction->LastPrecursorMass();
      r.IsolationWidthOffset = reaction->IsolationWidthOffset();
      std::uint8_t bytes[FileIoStructs::MsReactionStruct::kSize] = {};
      r.Encode(bytes);
      WriterHelper::WriteBytes(writer, bytes);
    }
    WriteMassRanges([&](int i) { return e.GetMassRange(i); }, writer, e.MassRangeCount());
    WriteDoubles([&](int i) { return e.GetMassCalibrator(i); }, writer, e.MassCalibratorCount());
    WriteDoubles([&](int i) { return e.GetSourceFragmentationInfo(i); }, writer, e.SourceFragmentationInfoCount());
    WriteMassRanges([&](int i) { return e.GetSourceFragmentationMassRange(i); }, writer,
                    e.SourceFragmentationMassRangeCount());
    WriterHelper::StringWrite(writer, e.Name());
  });
}

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
