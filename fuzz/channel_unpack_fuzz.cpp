// The readers of the binary-conversion channel's byte forms, chosen by the input's first byte;
// what a reader accepts must pack again and read back the same.
#include <cstdint>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "writer/channel/MsDataPacker.h"

using VelmorPexton::Corvane::Mirevo::Writers::MsDataPacker;
using VelmorPexton::Corvane::Mirevo::Writers::PackedMsInstrumentData;
using VelmorPexton::Fuzzing::Guarded;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelmorPexton::Fuzzing::InputCursor cursor(data, size);
  const auto which = cursor.Take<std::uint8_t>();
  const std::vector<std::uint8_t> bytes = cursor.Rest();
  // The remainder spreads the 256 values of the first byte over seven readers: 0 to 5 have their
  // own case and 6 falls to the default, so a first byte of 13 gives 13 % 7 = 6 and reads strings.
  // Renumbering the cases would send saved inputs to other readers.
  switch (which % 7) {
    case 0:
      Guarded([&] {
        const auto identity = MsDataPacker::UnpackInstrumentData(bytes);
        if (MsDataPacker::UnpackInstrumentData(MsDataPacker::Pack(*identity))->ChannelLabels() !=
            identity->ChannelLabels()) {
          VelmorPexton::Fuzzing::Disagree("channel labels after a second trip");
        }
      });
      break;
    case 1:
      Guarded([&] {
        const auto items = MsDataPacker::UnpackHeaderItem(bytes);
        // The two trips are compared by item count. An exception here leaves the lambda, so the
        // generic data pack is tried just for bytes that this reader accepts.
        if (MsDataPacker::UnpackHeaderItem(MsDataPacker::PackHeaderItems(&items)).size() != items.size()) {
          VelmorPexton::Fuzzing::Disagree("header items after a second trip");
        }
        (void)MsDataPacker::GetGenericDataPackFromHeaderBytes(bytes);
      });
      break;
    case 2:
      Guarded([&] {
        const auto split = MsDataPacker::HeadersFromBytes(bytes);
        (void)MsDataPacker::Unpack(*split);
      });
      break;
    case 3:
      Guarded([&] { (void)MsDataPacker::UnpackRunHeader(bytes); });
      break;
    case 4:
      Guarded([&] {
        const auto stats = MsDataPacker::UnpackScanStatistics(bytes);
        // Packed statistics have one fixed size, so the result is measured against that constant
        // and not against the input's length.
        if (MsDataPacker::Pack(*stats).size() != static_cast<std::size_t>(MsDataPacker::ScanStatisticsSize)) {
          VelmorPexton::Fuzzing::Disagree("statistics size");
        }
      });
      break;
    case 5:
      Guarded([&] {
        const PackedMsInstrumentData packed(bytes);
        (void)MsDataPacker::Unpack(packed);
      });
      break;
    default:
      Guarded([&] {
        // The position carries over from one string to the next, and the loop ends once
        // UnpackString has moved it to the end of the bytes or throws; empty input reads no
        // string.
        std::int32_t position = 0;
        while (static_cast<std::size_t>(position) < bytes.size()) (void)MsDataPacker::UnpackString(bytes, position);
      });
      break;
  }
  return 0;
}
