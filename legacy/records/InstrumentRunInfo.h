/*
 * Holds the timing values, column and solvents in nested value objects under InstrumentRunInfo.
 * The fixed numbers live in structs whose kSize is the number of bytes read from the file, while
 * texts are kept beside them in the classes because their length varies. Accessors return
 * references into the object, and a further Load overwrites what they refer to.
 */
#pragma once
// The run information of an older single-file instrument file: inlet and collection times,
// the column and the four solvents.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "container/io/IMemoryReader.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// Three doubles at offsets 0, 8 and 16, hence 24 bytes.
struct InstrumentRunInfoStruct {
  static constexpr std::size_t kSize = 24;
  double InletTime = 0.0;
  double MSCollectTime = 0.0;
  double SampleRate = 0.0;
};

// Covers the two dimensions only; the description that follows them in the file is not counted in
// the 16.
struct InstMethodColumnInfoStruct {
  static constexpr std::size_t kSize = 16;
  double ColumnLength = 0.0;
  double ColumnDiameter = 0.0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs

namespace VelmorPexton::Corvane::Mirevo::DataModel {

// The column's dimensions and its description.
class InstMethodColumnInfo {
 public:
  // The revision does not affect the layout here; it is accepted so that the signature matches the
  // other records.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::InstMethodColumnInfoStruct& InstMethodColumnInfoStructInfo() const noexcept { return info_; }
  const std::string& Description() const noexcept { return description_; }

 private:
  FileIoStructs::InstMethodColumnInfoStruct info_;
  std::string description_;
};

// The four solvent texts, A to D.
class InstMethodSolvent {
 public:
  // Also the number of texts read: no count is stored, so changing it would shift whatever
  // follows.
  static constexpr std::size_t SolventCount = 4;
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const std::array<std::string, SolventCount>& Solvents() const noexcept { return solvents_; }

 private:
  std::array<std::string, SolventCount> solvents_;
};

// Its total length is 24 bytes plus what the column and solvent records report.
class InstrumentRunInfo {
 public:
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& reader, std::int64_t position, std::int32_t fileRevision);
  const FileIoStructs::InstrumentRunInfoStruct& InstrumentRunInfoStructInfo() const noexcept { return info_; }
  const InstMethodColumnInfo& ColumnInfo() const noexcept { return column_; }
  const InstMethodSolvent& SolventInfo() const noexcept { return solvent_; }

 private:
  FileIoStructs::InstrumentRunInfoStruct info_;
  InstMethodColumnInfo column_;
  InstMethodSolvent solvent_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
