#pragma once
// The sequence-wide settings of a sequence file: column widths and positions, the bracket
// type, the tray configuration and the labels of the user columns. Older revisions store a
// shorter information record, which is widened to the current one when read.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "container/io/IMemoryReader.h"
#include "container/support/DeviceErrors.h"
#include "container/support/IRawObjectBase.h"
#include "data/files/ISequenceInfo.h"

namespace VelmorPexton::Corvane::Mirevo::FileIoStructs {

// The current information record, 100 bytes (older layouts are its prefixes: 96 bytes from
// revision 25, and 52 bytes with 20 columns below).
struct SequenceInfo {
  static constexpr std::size_t kSize = 100;
  static constexpr std::size_t kSizeRevision25 = 96;
  static constexpr std::size_t kSizeVarq = 52;
  static constexpr std::size_t MaxColumnWidthsVarq = 20;
  static constexpr std::size_t MaxColumnWidthsZand = 21;

  std::int32_t NumRows = 0;
  std::int32_t BracketType = 0;
  std::int32_t ColConfig = 0;
  std::array<std::int16_t, MaxColumnWidthsZand> ColumnWidth{};
  std::array<std::int16_t, MaxColumnWidthsZand> TypeToColumnPosition{};
  std::int32_t ProcessingMode = 0;

  static SequenceInfo Decode(const std::uint8_t* bytes);
  void Encode(std::uint8_t* out) const;

  friend bool operator==(const SequenceInfo&, const SequenceInfo&) = default;
};

}  // namespace VelmorPexton::Corvane::Mirevo::FileIoStructs

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class SequenceFileInfoStruct : public Data::Interfaces::ISequenceInfo, public Facade::Interfaces::IRawObjectBase {
 public:
  static constexpr std::size_t MaxColumnWidthsVarq = FileIoStructs::SequenceInfo::MaxColumnWidthsVarq;
  static constexpr std::size_t MaxColumnWidthsZand = FileIoStructs::SequenceInfo::MaxColumnWidthsZand;
  static constexpr std::size_t MaxUserLabels = 5;
  static constexpr std::size_t NumExtraUserCols = 15;
  // The column whose width is hidden unless the sequence has no brackets.
  static constexpr std::size_t BracketColumn = 6;

  SequenceFileInfoStruct() = default;

  // The settings of a new sequence: open brackets, every column 80 wide with the bracket
  // column hidden, each column type at its own position, no labels.
  void Initialization();

  std::vector<std::int16_t> ColumnWidth() const override;
  std::vector<std::int16_t> TypeToColumnPosition() const override;
  Data::Business::BracketType Bracket() const override {
    return static_cast<Data::Business::BracketType>(info_.BracketType);
  }
  void SetBracket(Data::Business::BracketType value) { info_.BracketType = static_cast<std::int32_t>(value); }
  std::vector<std::string> UserPrivateLabel() const override {
    return {userPrivateLabel_.begin(), userPrivateLabel_.end()};
  }
  std::string TrayConfiguration() const override { return trayConfiguration_; }
  void SetTrayConfiguration(std::string value) { trayConfiguration_ = std::move(value); }
  std::vector<std::string> UserLabel() const override { return {userLabel_.begin(), userLabel_.end()}; }

  std::array<std::string, MaxUserLabels>& UserLabels() noexcept { return userLabel_; }
  const std::array<std::string, MaxUserLabels>& UserLabels() const noexcept { return userLabel_; }
  std::array<std::string, NumExtraUserCols>& UserPrivateLabels() noexcept { return userPrivateLabel_; }
  const std::array<std::string, NumExtraUserCols>& UserPrivateLabels() const noexcept { return userPrivateLabel_; }

  std::int32_t NumRows() const noexcept { return info_.NumRows; }
  void SetNumRows(std::int32_t value) noexcept { info_.NumRows = value; }
  const FileIoStructs::SequenceInfo& Info() const noexcept { return info_; }
  FileIoStructs::SequenceInfo& Info() noexcept { return info_; }

  // The current 100-byte record.
  std::vector<std::uint8_t> GetSequenceInfo() const;

  // Reads the record for `fileRevision` with its labels; returns the bytes consumed.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision) override;

 private:
  FileIoStructs::SequenceInfo info_;
  std::array<std::string, NumExtraUserCols> userPrivateLabel_;
  std::string trayConfiguration_;
  std::array<std::string, MaxUserLabels> userLabel_;
};

// Writes the information in the current layout; failures are recorded and give false.
class SequenceFileInfoExtension {
 public:
  static bool Save(const SequenceFileInfoStruct& info, std::ostream& writer, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
