#pragma once
// Processing-method records embed scan-event and filter records, whose readers live in the
// scans layer: it stands beside this one, not beneath it, so this layer cannot reach it. The
// devices layer, which sees both, fills this slot through RegisterLibrary
// (capi/RegisterLibrary.h); until then, a record that embeds one fails to load.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "container/io/IMemoryReader.h"
#include "data/events/IScanFilter.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// A chromatogram filter read from a stored scan event.
class IStoredScanFilter {
 public:
  virtual ~IStoredScanFilter() = default;
  virtual std::shared_ptr<Data::Interfaces::IScanFilter> Filter() const = 0;
  // The filter's text with masses at the filter's own precision, or at `massPrecision` decimals.
  virtual std::string Text() const = 0;
  virtual std::string Text(std::int32_t massPrecision) const = 0;
};

struct StoredFilterReaders {
  // Reads a scan-event record at `position` for the revision; answers the bytes consumed.
  std::function<std::int64_t(const Facade::Interfaces::IMemoryReader&, std::int64_t, std::int32_t,
                             std::shared_ptr<IStoredScanFilter>&)>
      ReadScanEvent;
  // Steps over a filter record at `position`; answers the bytes consumed.
  std::function<std::int64_t(const Facade::Interfaces::IMemoryReader&, std::int64_t, std::int32_t)> SkipFilter;

  static void Register(StoredFilterReaders readers);
  static const StoredFilterReaders& Registered();
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs
