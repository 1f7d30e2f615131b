#pragma once
// The in-memory file header of every file of the family: identity, kind, revision, user
// stamps and the checksum, with the revision rules the loaders apply.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "container/support/DeviceErrors.h"
#include "container/file/FileHeaderStruct.h"
#include "container/io/IMemoryReader.h"
#include "container/support/IRawObjectBase.h"
#include "container/file/UserIdStamp.h"
#include "data/records/FileType.h"
#include "data/records/IFileHeader.h"
#include "platform/LocalDateTime.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class FileHeader : public Data::Interfaces::IFileHeader, public Facade::Interfaces::IRawObjectBase {
 public:
  static constexpr std::uint16_t HolvId = 0xA101;
  static constexpr const char* Signature = "Holvarde";
  static constexpr int CurrentRevision = 66;
  static constexpr const char* FileHeaderStreamName = "Varq Header";
  // The checksum covers at most this many bytes of a file (header included).
  static constexpr std::int64_t ChecksumCoverageEnd = 0xA00000;
  // The loaders verify checksums from this revision on.
  static constexpr int FirstChecksummedRevision = 50;
  // From this revision on the header's own bytes seed the sum; writers of earlier revisions
  // summed the data alone.
  static constexpr int FirstHeaderSeededRevision = 57;

  FileHeader();
  // A default header carrying the other header's values.
  explicit FileHeader(const Data::Interfaces::IFileHeader& other);

  static FileHeader FromHeader(const FileIoStructs::FileHeaderStruct& header);
  // A default header of the given kind, stamped with the effective user and the local time.
  static FileHeader CreateFileHeader(Data::Interfaces::FileType fileType, const std::string& description = {});

  std::int32_t Revision() const override { return header_.FileRev; }
  void SetRevision(int value) { header_.FileRev = static_cast<std::uint16_t>(value); }
  std::string FileDescription() const override { return header_.FileDescription; }
  void SetFileDescription(std::string value) { header_.FileDescription = std::move(value); }
  std::uint32_t CheckSum() const noexcept { return header_.CheckSum; }
  std::int32_t NumberOfTimesModified() const override { return header_.TimesEdited; }
  void SetNumberOfTimesModified(int value) { header_.TimesEdited = static_cast<std::uint16_t>(value); }
  std::int32_t NumberOfTimesCalibrated() const override { return header_.TimesCalibrated; }
  void SetNumberOfTimesCalibrated(int value) { header_.TimesCalibrated = static_cast<std::uint16_t>(value); }

  std::string WhoCreatedId() const override { return creator_.UserName(); }
  void SetWhoCreatedId(std::string value);
  std::string WhoCreatedLogon() const override { return creator_.WindowsLogin(); }
  void SetWhoCreatedLogon(std::string value);
  std::string WhoModifiedId() const override { return modifier_.UserName(); }
  void SetWhoModifiedId(std::string value);
  std::string WhoModifiedLogon() const override { return modifier_.WindowsLogin(); }
  void SetWhoModifiedLogon(std::string value);

  Data::Interfaces::FileType FileType() const override { return fileType_; }
  void SetFileType(Data::Interfaces::FileType value);

  Platform::LocalDateTime CreationDate() const override { return creator_.DateAndTime(); }
  void SetCreationDate(const Platform::LocalDateTime& value);
  Platform::LocalDateTime ModifiedDate() const override { return modifier_.DateAndTime(); }
  void SetModifiedDate(const Platform::LocalDateTime& value);
  // False when a stored stamp holds a file time that is no representable date; that date
  // then reads as 1601-01-01 00:00.
  bool AreStampDatesValid() const noexcept { return creator_.IsDateValid() && modifier_.IsDateValid(); }

  bool IsSignatureValid() const;
  bool IsValidRevision() const;
  bool IsNewerRevision() const { return Revision() > CurrentRevision; }
  void ResetChecksum() noexcept { header_.CheckSum = 0; }

  // A copy of the record.
  FileIoStructs::FileHeaderStruct GetFileHeaderStruct() const { return header_; }

  // Reads the record at `dataOffset` (one layout for every revision); returns 1356.
  std::int64_t Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                    std::int32_t fileRevision) override;

  // The serialised record as written by Save.
  std::vector<std::uint8_t> ToBytes() const;

  // Computes and stores the checksum of a file being written: the header has been written at
  // offset 0 and the data after it. Failures are recorded and give false.
  bool UpdateFileHeaderCheckSum(std::iostream& stream, DeviceErrors& errors);
  // The same, over the file as it will be once `replacement` is written at `offset`: a writer
  // can take the checksum before storing the bytes that mark the file finished.
  bool UpdateFileHeaderCheckSum(std::iostream& stream, DeviceErrors& errors, std::int64_t offset,
                                const std::vector<std::uint8_t>& replacement);

  // Whether the stored checksum holds for the file the reader covers. Files below revision
  // 50, or with a stored checksum of 0, count as valid without reading. Files of revisions 50
  // to 56 also pass with a sum over the data alone, the form their writers may have stored.
  bool ValidCrc(const Facade::Interfaces::IMemoryReader& viewer) const;
  // The checksum of the file a reader covers: the header seed continued over at most
  // 10 MiB after the header, read in parallel chunks.
  static std::uint32_t ComputeFileChecksum(const Facade::Interfaces::IMemoryReader& viewer);

 private:
  void Initialize();
  std::uint32_t GetCheckSumSeed() const;
  // The bytes the checksum covers after the header (at most up to ChecksumCoverageEnd).
  static std::vector<std::uint8_t> ReadChecksummedData(const Facade::Interfaces::IMemoryReader& viewer);
  static bool IsKnownFileType(std::uint16_t kind);

  UserIdStamp creator_;
  UserIdStamp modifier_;
  Data::Interfaces::FileType fileType_ = Data::Interfaces::FileType::RawFile;
  FileIoStructs::FileHeaderStruct header_;
};

// Writing helpers of the header.
class FileHeaderExtension {
 public:
  static constexpr std::size_t FileHeaderStructSize = FileIoStructs::FileHeaderStruct::kSize;
  // Writes the 1356-byte record at the writer's position; failures are recorded, give false.
  static bool Save(const FileHeader& header, std::ostream& writer, DeviceErrors& errors);
  static bool CheckIsWhoModifiedChanged(const FileHeader& header, const Data::Interfaces::IFileHeader& other);
  // The revision of a header a loader has read as a file of `fileKind` ("Raw", "Sequence"):
  // an unknown header is recorded in `errors` and thrown as Data::Exception, a revision above
  // the current one as Data::Business::NewerFileFormatException.
  static std::int32_t CheckForValidVersion(const FileHeader& header, const std::string& fileKind, DeviceErrors& errors);
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
