/*
 * Fills two registries at start-up: one for reading the scan events and filters embedded in
 * processing-method records, the other for opening raw files by name. The first stores two
 * callbacks, of which one yields a usable filter and the other only moves past a stored one. The
 * second wraps the adapter's factory functions in std::any, so callers and openers must agree on
 * the exact argument and result types.
 */
#include "devices/loading/ReaderFactoryFunctions.h"

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/files/FactoryNames.h"
#include "data/reader/IRawDataPlus.h"
#include "data/reader/IRawFileThreadManager.h"
#include "data/reader/ObjectFactory.h"
#include "data/records/IFileHeader.h"
#include "devices/access/MirevoAdapter.h"
#include "devices/adapters/WrappedScanFilter.h"
#include "methods/processingmethod/StoredFilterReaders.h"
#include "scans/events/Filter.h"
#include "scans/events/FilterScanEvent.h"
#include "scans/events/ScanEvent.h"

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace {

// The chromatogram filter of a processing-method record, over the scan event it was read from.
class StoredScanFilter final : public FileIoStructs::IStoredScanFilter {
 public:
  // Members initialise in declaration order, and each is built over the one before: event, filter
  // over a view of the event, then the wrapper. Reordering the fields would pass an unset pointer
  // on.
  explicit StoredScanFilter(std::shared_ptr<const StructWrappers::Scan::ScanEvent> event)
      : event_(std::move(event)),
        filter_(std::make_shared<StructWrappers::Scan::FilterScanEvent>(
            StructWrappers::Scan::ScanEvent::MirevoView(event_), true)),
        wrapped_(std::make_shared<DataModel::WrappedScanFilter>(filter_)) {}
  std::shared_ptr<Data::Interfaces::IScanFilter> Filter() const override { return wrapped_; }
  std::string Text() const override { return filter_->ToString(); }
  std::string Text(std::int32_t massPrecision) const override {
    // The precision is set on a copy, so the filter that Filter() exposes and the plain Text()
    // keep their own.
    StructWrappers::Scan::FilterScanEvent copy(*filter_);
    copy.SetFilterMassPrecision(massPrecision);
    return copy.ToString();
  }

 private:
  std::shared_ptr<const StructWrappers::Scan::ScanEvent> event_;
  std::shared_ptr<StructWrappers::Scan::FilterScanEvent> filter_;
  std::shared_ptr<DataModel::WrappedScanFilter> wrapped_;
};

}  // namespace

void RegisterStoredFilterReaders() {
  FileIoStructs::StoredFilterReaders readers;
  readers.ReadScanEvent = [](const Facade::Interfaces::IMemoryReader& viewer, std::int64_t position,
                             std::int32_t revision, std::shared_ptr<FileIoStructs::IStoredScanFilter>& filter) {
    auto event = std::make_shared<StructWrappers::Scan::ScanEvent>();
    // The event is loaded before it is wrapped, since StoredScanFilter holds it as const. If Load
    // throws, the caller's `filter` is left as it was.
    const std::int64_t read = event->Load(viewer, position, revision);
    filter = std::make_shared<StoredScanFilter>(std::move(event));
    return read;
  };
  readers.SkipFilter = [](const Facade::Interfaces::IMemoryReader& viewer, std::int64_t position,
                          std::int32_t revision) {
    // The object is parsed only for the value Load returns and is dropped at once.
    StructWrappers::Scan::Filter stored;
    return stored.Load(viewer, position, revision);
  };
  FileIoStructs::StoredFilterReaders::Register(std::move(readers));
}

void RegisterReaderFactoryFunctions() {
  namespace Names = Data::FactoryNames;
  using Data::ObjectFactoryRegistry;
  // A memory-mapped reader with no view manager and no device selected.
  ObjectFactoryRegistry::Register(
      Names::RawFileAdapter, Names::RawFileOpener, [](const std::vector<std::any>& arguments) {
        // The argument must hold a std::string: a const char* inside the std::any throws
        // std::bad_any_cast, and an empty argument list throws std::out_of_range from at(0). The
        // result must be cast back to exactly the type FileFactory returns.
        return std::any(MirevoAdapter::FileFactory(std::any_cast<const std::string&>(arguments.at(0))));
      });
  // A thread manager over a memory-mapped file.
  ObjectFactoryRegistry::Register(
      Names::RawFileAdapter, Names::ThreadManagerOpener, [](const std::vector<std::any>& arguments) {
        return std::any(MirevoAdapter::ThreadedFileFactory(std::any_cast<const std::string&>(arguments.at(0))));
      });
  // The adapter name is the same for all three registrations, so the opener name is what tells
  // them apart.
  ObjectFactoryRegistry::Register(
      Names::RawFileAdapter, Names::FileHeaderOpener, [](const std::vector<std::any>& arguments) {
        return std::any(MirevoAdapter::FileHeaderFactory(std::any_cast<const std::string&>(arguments.at(0))));
      });
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
