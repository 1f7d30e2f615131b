#pragma once
// How both scan-index tables reach their bytes: a view over exactly the table's bytes, taken
// from the device's reader where that is cheap and from the view manager otherwise.
#include <cstdint>
#include <memory>
#include <string>

#include "container/io/IMemoryReader.h"
#include "container/io/IViewCollectionManager.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan {

class IndexTableView {
 public:
  // The byte size of `count` records of `recordSize` bytes, checked: a negative count, or a
  // table that would not fit in the bytes the reader holds from `offset`, is an error that
  // names the table (`what`).
  static std::int64_t CheckedTableSize(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset,
                                       std::int32_t count, std::int32_t recordSize, const char* what);

  // The view: a sub-view of an in-memory reader always, of another reader when the table is at
  // most `subViewLimit` bytes and the reader offers sub-views, else a viewer from `manager`.
  void Open(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset, std::int64_t size,
            std::int64_t subViewLimit, Readers::IViewCollectionManager* manager, const char* what);

  const std::shared_ptr<const Facade::Interfaces::IMemoryReader>& Viewer() const { return viewer_; }
  // Releases the view once, asking the manager to close its stream without forcing.
  void Release(Readers::IViewCollectionManager* manager);

 private:
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> accessor_;
  std::shared_ptr<const Facade::Interfaces::IMemoryReader> viewer_;
  std::string mappedStreamId_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers::Scan
