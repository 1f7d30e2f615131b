#pragma once
// The library's public factory functions.
#include <cstdint>
#include <memory>
#include <string>

#include "container/io/IViewCollectionManager.h"
#include "data/core/SharedArray.h"
#include "data/reader/IRawDataPlus.h"
#include "data/reader/IRawFileThreadManager.h"
#include "data/records/IFileHeader.h"
#include "data/spectra/IMsScanDecoder.h"
#include "data/spectra/IMsScanIndexAccess.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

class MirevoAdapter {
 public:
  MirevoAdapter() = delete;

  // A memory-mapped reader of the file, no device selected; problems of the file itself are
  // the reader's file error.
  static std::shared_ptr<Data::Interfaces::IRawDataPlus> FileFactory(const std::string& fileName);
  // A random-access reader whose views the manager provides.
  static std::shared_ptr<Data::Interfaces::IRawDataPlus> DelegatedAccessFileFactory(
      const std::string& fileName, std::shared_ptr<IViewCollectionManager> manager);
  // A thread manager over a memory-mapped file, no view manager.
  static std::shared_ptr<Data::Interfaces::IRawFileThreadManager> ThreadedFileFactory(const std::string& fileName);
  // A thread manager over a random-access file whose views the manager provides; the two are
  // the same.
  static std::shared_ptr<Data::Interfaces::IRawFileThreadManager> RandomAccessThreadedFileFactory(
      const std::string& fileName, std::shared_ptr<IViewCollectionManager> manager);
  static std::shared_ptr<Data::Interfaces::IRawFileThreadManager> DelegatedRandomAccessThreadedFileFactory(
      const std::string& fileName, std::shared_ptr<IViewCollectionManager> manager);
  // Only the file's common header, with no version or checksum check.
  static std::shared_ptr<Data::Interfaces::IFileHeader> FileHeaderFactory(const std::string& fileName);

  // A decoder of the scan whose packet bytes are `scanData` (the packet at offset 0), with
  // its index record and the revision of the file it came from (an encoded scan's parts:
  // RawFileAccessBase::ReadEncodedScan).
  static std::shared_ptr<Data::Interfaces::IMsScanDecoder> ScanDecoderFactory(
      const Data::SharedArray<std::uint8_t>& scanData,
      std::shared_ptr<const Data::Interfaces::IMsScanIndexAccess> index, std::int32_t fileRevision);
};

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
