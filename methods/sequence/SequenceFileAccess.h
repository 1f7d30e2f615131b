#pragma once
// An opened sequence file as the data layer sees it, and the entry point that opens one.
#include <memory>
#include <string>
#include <vector>

#include "data/files/ISequenceFileAccess.h"
#include "methods/sequence/SequenceFileLoader.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class SequenceFileAccess : public Data::Interfaces::ISequenceFileAccess {
 public:
  static constexpr const char* Extension = ".sld";

  // Opens the file of that name, with ".sld" appended unless it already ends so in any
  // letter case.
  explicit SequenceFileAccess(const std::string& fileName);

  // The name with the sequence-file extension as the rule above gives it.
  static std::string SequenceFileName(const std::string& fileName);

  std::shared_ptr<Data::Interfaces::IFileHeader> FileHeader() const override;
  bool IsError() const override { return loader_->HasError(); }
  std::shared_ptr<Data::Interfaces::IFileError> FileError() const override { return loader_; }
  bool IsOpen() const override { return loader_->IsOpen(); }
  std::shared_ptr<Data::Interfaces::ISequenceInfo> Info() const override { return loader_->SequenceInfo(); }
  std::vector<std::shared_ptr<Data::Business::SampleInformation>> Samples() const override {
    return loader_->Samples();
  }
  const std::shared_ptr<SequenceFileLoader>& Loader() const noexcept { return loader_; }

 private:
  std::shared_ptr<SequenceFileLoader> loader_;
};

class SequenceFileReader {
 public:
  SequenceFileReader() = delete;
  static std::shared_ptr<Data::Interfaces::ISequenceFileAccess> OpenSequence(const std::string& fileName);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
