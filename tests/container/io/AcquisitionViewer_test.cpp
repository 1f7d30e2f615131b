#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/IReadWriteAccessor.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/StreamHelper.h"
#include "container/logs/ErrorLog.h"
#include "container/logs/LogCounts.h"
#include "container/logs/StoredStatusLog.h"
#include "container/records/GenericDataCollection.h"
#include "platform/Guid.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/GenericRecordBuilder.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using Facade::Interfaces::IReadWriteAccessor;
using Readers::MemoryMappedFileHelper;
namespace Platform = VelmorPexton::Platform;

// Whether the process still holds a mapping of the stream (an unknown stream is no key of the
// manager's at all).
bool Mapped(const Platform::Guid& loaderId, const std::string& path) {
  try {
    Readers::MemoryMappedRawFileManager::Instance()->IsOpen(Readers::StreamHelper::MappingKey(loaderId, path));
    return true;
  } catch (const VelmorPexton::Corvane::Data::KeyNotFoundException&) {
    return false;
  }
}

// A view that is not kept is let go of and its mapping closed at once, whatever the reading
// answered; a view that is kept stays mapped until it is let go of.
TEST(AcquisitionViewerTest, OnlyAViewThatWasReadIsKept) {
  const TempFile stream(std::vector<std::uint8_t>{1, 0, 0, 0}, ".tmp");
  enum class Answer { Read, NotRead, Failed };
  for (const Answer answer : {Answer::Read, Answer::NotRead, Answer::Failed}) {
    SCOPED_TRACE(static_cast<int>(answer));
    const Platform::Guid loaderId = Platform::Guid::NewGuid();
    std::shared_ptr<IReadWriteAccessor> kept;
    std::int32_t value = 0;
    auto read = [&](const std::shared_ptr<IReadWriteAccessor>& viewer) {
      value = viewer->ReadInt(0);
      if (answer == Answer::Failed) throw std::runtime_error("not whole");
      return answer == Answer::Read;
    };
    if (answer == Answer::Failed) {
      EXPECT_THROW(MemoryMappedFileHelper::ReadAcquisitionViewer(loaderId, stream.Path(), kept, read),
                   std::runtime_error);
    } else {
      EXPECT_EQ(MemoryMappedFileHelper::ReadAcquisitionViewer(loaderId, stream.Path(), kept, read),
                answer == Answer::Read);
    }
    EXPECT_EQ(value, 1);
    EXPECT_EQ(kept != nullptr, answer == Answer::Read);
    EXPECT_EQ(Mapped(loaderId, stream.Path()), answer == Answer::Read);
    MemoryMappedFileHelper::ReleaseAcquisitionViewer(kept);
    EXPECT_FALSE(Mapped(loaderId, stream.Path()));
  }
  std::shared_ptr<IReadWriteAccessor> kept;
  bool called = false;
  EXPECT_FALSE(MemoryMappedFileHelper::ReadAcquisitionViewer(Platform::Guid::NewGuid(), stream.Path() + ".gone.tmp",
                                                             kept, [&](const auto&) { return called = true; }));
  EXPECT_FALSE(called);
}

// A log or record table whose stream holds less than its count announces refreshes to false
// and holds no mapping of that stream, neither after the refresh nor once disposed.
TEST(AcquisitionViewerTest, ARefreshThatFailsHoldsNoMappingOfItsStream) {
  GenericHeaderBuilder header;
  header.Add(kLong, 0, "Value");
  const TempFile headerStream(header.Build().Take(), ".tmp");
  // Half a record, half a status-log record, and an error log of its leading word only.
  const TempFile shortStream(std::vector<std::uint8_t>{0, 0, 0, 0, 7, 0}, ".tmp");
  auto counts = std::make_shared<DataModel::LogCounts>();
  counts->SetNumStatusLog(1);
  counts->SetNumErrorLog(1);
  const auto manager = Readers::MemoryMappedRawFileManager::Instance();
  struct Table {
    const char* name;
    std::function<std::shared_ptr<Facade::Interfaces::IRealTimeAccess>(const Platform::Guid&)> make;
    std::function<void(Facade::Interfaces::IRealTimeAccess&)> dispose;
  };
  const Table tables[] = {
      {"trailer extra",
       [&](const Platform::Guid& id) {
         return std::make_shared<DataModel::GenericDataCollection>(manager, id, headerStream.Path(),
                                                                   shortStream.Path(), [] { return 2; }, 66);
       },
       [](auto& t) { dynamic_cast<DataModel::GenericDataCollection&>(t).Dispose(); }},
      {"status log",
       [&](const Platform::Guid& id) {
         return std::make_shared<DataModel::StatusLog>(counts, manager, id, 66, headerStream.Path(),
                                                       shortStream.Path());
       },
       [](auto& t) { dynamic_cast<DataModel::StatusLog&>(t).Dispose(); }},
      {"error log",
       [&](const Platform::Guid& id) {
         return std::make_shared<DataModel::ErrorLog>(counts, manager, id, 66, shortStream.Path());
       },
       [](auto& t) { dynamic_cast<DataModel::ErrorLog&>(t).Dispose(); }},
  };
  for (const Table& table : tables) {
    SCOPED_TRACE(table.name);
    const Platform::Guid loaderId = Platform::Guid::NewGuid();
    const auto records = table.make(loaderId);
    EXPECT_FALSE(records->RefreshViewOfFile());
    EXPECT_FALSE(records->RefreshViewOfFile());
    EXPECT_FALSE(Mapped(loaderId, shortStream.Path()));
    table.dispose(*records);
    EXPECT_FALSE(Mapped(loaderId, shortStream.Path()));
    EXPECT_FALSE(Mapped(loaderId, headerStream.Path()));
  }
}

}  // namespace
