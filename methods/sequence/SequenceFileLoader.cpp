/*
 * Turns a sequence file into a header, a settings object and one sample object per row. The
 * constructor holds the file's named mutex while it maps the file, passes the view to Load and
 * closes the mapping, recording failures along the way. Load can also be called directly on
 * another reader, and then its exceptions reach the caller. One running offset links the records,
 * so they must be read in file order.
 */
#include "methods/sequence/SequenceFileLoader.h"

#include <fmt/format.h>

#include "base/Exceptions.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/ReaderExtensionMethods.h"
#include "container/io/StreamHelper.h"
#include "container/support/Utilities.h"
#include "methods/sequence/SequenceRow.h"
#include "methods/sequence/SequenceRowSample.h"

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

SequenceFileLoader::SequenceFileLoader(std::string fileName, std::shared_ptr<Readers::IViewCollectionManager> manager) {
  if (!manager) manager = Readers::MemoryMappedRawFileManager::Instance();
  ClearAllErrorsAndWarnings();
  Utilities::Mutex mutex = Utilities::CreateNamedMutexAndWait(fileName, true, this);
  // Without the mutex nothing is read, and the file name and stream id stay empty.
  if (!mutex) return;
  sequenceFileName_ = std::move(fileName);
  streamId_ = Readers::StreamHelper::ConstructStreamId(id_, sequenceFileName_);
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> view;
  try {
    view = manager->GetRandomAccessViewer(id_, sequenceFileName_, false, Readers::DataFileAccessMode::OpenCreateRead);
    if (view) {
      Load(*view);
    } else {
      AppendError(fmt::format("{0} {1}", manager->GetErrors(streamId_), sequenceFileName_));
    }
  } catch (const std::exception& failure) {
    UpdateError(fmt::format("Encountered problems while trying to read '{0}' as a Sequence File!{1}{2}",
                            sequenceFileName_, "\n", Utilities::ToMessageAndCompleteStacktrace(failure)),
                -1);
  }
  try {
    if (view) {
      // Errors and the open state are fetched before the stream is closed, so IsOpen() describes
      // the mapping as it was during the read.
      const std::string stream = view->StreamId();
      AppendError(manager->GetErrors(stream));
      isOpen_ = manager->IsOpen(stream);
      view->Dispose();
      manager->Close(stream, false);
    }
    manager->Close(streamId_, false);
  } catch (const std::exception&) {
    AppendWarning("Did not complete open: " + sequenceFileName_);
  }
  Utilities::ReleaseMutex(mutex);
}

void SequenceFileLoader::Load(const Facade::Interfaces::IMemoryReader& reader) {
  std::int64_t position = header_.Load(reader, 0, 0);
  // The header's revision selects the layout of both the settings record and the rows.
  const std::int32_t revision = FileHeaderExtension::CheckForValidVersion(header_, FileKind, *this);
  auto info = std::make_shared<SequenceFileInfoStruct>();
  position += info->Load(reader, position, revision);
  sequenceInfo_ = std::move(info);
  const std::int32_t count = Readers::ReadIntExt(reader, position);
  if (count < 0) throw Data::FormatException(fmt::format("The sequence file lists {0} rows.", count));
  // Old samples go only once the count is accepted. New ones are appended as they are read, so a
  // throw in the third of five rows leaves two.
  samples_.clear();
  // Every row takes at least its fixed part, so the rows a file can hold bound the loop.
  for (std::int32_t i = 0; i < count; ++i) {
    SequenceRow row;
    position += row.Load(reader, position, revision);
    auto sample = std::make_shared<Data::Business::SampleInformation>();
    CopySequenceRow(row, *sample);
    samples_.push_back(std::move(sample));
  }
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
