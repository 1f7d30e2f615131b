#pragma once
// The trailer scan-event stream an MS device stores right after its scan index: a leading
// word, then one stored event per trailer position (a scan index record's TrailerOffset names
// a position). Both whole-file builders write it through here, so that they agree on a stream
// the reader finds only by following on from the index.
#include <vector>

#include "tests/support/ByteBuilder.h"
#include "tests/support/RawFileFixtures.h"
#include "tests/support/StoredScanEventBuilder.h"

namespace VelmorPexton::Testing {

// Appends the stream to `out` and counts its events in `header`. No events writes nothing:
// the reader reads the stream only when the run header counts events.
void AppendTrailerScanEvents(ByteBuilder& out, const std::vector<StoredScanEventBuilder>& events,
                             RunHeaderFixture& header);

}  // namespace VelmorPexton::Testing
