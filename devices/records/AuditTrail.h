#pragma once
// The audit trail of a raw file: who changed what, when, with a comment. Current files keep it
// right after the data of their last device; older single-file files inside their instrument
// file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "container/file/FileHeaderStruct.h"
#include "container/file/UserIdStamp.h"
#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// One change of the file.
class AuditData {
 public:
  // The fixed part by file revision: 112 bytes below 25 (a 32-bit change word), none from 25
  // to 65, 120 bytes from 66 (a 64-bit change word); the comment follows it.
  static std::int64_t FixedSize(std::int32_t fileRevision) noexcept;

  AuditData() = default;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision);

  const std::string& Comment() const noexcept { return comment_; }
  std::int64_t WhatChanged() const noexcept { return whatChanged_; }
  // The stamp of the change, its file time read as a date.
  const StructWrappers::UserIdStamp& TimeChanged() const noexcept { return timeChanged_; }
  const FileIoStructs::UserIdStampStruct& Time() const noexcept { return time_; }

 private:
  FileIoStructs::UserIdStampStruct time_;
  std::int64_t whatChanged_ = 0;
  StructWrappers::UserIdStamp timeChanged_;
  std::string comment_;
};

class AuditTrail {
 public:
  static constexpr const char* AuditTrailStreamName = "AuditData";

  // An empty trail.
  AuditTrail() = default;
  // A counted array of entries; the count is checked against the bytes that remain.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t offset, std::int32_t fileRevision);
  const std::vector<std::shared_ptr<AuditData>>& AuditDataInfo() const noexcept { return entries_; }

 private:
  std::vector<std::shared_ptr<AuditData>> entries_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
