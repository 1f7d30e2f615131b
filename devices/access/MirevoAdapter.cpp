/*
 * Maps the public factory functions to the objects that do the work: single readers come from
 * RawFileAccess::Create, thread managers are built here directly, and the header and decoder need
 * no reader. The flag passed on is false for the memory-mapped forms, which get no view manager,
 * and true for the random-access ones, which take the caller's.
 */
#include "devices/access/MirevoAdapter.h"

#include "devices/access/MsScanDecoder.h"
#include "devices/access/threads/ThreadManager.h"
#include "devices/loading/FileHeaderLoader.h"
#include "devices/loading/RawFileAccess.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

std::shared_ptr<Data::Interfaces::IRawDataPlus> MirevoAdapter::FileFactory(const std::string& fileName) {
  return RawFileAccess::Create(fileName, false, nullptr);
}

std::shared_ptr<Data::Interfaces::IRawDataPlus> MirevoAdapter::DelegatedAccessFileFactory(
    const std::string& fileName, std::shared_ptr<IViewCollectionManager> manager) {
  return RawFileAccess::Create(fileName, true, std::move(manager));
}

std::shared_ptr<Data::Interfaces::IRawFileThreadManager> MirevoAdapter::ThreadedFileFactory(
    const std::string& fileName) {
  return std::make_shared<ThreadManager>(fileName, false, nullptr);
}

std::shared_ptr<Data::Interfaces::IRawFileThreadManager> MirevoAdapter::RandomAccessThreadedFileFactory(
    const std::string& fileName, std::shared_ptr<IViewCollectionManager> manager) {
  return std::make_shared<ThreadManager>(fileName, true, std::move(manager));
}

std::shared_ptr<Data::Interfaces::IRawFileThreadManager> MirevoAdapter::DelegatedRandomAccessThreadedFileFactory(
    const std::string& fileName, std::shared_ptr<IViewCollectionManager> manager) {
  // Forwarding keeps both names on one implementation, so a change to one holds for the other.
  return RandomAccessThreadedFileFactory(fileName, std::move(manager));
}

std::shared_ptr<Data::Interfaces::IFileHeader> MirevoAdapter::FileHeaderFactory(const std::string& fileName) {
  return std::make_shared<StructWrappers::FileHeader>(FileHeaderLoader::LoadFromFile(fileName));
}

std::shared_ptr<Data::Interfaces::IMsScanDecoder> MirevoAdapter::ScanDecoderFactory(
    const Data::SharedArray<std::uint8_t>& scanData, std::shared_ptr<const Data::Interfaces::IMsScanIndexAccess> index,
    std::int32_t fileRevision) {
  // The decoder copies the bytes out of scanData, so the caller may let go of the array
  // afterwards; the index is shared, not copied.
  return std::make_shared<MsScanDecoder>(scanData, 0, std::move(index), fileRevision);
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
