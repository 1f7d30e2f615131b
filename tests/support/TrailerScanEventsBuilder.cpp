#include "tests/support/TrailerScanEventsBuilder.h"

#include <cstdint>

namespace VelmorPexton::Testing {

void AppendTrailerScanEvents(ByteBuilder& out, const std::vector<StoredScanEventBuilder>& events,
                             RunHeaderFixture& header) {
  const auto count = static_cast<std::int32_t>(events.size());
  header.numTrailerScanEvents = count;
  if (events.empty()) return;
  // The reader skips the leading word; the count is what a writer leaves there.
  out.I32(count);
  for (const auto& event : events) out.Bytes(event.Build().Take());
}

}  // namespace VelmorPexton::Testing
