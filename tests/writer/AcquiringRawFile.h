#pragma once
// A raw file being acquired, in a fresh scratch folder, with its preamble saved so that device
// writers can attach; the folder goes with everything in it.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TempFile.h"
#include "writer/file/RawFileWriter.h"

namespace VelmorPexton::Testing {

struct AcquiringRawFile {
  std::string folder = TempFile::MissingPath("");
  std::unique_ptr<Corvane::Mirevo::Writers::IRawFileWriter> writer;
  AcquiringRawFile() {
    std::filesystem::create_directories(folder);
    writer = Corvane::Mirevo::Writers::RawFileWriterAdapter::GetRawFileWriter(folder + "/run.raw", false, true);
    EXPECT_TRUE(writer->SaveRawFile(true)) << writer->ErrorMessage();
  }
  ~AcquiringRawFile() {
    writer->Dispose();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  AcquiringRawFile(const AcquiringRawFile&) = delete;
  AcquiringRawFile& operator=(const AcquiringRawFile&) = delete;
};

}  // namespace VelmorPexton::Testing
