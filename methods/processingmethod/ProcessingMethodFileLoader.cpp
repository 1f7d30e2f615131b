/*
 * Reads a whole processing method file, section by section, and presents the result through the
 * file access interface. The loader takes a named mutex, copies the file into memory and walks it
 * with a single running position, since a section can be found only by reading all those before
 * it. The header's revision decides which sections exist. A data error in any section is recorded
 * with its context and leaves the loader not open, rather than reaching the caller as an
 * exception. The access object owns the loader and hands out views of its lists.
 */
#include "methods/processingmethod/ProcessingMethodFileLoader.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "container/support/Utilities.h"
#include "methods/processingmethod/RecordReading.h"
#include "methods/processingmethod/RecordViews.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

using namespace FileIoStructs::ProcessingRecords;
using Facade::Interfaces::IMemoryReader;

namespace {

constexpr const char* kFileKind = "Processing Method";

// Runs one section's reader; a failure names the section.
template <typename F>
std::int64_t Section(const char* name, F&& read) {
  // Wrapping at this level lets messages nest, as in "section 'components' failed: component 3 of
  // 5: ...".
  try {
    return read();
  } catch (const Data::Exception& failure) {
    throw Data::FormatException(std::string("section '") + name + "' failed: " + failure.what());
  }
}

}  // namespace

ProcessingMethodFileLoader::ProcessingMethodFileLoader(const std::string& fileName) : fileName_(fileName) {
  // Held from before the file is opened until parsing ends. errors_ is passed along, and without
  // the mutex the constructor returns with nothing read.
  Utilities::Mutex mutex = Utilities::CreateNamedMutexAndWait(fileName, true, &errors_);
  if (!mutex) return;
  std::vector<std::uint8_t> bytes;
  {
    std::ifstream file(fileName, std::ios::binary);
    if (file) bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    // A file that cannot be opened has its fail bit set but not end of file, which is the case
    // caught here. The mutex must be released on this early way out too.
    if (!file && !file.eof()) {
      errors_.AppendError("The file could not be opened. " + fileName);
      Utilities::ReleaseMutex(mutex);
      return;
    }
  }
  const Readers::MemoryArrayReader reader(std::move(bytes));
  Read(reader);
  Utilities::ReleaseMutex(mutex);
}

// Parses data the caller already has, so no file is opened and no mutex taken. The name is not
// given the extension and serves to identify the method in error messages.
ProcessingMethodFileLoader::ProcessingMethodFileLoader(const std::string& fileName, const IMemoryReader& reader)
    : fileName_(fileName) {
  Read(reader);
}

void ProcessingMethodFileLoader::Read(const IMemoryReader& reader) {
  try {
    // The header starts at offset 0, so the length its Load returns is also the position of the
    // next section.
    std::int64_t position = Section("file header", [&] { return header_.Load(reader, 0, 0); });
    const std::int32_t revision = header_.Revision();
    // Both revision checks come before any other section, because each later layout is chosen by
    // the revision and a wrong one would misplace everything after it.
    if (!header_.IsValidRevision()) {
      throw Data::FormatException("The file is not a recognized format! The file is either not a Velmor Pexton " +
                                  std::string(kFileKind) + " file or the version is " + std::to_string(revision) + ".");
    }
    if (revision > FileHeader::CurrentRevision) {
      throw Data::FormatException("The file the version " + std::to_string(revision) +
                                  " is newer than this application can decode. An upgarded application may be needed");
    }
    // Load returns a length, hence += here. Sections that return a position are assigned with =
    // instead, or move position themselves and have their result ignored.
    position += Section("options", [&] { return options_->Load(reader, position, revision); });
    position += Section("standard report", [&] { return standardReport_.Load(reader, position, revision); });
    position += Section("peak detection", [&] { return peakDetection_->Load(reader, position, revision); });
    // Passes a plain pointer, so options_ must stay in place for as long as the peak detection
    // uses it.
    peakDetection_->SetOptions(options_.get());
    position = Section("real-time chromatogram", [&] { return ReadRtChro(reader, position, revision); });
    if (revision >= 25) {
      position += Section("spectrum enhancement", [&] { return specEnhancement_.Load(reader, position, revision); });
      position += Section("library search", [&] { return librarySearch_.Load(reader, position, revision); });
      position +=
          Section("library search constraints", [&] { return libraryConstraints_.Load(reader, position, revision); });
      // The lambda advances the captured position itself, so its result must not be added: ending
      // at 160 and then using += would give 320.
      Section("sample reports", [&] {
        // 28 is the least a report can take: 24 fixed bytes plus 4 for its text. Programs use 32 +
        // 4 + 4 = 40 and summary reports 8 + 4 = 12, so these must follow any change to the
        // records.
        const std::int32_t count = ReadCount(reader, position, 28, "sample reports");
        sampleReports_.assign(static_cast<std::size_t>(count), {});
        for (auto& report : sampleReports_) position += report.Load(reader, position, revision);
        return position;
      });
      Section("programs", [&] {
        const std::int32_t count = ReadCount(reader, position, 40, "programs");
        programs_.assign(static_cast<std::size_t>(count), {});
        for (auto& program : programs_) position += program.Load(reader, position, revision);
        return position;
      });
      Section("summary reports", [&] {
        const std::int32_t count = ReadCount(reader, position, 12, "summary reports");
        summaryReports_.assign(static_cast<std::size_t>(count), {});
        for (auto& report : summaryReports_) position += report.Load(reader, position, revision);
        return position;
      });
    }
    // Tests follow the order of the file, not of the revisions. A revision 20 file goes from the
    // chromatogram straight to this section and has no peak purity.
    if (revision >= 7) {
      position += Section("peak display options", [&] { return peakDisplayOptions_.Load(reader, position, revision); });
    }
    if (revision >= 38)
      position += Section("peak purity", [&] { return peakPurity_.Load(reader, position, revision); });
    position = Section("custom reports", [&] { return SkipLegacyCustomReports(reader, position, revision); });
    Section("components", [&] {
      const std::int32_t count = ReadCount(reader, position, 168, "components");
      for (std::int32_t i = 0; i < count; ++i) {
        auto component = std::make_shared<FileIoStructs::QuanComponent>();
        try {
          position += component->Load(reader, position, revision);
        } catch (const Data::Exception& failure) {
          // Adds the component's number, counted from 1, before Section adds the section name.
          throw Data::FormatException("component " + std::to_string(i + 1) + " of " + std::to_string(count) + ": " +
                                      failure.what());
        }
        // Linked only after a successful load. Each component gets plain pointers to the shared
        // options and peak detection, which must therefore outlive its use of them.
        component->SetOptions(options_.get());
        component->SetPeakDetection(peakDetection_.get());
        components_.push_back(std::move(component));
      }
      return position;
    });
    Section("raw file name and view type", [&] {
      rawFileName_ = ReadText(reader, position);
      viewType_ = ReadInt(reader, position);
      return position;
    });
    // Set only once the last section has been read. Bytes left after it are not examined.
    isOpen_ = true;
  } catch (const Data::Exception& failure) {
    errors_.UpdateError("Could not read the processing method '" + fileName_ + "'.\n" + failure.what(), -1);
    // Sections read before the failure keep their contents, so a filled list does not show that
    // the file was read; this flag does.
    isOpen_ = false;
  }
}

// Discards what it reads but must still parse it, since texts, mass ranges and filters vary in
// length. Returns the new absolute position, not a length.
std::int64_t ProcessingMethodFileLoader::ReadRtChro(const IMemoryReader& reader, std::int64_t position,
                                                    std::int32_t revision) {
  // The display settings of an older real-time chromatogram view: read to step over them.
  ReadFixedBytes(reader, position, 8, 8);
  for (int axis = 0; axis < 2; ++axis) {
    ReadFixedBytes(reader, position, 16, 16);
    ReadText(reader, position);
  }
  ReadFixedBytes(reader, position, 24, 24);                                  // normalisation
  // Before revision 15 this block takes 48 bytes in the file instead of 64; stepping by the wrong
  // size would shift every later section.
  ReadFixedBytes(reader, position, revision < 15 ? 48 : 64, 64);             // labels
  ReadFixedBytes(reader, position, 32, 32);                                  // other
  ReadFixedBytes(reader, position, 32, 32);                                  // style
  const std::int32_t traces = ReadCount(reader, position, 48, "chromatogram traces");
  const auto& readers = FileIoStructs::StoredFilterReaders::Registered();
  for (std::int32_t i = 0; i < traces; ++i) {
    ReadFixedBytes(reader, position, 40, 40);
    FileIoStructs::ReadMassRanges(reader, position);
    // SkipFilter returns the filter's length and leaves position alone, unlike the helpers around
    // it, so the length is added here.
    position = Facade::Interfaces::AdvancePosition(
        position, static_cast<std::uint64_t>(readers.SkipFilter(reader, position, revision)));
    // From revision 25 each trace has a second list of mass ranges after its filter.
    if (revision >= 25) FileIoStructs::ReadMassRanges(reader, position);
  }
  return position;
}

// Steps over a count and that many 16-byte entries, so 3 reports take 48 bytes after the count.
// Returns the absolute position.
std::int64_t ProcessingMethodFileLoader::SkipLegacyCustomReports(const IMemoryReader& reader, std::int64_t position,
                                                                 std::int32_t) {
  const std::int32_t count = ReadCount(reader, position, 16, "custom reports");
  for (std::int32_t i = 0; i < count; ++i) ReadFixedBytes(reader, position, 16, 16);
  return position;
}

// Adds ".pmd" unless the name already ends in it in any mix of case: "run" becomes "run.pmd",
// "run.PmD" is returned untouched and "run.raw" becomes "run.raw.pmd".
std::string ProcessingMethodFileAccess::WithExtension(const std::string& fileName) {
  std::string upper = fileName;
  // Only the copy is upper-cased. The unsigned char parameter matters because toupper is undefined
  // for negative values other than EOF.
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // The length test comes first, since size() - 4 would wrap round for a shorter name.
  if (upper.size() >= 4 && upper.compare(upper.size() - 4, 4, ".PMD") == 0) return fileName;
  return fileName + ".pmd";
}

// Reading happens here, in full. Data errors the loader catches do not throw, so a constructed
// object does not mean a readable file.
ProcessingMethodFileAccess::ProcessingMethodFileAccess(const std::string& fileName)
    : loader_(WithExtension(fileName)) {}

// Builds a new vector of non-owning pointers on each call. They refer to reports held by loader_
// and must not be used after this access object is gone; the same goes for the three lists below.
std::vector<const Data::Interfaces::IZandrelSampleReportAccess*> ProcessingMethodFileAccess::SampleReports() const {
  return FileIoStructs::ViewsOf<Data::Interfaces::IZandrelSampleReportAccess>(loader_.SampleReports());
}

std::vector<const Data::Interfaces::IZandrelProgramAccess*> ProcessingMethodFileAccess::Programs() const {
  return FileIoStructs::ViewsOf<Data::Interfaces::IZandrelProgramAccess>(loader_.Programs());
}

std::vector<const Data::Interfaces::IZandrelReportAccess*> ProcessingMethodFileAccess::SummaryReports() const {
  return FileIoStructs::ViewsOf<Data::Interfaces::IZandrelReportAccess>(loader_.SummaryReports());
}

std::vector<const Data::Interfaces::IZandrelComponentAccess*> ProcessingMethodFileAccess::Components() const {
  return FileIoStructs::ViewsOf<Data::Interfaces::IZandrelComponentAccess>(loader_.Components());
}

// Returns an object even when the method could not be read; the failure is kept in the loader's
// errors and open state.
std::shared_ptr<Data::Interfaces::IProcessingMethodFileAccess> ProcessingMethodFileReader::OpenProcessingMethod(
    const std::string& fileName) {
  return std::make_shared<ProcessingMethodFileAccess>(fileName);
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
