/*
 * Keeps a run header in memory and copies it as a whole to and from a shared map. Open must
 * succeed before Save or Refresh can work; without a view both answer false, and only Save records
 * an error. Changes made through Record() reach the map at the next Save, and a Refresh before
 * that overwrites them.
 */
#include "writer/devices/SharedRunHeader.h"

#include "container/io/MemoryMappedRawFileManager.h"
#include "container/shared/FieldNames.h"
#include "container/shared/SharedMemHelper.h"
#include "writer/records/RunHeaderExtension.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

using FileIoStructs::RunHeaderStruct;

void CloseSharedView(SharedRunHeader::Accessor& view) noexcept {
  if (!view) return;
  try {
    // The id is taken before Dispose because the manager needs it afterwards to close the stream.
    const std::string streamId = view->StreamId();
    view->Dispose();
    Readers::MemoryMappedRawFileManager::Instance()->Close(streamId);
  } catch (...) {
  }
  // Reached after a swallowed exception too, so the pointer ends up empty and a second close does
  // nothing.
  view.reset();
}

SharedRunHeader::~SharedRunHeader() { Close(); }

bool SharedRunHeader::Open(const Platform::Guid& id, const std::string& dataFileMapName, bool create,
                           DeviceErrors& errors) {
  Close();
  const std::string name = dataFileMapName + std::string(FileIoStructs::FieldNames::MapNameRunHeaderPostfix);
  view_ = SharedMemHelper::CreateSharedBufferAccessor(id, name, static_cast<std::int64_t>(RunHeaderStruct::kSize),
                                                      create, errors);
  return view_ != nullptr;
}

std::vector<std::uint8_t> SharedRunHeader::Bytes() const {
  std::vector<std::uint8_t> bytes(RunHeaderStruct::kSize, 0);
  record_.Encode(bytes.data());
  return bytes;
}

bool SharedRunHeader::Save(DeviceErrors& errors) {
  if (!view_) {
    errors.UpdateError(std::string("The shared run header is not mapped."), -1);
    return false;
  }
  return RunHeaderExtension::SaveRunHeader(Bytes(), *view_, errors);
}

bool SharedRunHeader::Refresh() {
  if (!view_) return false;
  try {
    const std::vector<std::uint8_t> bytes = view_->ReadBytes(0, static_cast<std::int32_t>(RunHeaderStruct::kSize));
    // A short read leaves the record in memory as it was; decoding it would run past the end of
    // the bytes.
    if (bytes.size() != RunHeaderStruct::kSize) return false;
    record_ = RunHeaderStruct::Decode(bytes.data());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void SharedRunHeader::Close() noexcept { CloseSharedView(view_); }

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
