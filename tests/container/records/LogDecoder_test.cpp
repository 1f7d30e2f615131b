#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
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
TEST(LogDecoderTest, ARecordPastTheTableReadsAlikeThroughEveryView) {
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

// A byte-array reader that holds no bytes in place for its callers, so that they read the
// way they read a reader from outside the library.
class NoDirectBytesReader : public Readers::MemoryArrayReader {
 public:
  using MemoryArrayReader::MemoryArrayReader;
  const std::uint8_t* DirectBytes(std::int64_t, std::uint64_t) const noexcept override { return nullptr; }
};

// The values of a whole record, or the type and text of the error that stopped them.
struct Outcome {
  std::vector<VelmorPexton::Corvane::Data::DynamicValue> Values;
  std::string Error;
  bool operator==(const Outcome&) const = default;
};
template <typename Decode>
Outcome Attempt(Decode decode) {
  Outcome out;
  try {
    out.Values = decode();
  } catch (const VelmorPexton::Corvane::Data::Exception& e) {
    out.Error = std::string(typeid(e).name()) + ": " + e.what();
  }
  return out;
}

// The whole-record decoding reads in place what the item-by-item decoding reads through the
// reader: every item type, through readers with and without bytes in place, and a record cut
// at every length fails at the same item with the same error.
TEST(LogDecoderTest, AWholeRecordDecodesAsItsItemsDoOneByOne) {
  GenericHeaderBuilder b;
  b.Add(kEmpty, 0, "label").Add(kChar, 0, "c").Add(kTrueFalse, 0, "tf").Add(kYesNo, 0, "yn").Add(kOnOff, 0, "oo");
  b.Add(kUnsignedChar, 0, "uc").Add(kShort, 0, "s").Add(kUnsignedShort, 0, "us").Add(kLong, 0, "l");
  b.Add(kUnsignedLong, 0, "ul").Add(kFloat, 1, "f").Add(kDouble, 2, "d").Add(kCharString, 6, "text");
  b.Add(kWideCharString, 4, "wide").Add(kCharString, 3, "full");
  GenericRecordBuilder r(b);
  r.U8(1, 0xF0).U8(2, 1).U8(3, 0).U8(4, 2).U8(5, 200).I16(6, -3).U16(7, 65000).I32(8, -70000);
  r.U32(9, 4000000000u).F32(10, 1.5f).F64(11, -2.25).Raw(12, {'a', 0xC8, 0, 'z', 'q', 'r'}).Wide(13, "\u00B5m");
  r.Ascii(14, "xyz");
  const auto headerBytes = b.Build().Take();
  auto header = std::make_shared<DataDescriptors>();
  header->Load(Readers::MemoryArrayReader(headerBytes), 0, 66);
  constexpr std::int64_t kAt = 7;
  const std::vector<std::uint8_t> record = r.Bytes();

  for (std::size_t n = 0; n <= record.size(); ++n) {
    SCOPED_TRACE(n);
    ByteBuilder bytes;
    bytes.Zeros(kAt).Bytes(record.data(), n);
    const std::vector<std::shared_ptr<const IMemoryReader>> readers = {
        std::make_shared<Readers::MemoryArrayReader>(bytes.Data()),
        std::make_shared<NoDirectBytesReader>(bytes.Data())};
    for (const auto& reader : readers) {
      const LogDecoder decoder(reader, header);
      const Outcome whole = Attempt([&] { return decoder.GetAllValues(kAt); });
      EXPECT_EQ(whole, Attempt([&] { return LabelValueBlob(kAt).GetAllValues(&decoder); }));
      EXPECT_EQ(whole.Error.empty(), n == record.size());
    }
  }
  // The full record, value by value.
  const LogDecoder decoder(std::make_shared<Readers::MemoryArrayReader>(record), header);
  using VelmorPexton::Corvane::Data::DynamicValue;
  const std::vector<DynamicValue> expected = {
      DynamicValue{}, DynamicValue{std::int8_t{-16}}, true, false, true, DynamicValue{std::uint8_t{200}},
      DynamicValue{std::int16_t{-3}}, DynamicValue{std::uint16_t{65000}}, DynamicValue{std::int32_t{-70000}},
      DynamicValue{std::uint32_t{4000000000u}}, 1.5f, -2.25, std::string("a?"), std::string("\u00B5m"),
      std::string("xyz")};
  EXPECT_EQ(decoder.GetAllValues(0), expected);

  const LogDecoder withoutItems(std::make_shared<Readers::MemoryArrayReader>(record),
                                std::make_shared<DataDescriptors>());
  EXPECT_EQ(Attempt([&] { return withoutItems.GetAllValues(0); }),
            Attempt([&] { return LabelValueBlob(0).GetAllValues(&withoutItems); }));
  EXPECT_THAT(Attempt([&] { return withoutItems.GetAllValues(0); }).Error,
              ::testing::HasSubstr("The descriptors for the blob cannot be null or empty!"));
}

}  // namespace
