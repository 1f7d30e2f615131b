#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "container/io/StreamHelper.h"
#include "container/records/DataDescriptors.h"
#include "container/records/LabelValueBlob.h"
#include "container/records/LogDecoder.h"
#include "tests/support/ByteBuilder.h"
#include "tests/support/GenericRecordBuilder.h"
#include "tests/support/TempFile.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using namespace VelmorPexton::Testing;
using DataModel::DataDescriptors;
using DataModel::LabelValueBlob;
using DataModel::LabelValuePair;
using DataModel::LogDecoder;
using Facade::Interfaces::IMemoryReader;

std::vector<std::string> Texts(const std::vector<LabelValuePair>& pairs) {
  std::vector<std::string> out;
  for (const auto& p : pairs) out.push_back(p.Label() + "=" + p.Value().ToString());
  return out;
}

// A table of two records in the middle of a file, read through a view of its window, the way
// the record tables read a raw file: a view of a mapping, or a sub-view of the file's bytes.
// The file goes on after the table, so a reader that counted the rest of the file as the
// table's would decode the bytes after it.
TEST(LogDecoder, ARecordPastTheTableReadsAlikeThroughEveryView) {
  GenericHeaderBuilder b;
  b.Add(kLong, 0, "l").Add(kOnOff, 0, "o").Add(kCharString, 3, "t");
  const auto headerBytes = b.Build().Take();
  const Readers::MemoryArrayReader headerReader(headerBytes);
  auto header = std::make_shared<DataDescriptors>();
  header->Load(headerReader, 0, 66);
  GenericRecordBuilder first(b), second(b);
  first.I32(0, 9).U8(1, 1).Ascii(2, "abc");
  second.I32(0, 7).U8(1, 0).Ascii(2, "xy");
  constexpr std::int64_t kTableStart = 100;
  ByteBuilder file;
  file.Zeros(kTableStart).Bytes(first.Bytes()).Bytes(second.Bytes()).Zeros(1000);  // data after the table
  const std::int64_t tableBytes = 2 * header->TotalDataSize();
  TempFile mapped(file.Data());
  const auto id = VelmorPexton::Platform::Guid::NewGuid();
  auto& manager = static_cast<Readers::MemoryMappedRawFileManager&>(*Readers::MemoryMappedRawFileManager::Instance());
  const std::shared_ptr<const IMemoryReader> mappedView =
      manager.GetRandomAccessViewer(id, mapped.Path(), kTableStart, tableBytes, false);
  ASSERT_NE(mappedView, nullptr);
  const Readers::MemoryArrayReader whole(file.Data());
  const std::shared_ptr<const IMemoryReader> subView = whole.CreateSubView(kTableStart, tableBytes);

  for (const auto& [name, view] : {std::pair{"mapped view", mappedView}, std::pair{"sub-view", subView}}) {
    SCOPED_TRACE(name);
    const LogDecoder decoder(view, header);
    EXPECT_EQ(decoder.Available(), tableBytes);
    EXPECT_THAT(Texts(LabelValueBlob(header->TotalDataSize()).ReadLabelValuePairs(&decoder, true)),
                ::testing::ElementsAre("l=7", "o=Off", "t=xy"));
    const LabelValueBlob past(tableBytes);
    EXPECT_THAT(Texts(past.ReadLabelValuePairs(&decoder, true)), ::testing::ElementsAre("l=0", "o=Off", "t="));
    EXPECT_THROW(past.ReadLabelValuePairs(&decoder, false), VelmorPexton::Corvane::Data::ArgumentOutOfRangeException);
  }
  manager.Close(Readers::StreamHelper::ConstructStreamId(id, mapped.Path()), true);
}

}  // namespace
