#pragma once
// A device's run header of a file in acquisition: the record kept in memory and mirrored
// whole to its shared map, which the device writer creates and the stitcher opens.
#include <cstdint>
#include <memory>
#include <string>

#include "container/file/RunHeaderStruct.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/support/DeviceErrors.h"
#include "platform/Guid.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class SharedRunHeader {
 public:
  using Accessor = std::shared_ptr<Facade::Interfaces::IReadWriteAccessor>;

  SharedRunHeader() = default;
  ~SharedRunHeader();
  SharedRunHeader(const SharedRunHeader&) = delete;
  SharedRunHeader& operator=(const SharedRunHeader&) = delete;

  // Opens (with `create`: creates when missing) the map `DataFileMapName` + "QRDL_RUNHEADER";
  // false with the reason in `errors`.
  bool Open(const Platform::Guid& id, const std::string& dataFileMapName, bool create, DeviceErrors& errors);
  // The whole record to the map.
  bool Save(DeviceErrors& errors);
  // The record read back from the map; false without a view.
  bool Refresh();
  // The record's bytes in the current layout.
  std::vector<std::uint8_t> Bytes() const;
  void Close() noexcept;

  FileIoStructs::RunHeaderStruct& Record() noexcept { return record_; }
  const FileIoStructs::RunHeaderStruct& Record() const noexcept { return record_; }
  Facade::Interfaces::IReadWriteAccessor* View() const noexcept { return view_.get(); }

 private:
  FileIoStructs::RunHeaderStruct record_;
  Accessor view_;
};

// Gives a shared view back to the mapping manager; nothing happens for none.
void CloseSharedView(SharedRunHeader::Accessor& view) noexcept;

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
