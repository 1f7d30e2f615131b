#pragma once
// What the raw-file writer holds per controller: the follower of one device's shared run
// header and control blocks, which copies the device's streams into the raw file at the end.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "container/file/RunHeaderStruct.h"
#include "container/support/DeviceErrors.h"

namespace VelmorPexton::Corvane::Mirevo::Writers {

class IRawFileDeviceWriter {
 public:
  virtual ~IRawFileDeviceWriter() = default;
  // Copies the device's sections from the end of `writer`; `runHeaderOffset` gets where its
  // run header landed.
  virtual bool Save(std::ostream& writer, DeviceErrors& errors, std::int64_t dataOffset,
                    std::int64_t& runHeaderOffset) = 0;
  // Re-reads the shared run header and control blocks; false when one is not mapped.
  virtual bool Refresh() = 0;
  // The streams a reader parses as records (instrument identity, the headers) that the device
  // never wrote, by their section names; empty for a device that was prepared for its run.
  virtual std::vector<std::string> MissingRecords() const = 0;
  virtual const FileIoStructs::RunHeaderStruct& RunHeader() const = 0;
  virtual void Dispose() = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Writers
