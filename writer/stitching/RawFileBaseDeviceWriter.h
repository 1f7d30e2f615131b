#pragma once
// The stitchers: one per controller of a file in acquisition. Each maps its device's shared
// run header and opens the device's control blocks (counting itself in them, so that the
// temporary files live until both sides have let go), and at the full save copies the device's
// temporary streams into the raw file in the stored order.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "container/file/RawFileInfoStruct.h"
#include "container/io/TempFileHelper.h"
#include "platform/Guid.h"
#include "writer/devices/SharedRunHeader.h"
#include "writer/stitching/IRawFileDeviceWriter.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class BufferInfo;

class RawFileBaseDeviceWriter : public IRawFileDeviceWriter {
 public:
  RawFileBaseDeviceWriter(const Platform::Guid& id, const FileIoStructs::VirtualControllerInfoStruct& controller,
                          const std::string& rawFileName, std::int32_t fileRevision, DeviceErrors& errors);
  ~RawFileBaseDeviceWriter() override;

  bool Refresh() override;
  const FileIoStructs::RunHeaderStruct& RunHeader() const override { return runHeader_.Record(); }
  std::vector<std::string> MissingRecords() const override;
  void Dispose() override;

  // Copies `path` to the end of `writer`: whole for a limit of -1, else min(limit, length)
  // bytes. A missing file throws a file-not-found error naming the section.
  static bool WriteTempFileData(const std::string& name, std::ostream& writer, DeviceErrors& errors,
                                const std::string& path, std::int64_t limit);
  // The record count times the block size of `block`, in 64 bits.
  static std::int64_t Limit(const BufferInfo* block, std::int64_t count);

 protected:
  std::shared_ptr<BufferInfo> Open(const char* name, std::int32_t blockSize, DeviceErrors& errors);
  // The run-header placeholder and the four base sections; positions noted in the record.
  bool SaveCommon(std::ostream& writer, DeviceErrors& errors, std::int64_t packetPos);
  bool RewriteRunHeader(std::ostream& writer, DeviceErrors& errors);
  static std::int64_t Position(std::ostream& writer);
  std::vector<std::shared_ptr<BufferInfo>*> BaseBlocks();
  // Each block loses this stitcher's count; its file goes once the raw file holds it.
  void ReleaseBlocks(std::span<const std::pair<std::shared_ptr<BufferInfo>*, std::string>> blocks);

  Platform::Guid id_;
  SharedRunHeader runHeader_;
  std::string DataFileMapName;
  std::shared_ptr<BufferInfo> instrumentIdBufferInfo_, statusLogHeaderBufferInfo_, statusLogBufferInfo_,
      errorLogBufferInfo_;
  // Holds on the device's temporary streams, so that they outlive the device writer until this
  // stitcher has copied them (or let go of them); the paths come from the shared run header.
  void HoldStreams(std::initializer_list<const std::string*> paths);

  bool disposed_ = false;
  bool saved_ = false;  // the temporary files are deleted only once the raw file holds them
  std::vector<TempFileHold> holds_;
};

class RawFileMsDeviceWriter : public RawFileBaseDeviceWriter {
 public:
  RawFileMsDeviceWriter(const Platform::Guid& id, const FileIoStructs::VirtualControllerInfoStruct& controller,
                        const std::string& rawFileName, std::int32_t fileRevision, DeviceErrors& errors);
  ~RawFileMsDeviceWriter() override { Dispose(); }
  bool Save(std::ostream& writer, DeviceErrors& errors, std::int64_t dataOffset,
            std::int64_t& runHeaderOffset) override;
  bool Refresh() override;
  std::vector<std::string> MissingRecords() const override;
  void Dispose() override;

 private:
  std::shared_ptr<BufferInfo> scanEventBufferInfo_, trailerHeaderBufferInfo_, tuneDataHeaderBufferInfo_,
      tuneDataBufferInfo_, peakDataBufferInfo_, scanHeaderBufferInfo_, trailerScanEventBufferInfo_,
      trailerExtraBufferInfo_;
};

class RawFileUvDeviceWriter : public RawFileBaseDeviceWriter {
 public:
  RawFileUvDeviceWriter(const Platform::Guid& id, const FileIoStructs::VirtualControllerInfoStruct& controller,
                        const std::string& rawFileName, std::int32_t fileRevision, DeviceErrors& errors);
  ~RawFileUvDeviceWriter() override { Dispose(); }
  bool Save(std::ostream& writer, DeviceErrors& errors, std::int64_t dataOffset,
            std::int64_t& runHeaderOffset) override;
  bool Refresh() override;
  void Dispose() override;

 private:
  std::shared_ptr<BufferInfo> peakDataBufferInfo_, scanHeaderBufferInfo_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
