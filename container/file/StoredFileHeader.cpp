/*
 * Builds, reads, checks and writes the fixed-size record at the start of a file. The record in
 * header_ is what gets serialised, while the two user stamps and fileType_ are decoded copies that
 * the getters read, so the setters for those values write both sides and Initialize rebuilds the
 * copies after the record is replaced. When writing, the fields are set first, then the checksum
 * is taken over the stream, then the header is saved. When reading, Load fills the record, and
 * ValidCrc and CheckForValidVersion judge it.
 */
#include "container/file/StoredFileHeader.h"

#include <algorithm>
#include <istream>
#include <optional>
#include <ostream>

#include <fmt/format.h>
#include <tbb/parallel_for.h>

#include "container/file/Adler32.h"
#include "container/support/TypeConverters.h"
#include "base/Exceptions.h"
#include "data/core/BusinessExceptions.h"
#include "platform/UserAccount.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

using Kind = Data::Interfaces::FileType;
using FileIoStructs::FileHeaderStruct;

constexpr std::int64_t kChecksumChunk = 500000;

}  // namespace

// Initialize runs last because it derives the stamps and fileType_ from the record fields assigned
// above it.
FileHeader::FileHeader() {
  header_.HolvID = HolvId;
  header_.HolvSig = Signature;
  header_.FileType = static_cast<std::uint16_t>(Kind::RawFile);
  header_.FileRev = CurrentRevision;
  header_.TimesEdited = 1;
  Initialize();
}

// Delegating first supplies the id and signature, which the interface does not carry. The other
// header's checksum is not taken over either. The counters and the revision are narrowed to 16
// bits by their setters, so 65536 would be stored as 0.
FileHeader::FileHeader(const Data::Interfaces::IFileHeader& other) : FileHeader() {
  SetFileType(other.FileType());
  SetFileDescription(other.FileDescription());
  SetNumberOfTimesCalibrated(other.NumberOfTimesCalibrated());
  SetNumberOfTimesModified(other.NumberOfTimesModified());
  SetRevision(other.Revision());
  SetCreationDate(other.CreationDate());
  SetModifiedDate(other.ModifiedDate());
  SetWhoCreatedId(other.WhoCreatedId());
  SetWhoCreatedLogon(other.WhoCreatedLogon());
  SetWhoModifiedId(other.WhoModifiedId());
  SetWhoModifiedLogon(other.WhoModifiedLogon());
}

FileHeader FileHeader::FromHeader(const FileHeaderStruct& header) {
  FileHeader result;
  result.header_ = header;
  // The constructor decoded the default record, so the stamps and the kind must be derived again
  // from the one just assigned.
  result.Initialize();
  return result;
}

FileHeader FileHeader::CreateFileHeader(Kind fileType, const std::string& description) {
  FileHeader result;
  result.SetFileType(fileType);
  result.SetFileDescription(description);
  const std::string user = Platform::EffectiveUserName();
  // The clock is read once, so that the creation and modification dates of a new file are equal.
  const Platform::LocalDateTime now = Platform::LocalNow();
  result.SetWhoCreatedId(user);
  result.SetWhoCreatedLogon(user);
  result.SetWhoModifiedId(user);
  result.SetWhoModifiedLogon(user);
  result.SetCreationDate(now);
  result.SetModifiedDate(now);
  return result;
}

// Decides which stored codes keep their own kind after loading. A kind missing from this list
// reads back as NotSupported even if it was written through SetFileType, so a new enumerator has
// to be added here too.
bool FileHeader::IsKnownFileType(std::uint16_t kind) {
  switch (static_cast<Kind>(kind)) {
    case Kind::ExperimentMethod:
    case Kind::SampleList:
    case Kind::ProcessingMethod:
    case Kind::RawFile:
    case Kind::TuneMethod:
    case Kind::ResultsFile:
    case Kind::QuanFile:
    case Kind::CalibrationFile:
    case Kind::MethodFile:
    case Kind::ZkvFile:
    case Kind::LayoutFile:
    case Kind::MethodEditorLayout:
    case Kind::SampleListEditorLayout:
    case Kind::ProcessingMethodEditLayout:
    case Kind::QuarnelLayout:
    case Kind::TuneLayout:
    case Kind::ResultsLayout:
      return true;
    default:
      return false;
  }
}

// Must follow each assignment of the whole record, or the getters go on returning the previous
// names, dates and kind. An unlisted type code changes only fileType_. The record keeps the stored
// number, so ToBytes still writes it out.
void FileHeader::Initialize() {
  creator_ = UserIdStamp(header_.Created);
  modifier_ = UserIdStamp(header_.Changed);
  fileType_ = IsKnownFileType(header_.FileType) ? static_cast<Kind>(header_.FileType) : Kind::NotSupported;
}

void FileHeader::SetWhoCreatedId(std::string value) {
  // The record takes its copy before the stamp moves from value; in the other order the record
  // would receive a moved-from string. The three setters below follow the same order.
  header_.Created.UserName = value;
  creator_.SetUserName(std::move(value));
}
void FileHeader::SetWhoCreatedLogon(std::string value) {
  header_.Created.WindowsLogin = value;
  creator_.SetWindowsLogin(std::move(value));
}
void FileHeader::SetWhoModifiedId(std::string value) {
  header_.Changed.UserName = value;
  modifier_.SetUserName(std::move(value));
}
void FileHeader::SetWhoModifiedLogon(std::string value) {
  header_.Changed.WindowsLogin = value;
  modifier_.SetWindowsLogin(std::move(value));
}

void FileHeader::SetFileType(Kind value) {
  fileType_ = value;
  header_.FileType = static_cast<std::uint16_t>(value);
}

// The date is kept in two forms: as a file time in the record, which ToBytes writes, and as given
// in the stamp, which CreationDate returns.
void FileHeader::SetCreationDate(const Platform::LocalDateTime& value) {
  header_.Created.TimeStamp = static_cast<std::uint64_t>(TypeConverters::DateTimeToFileTime(value));
  creator_.SetDateAndTime(value);
}

void FileHeader::SetModifiedDate(const Platform::LocalDateTime& value) {
  header_.Changed.TimeStamp = static_cast<std::uint64_t>(TypeConverters::DateTimeToFileTime(value));
  modifier_.SetDateAndTime(value);
}

bool FileHeader::IsSignatureValid() const { return header_.HolvSig == Signature; }

// Rejects combinations of kind and revision that the loaders do not accept. For example, a kind
// with bit 0x1000 set fails at revision 11 and passes at 12, and a QuanFile fails from 26 to 33. A
// revision above the current one, such as 70, still passes here, because CheckForValidVersion
// reports that case separately.
bool FileHeader::IsValidRevision() const {
  const int rev = Revision();
  const auto kind = static_cast<std::int32_t>(fileType_);
  if (!IsSignatureValid() || rev == 0 || rev == 25) {
    return false;
  }
  if ((kind & 0x1000) != 0 && rev <= 11) {
    return false;
  }
  if (fileType_ == Kind::QuanFile && rev >= 26 && rev <= 33) {
    return false;
  }
  return true;
}

// The result is the size of the record, not the offset after it, so a caller reading on has to add
// it to dataOffset.
std::int64_t FileHeader::Load(const Facade::Interfaces::IMemoryReader& viewer, std::int64_t dataOffset,
                              int /*fileRevision*/) {
  header_ = viewer.ReadSimpleStructure<FileHeaderStruct>(dataOffset);
  Initialize();
  return static_cast<std::int64_t>(FileHeaderStruct::kSize);
}

std::vector<std::uint8_t> FileHeader::ToBytes() const {
  return FileIoStructs::EncodeRecord(header_);
}

// The seed comes from the record as it stands in memory, so from revision 57 on the other header
// fields need their final values before the checksum is taken.
std::uint32_t FileHeader::GetCheckSumSeed() const {
  // Writers of revisions before 57 summed the data alone; files of those revisions are
  // written the same way, and the loaders accept either form from them.
  if (Revision() < FirstHeaderSeededRevision) {
    return 0;
  }
  std::vector<std::uint8_t> bytes = ToBytes();
  Adler32 sum;
  sum.CalcFileHeader(bytes);
  return sum.Checksum();
}

bool FileHeader::UpdateFileHeaderCheckSum(std::iostream& stream, DeviceErrors& errors) {
  // With an empty replacement the overlay loop does nothing, so the sum covers the stream as it
  // is.
  return UpdateFileHeaderCheckSum(stream, errors, 0, {});
}

// Only header_.CheckSum is changed, and the header still has to be saved afterwards for the file
// to hold it. The assignment is the last step that can matter, so on failure the earlier checksum
// stays. The stream's read position is moved.
bool FileHeader::UpdateFileHeaderCheckSum(std::iostream& stream, DeviceErrors& errors, std::int64_t offset,
                                          const std::vector<std::uint8_t>& replacement) {
  try {
    stream.flush();
    stream.seekg(0, std::ios::end);
    const std::int64_t length = static_cast<std::int64_t>(stream.tellg());
    if (!stream || length < 0) {
      throw Data::IOException("Cannot determine the length of the stream.");
    }
    const std::uint32_t seed = GetCheckSumSeed();
    // Counts the covered bytes after the 1356-byte header. A stream of 2000 bytes gives 644, and
    // one longer than 10485760 bytes gives 10484404.
    const std::int64_t n = std::min<std::int64_t>(length, ChecksumCoverageEnd) -
                           static_cast<std::int64_t>(FileHeaderStruct::kSize);
    if (n < 0) {
      throw Data::ArgumentOutOfRangeException("count", "The stream is shorter than the file header.");
    }
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(n));
    stream.seekg(static_cast<std::streamoff>(FileHeaderStruct::kSize), std::ios::beg);
    std::size_t done = 0;
    // A read that comes up short sets the stream's fail state, so the next pass gets no bytes and
    // throws instead of looping forever.
    while (done < buffer.size()) {
      stream.read(reinterpret_cast<char*>(buffer.data() + done), static_cast<std::streamsize>(buffer.size() - done));
      const auto got = stream.gcount();
      if (got <= 0) {
        throw Data::EndOfStreamException("Unable to read beyond the end of the stream.");
      }
      done += static_cast<std::size_t>(got);
    }
    stream.clear();
    // Index 0 of the buffer is file byte 1356, so an offset of 1360 starts at index 4. With an
    // offset of 1354 the first two replacement bytes fall at -2 and -1 and are skipped, as are
    // bytes past the covered range.
    const std::int64_t first = offset - static_cast<std::int64_t>(FileHeaderStruct::kSize);
    for (std::size_t i = 0; i < replacement.size(); ++i) {
      const std::int64_t at = first + static_cast<std::int64_t>(i);
      if (at >= 0 && at < n) buffer[static_cast<std::size_t>(at)] = replacement[i];
    }
    header_.CheckSum = Adler32::CalcAdler32(seed, buffer);
    return true;
  } catch (const std::exception& e) {
    // Clears the fail state left by a short read, so the caller can go on using the stream.
    stream.clear();
    errors.UpdateError(e);
    return false;
  }
}

std::vector<std::uint8_t> FileHeader::ReadChecksummedData(const Facade::Interfaces::IMemoryReader& viewer) {
  const std::int64_t end = std::min<std::int64_t>(viewer.Length(), ChecksumCoverageEnd);
  const std::int64_t length = end - static_cast<std::int64_t>(FileHeaderStruct::kSize);
  if (length <= 0) {
    return {};
  }
  const auto start = static_cast<std::int64_t>(FileHeaderStruct::kSize);
  // The coverage limit keeps length below 10 MiB, so the narrowing to 32 bits loses nothing.
  if (length <= kChecksumChunk || viewer.PreferLargeReads()) {
    return viewer.ReadLargeData(start, static_cast<std::int32_t>(length));
  }
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length));
  // Rounds up so that a partial last chunk is read too: 1200000 bytes give 3 chunks, the last of
  // 200000.
  const std::int64_t chunks = (length + kChecksumChunk - 1) / kChecksumChunk;
  // Each task fills its own range of the buffer, so no lock is needed, but the reader must allow
  // concurrent ReadLargeData calls.
  tbb::parallel_for(std::int64_t{0}, chunks, [&](std::int64_t i) {
    const std::int64_t from = i * kChecksumChunk;
    const std::int64_t count = std::min(kChecksumChunk, length - from);
    const std::vector<std::uint8_t> part = viewer.ReadLargeData(start + from, static_cast<std::int32_t>(count));
    std::copy(part.begin(), part.end(), buffer.begin() + from);
  });
  return buffer;
}

namespace {
// Takes the seed from the bytes stored at offset 0 rather than from a re-encoded record, so it
// reflects the file itself.
std::uint32_t HeaderSeed(const Facade::Interfaces::IMemoryReader& viewer) {
  std::vector<std::uint8_t> header = viewer.ReadBytes(0, static_cast<std::int32_t>(FileHeaderStruct::kSize));
  Adler32 sum;
  sum.CalcFileHeader(header);
  return sum.Checksum();
}

// The checksummed bytes in place, when the reader holds them all in one piece; empty otherwise.
std::span<const std::uint8_t> ChecksummedBytesInPlace(const Facade::Interfaces::IMemoryReader& viewer) {
  const std::int64_t end = std::min<std::int64_t>(viewer.Length(), FileHeader::ChecksumCoverageEnd);
  const std::int64_t length = end - static_cast<std::int64_t>(FileHeaderStruct::kSize);
  // The caller cannot tell this from a reader without bytes in place. It then asks for a copy,
  // which is empty as well for such a file.
  if (length <= 0) return {};
  const std::uint8_t* at = viewer.DirectBytes(static_cast<std::int64_t>(FileHeaderStruct::kSize),
                                              static_cast<std::uint64_t>(length));
  return at == nullptr ? std::span<const std::uint8_t>{} : std::span(at, static_cast<std::size_t>(length));
}

// The sum of the checksummed bytes continued from `seed`: summed where they lie when the
// reader holds them in place, through a copy otherwise.
template <typename ReadCopy>
std::uint32_t SumChecksummedData(const Facade::Interfaces::IMemoryReader& viewer, std::uint32_t seed,
                                 ReadCopy readCopy) {
  const auto inPlace = ChecksummedBytesInPlace(viewer);
  // Both paths have to yield the same sum, since the result is compared with a checksum stored in
  // the file.
  if (!inPlace.empty()) return Adler32::CalcAdler32InParallel(seed, inPlace);
  return Adler32::CalcAdler32(seed, readCopy());
}
}  // namespace

// Uses the header seed whatever the revision, so for a file below 57 the result may differ from a
// stored sum that covers the data alone.
std::uint32_t FileHeader::ComputeFileChecksum(const Facade::Interfaces::IMemoryReader& viewer) {
  const std::uint32_t seed = HeaderSeed(viewer);
  return SumChecksummedData(viewer, seed, [&] { return ReadChecksummedData(viewer); });
}

bool FileHeader::ValidCrc(const Facade::Interfaces::IMemoryReader& viewer) const {
  if (Revision() < FirstChecksummedRevision || CheckSum() == 0) {
    return true;
  }
  // The seed needs the whole header, so a shorter file fails here before anything is read.
  if (viewer.Length() < static_cast<std::int64_t>(FileHeaderStruct::kSize)) {
    return false;
  }
  const std::uint32_t seed = HeaderSeed(viewer);
  // A reader that holds no bytes in place has them copied once for both sums.
  std::optional<std::vector<std::uint8_t>> copy;
  // Returning a reference lets the second sum reuse the copy made for the first.
  const auto readCopy = [&]() -> const std::vector<std::uint8_t>& {
    if (!copy) copy = ReadChecksummedData(viewer);
    return *copy;
  };
  if (SumChecksummedData(viewer, seed, readCopy) == CheckSum()) {
    return true;
  }
  // The second attempt, with seed 0, is reached only for revisions 50 to 56. From 57 on, a
  // mismatch with the header seed is final.
  return Revision() < FirstHeaderSeededRevision && SumChecksummedData(viewer, 0, readCopy) == CheckSum();
}

bool FileHeaderExtension::Save(const FileHeader& header, std::ostream& writer, DeviceErrors& errors) {
  try {
    const std::vector<std::uint8_t> bytes = header.ToBytes();
    writer.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    writer.flush();
    // Stream errors only set state bits by default, so they are tested after the flush, when a
    // failure of buffered output shows, and turned into an exception for the handler below.
    if (!writer) {
      throw Data::IOException("Cannot write the file header.");
    }
    return true;
  } catch (const std::exception& e) {
    errors.UpdateError(e);
    return false;
  }
}

// Compares the two names only; a different modification date alone does not count as a change.
bool FileHeaderExtension::CheckIsWhoModifiedChanged(const FileHeader& header,
                                                    const Data::Interfaces::IFileHeader& other) {
  return header.WhoModifiedId() != other.WhoModifiedId() || header.WhoModifiedLogon() != other.WhoModifiedLogon();
}

std::int32_t FileHeaderExtension::CheckForValidVersion(const FileHeader& header, const std::string& fileKind,
                                                       DeviceErrors& errors) {
  const std::int32_t revision = header.Revision();
  // Validity is tested before age, so a foreign file whose revision field happens to read 70 is
  // reported as unrecognised, not as newer. With a valid header, 66 is returned and 67 throws.
  if (!header.IsValidRevision()) {
    errors.AppendError(fmt::format(
        "The file is not a recognized format! The file is either not a Velmor Pexton {0} file or the version is {1}.",
        fileKind, revision));
    throw Data::Exception(errors.ErrorMessage());
  }
  if (revision <= FileHeader::CurrentRevision) return revision;
  errors.AppendError(fmt::format(
      "The file the version {0} is newer than this application can decode. An upgarded application may be needed",
      revision));
  throw Data::Business::NewerFileFormatException(errors.ErrorMessage());
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
