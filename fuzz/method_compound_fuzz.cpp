// An instrument-method compound file opened from memory as the embedded-method reader does:
// its devices, its header and checksum, every device's text and streams, and the walks of the
// whole tree.
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "methods/instrument/DeviceStorage.h"

using namespace VelmorPexton::Corvane::Mirevo;
using VelmorPexton::Fuzzing::Guarded;

// libgsf itself leaks the directory entries of a file it rejects, inside
// gsf_infile_msole_new, before any object reaches us. That leak is suppressed by name; the
// full unwind is what lets the name match, since libgsf has no frame pointers.
extern "C" const char* __lsan_default_suppressions() { return "leak:gsf_infile_msole_new\n"; }
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> bytes(data, data + size);
  const auto storage = StructWrappers::DeviceStorage::FromBytes(bytes);
  if (storage->Storage() == nullptr) return 0;
  std::vector<DataModel::StorageDescription> devices;
  storage->EnumSubStgsNoRecursion(devices);
  storage->ReadFileHeader();
  for (const auto& device : devices) {
    Guarded([&] { storage->OpenDeviceComponent(device.StorageName()); });
  }
  for (const int type : {StructWrappers::DeviceStorage::StorageType, StructWrappers::DeviceStorage::StreamType}) {
    Guarded([&] { StructWrappers::DeviceStorage::GetStorageNames(*storage->Storage(), type); });
  }
  return 0;
}
