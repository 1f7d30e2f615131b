/*
 * Checks how header items become descriptors and how those are written and read again. Header()
 * supplies the three descriptors that both tests start from. One test saves them to a stream and
 * loads them back, and the other pins the packed bytes and parses a single packed item. In each
 * form a label is preceded by its count, and a blank label has the count 0.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/MemoryArrayReader.h"
#include "data/records/HeaderItem.h"
#include "writer/records/GenericHeaderExtension.h"

namespace VelmorPexton::Testing {
namespace {

using namespace Corvane::Mirevo::Writers;
using Corvane::Data::Business::HeaderItem;
using Corvane::Data::GenericDataTypes;
using Corvane::Mirevo::DeviceErrors;
using Corvane::Mirevo::DataModel::DataDescriptor;
using Corvane::Mirevo::DataModel::DataDescriptors;
using Corvane::Mirevo::FileIoStructs::DataTypes;

std::vector<std::uint8_t> Bytes(const std::ostringstream& out) {
  const std::string s = out.str();
  return {s.begin(), s.end()};
}

// The second item has a blank label and a bit above the low 16, and the first asks for scientific
// notation, so one header exercises both special cases of the conversion.
DataDescriptors Header() {
  const std::vector<std::shared_ptr<Corvane::Data::Interfaces::IHeaderItem>> items = {
      std::make_shared<HeaderItem>("Temp", GenericDataTypes::DOUBLE, 3, true),
      std::make_shared<HeaderItem>("  ", GenericDataTypes::LONG, 0x20005),
      std::make_shared<HeaderItem>("Name", GenericDataTypes::WCHAR_STRING, 8)};
  return GenericHeaderExtension::ConvertHeaderItemsToGenericHeader(&items);
}

TEST(GenericHeaderExtensionTest, HeadersAreWrittenAsTheLogsReadThem) {
  const DataDescriptors header = Header();
  ASSERT_EQ(header.size(), 3u);
  // Scientific notation is kept as bit 16 above the precision: 0x10000 | 3 = 0x10003.
  EXPECT_EQ(header[0].StringLengthOrPrecision(), 0x10003u);
  EXPECT_TRUE(header[0].IsScientificNotation());
  EXPECT_EQ(header[1].StringLengthOrPrecision(), 5u);  // the low 16 bits without the flag
  EXPECT_TRUE(GenericHeaderExtension::ConvertHeaderItemsToGenericHeader(nullptr).empty());

  std::ostringstream out;
  DeviceErrors errors;
  ASSERT_TRUE(GenericHeaderExtension::SaveGenericHeader(header, out, 3, errors));
  const auto bytes = Bytes(out);
  DataDescriptors back;
  Corvane::Mirevo::Readers::MemoryArrayReader reader(bytes);
  // Load started at 0 and must end exactly at the last byte written, so nothing is left over or
  // read twice.
  EXPECT_EQ(back.Load(reader, 0, 66), static_cast<std::int64_t>(bytes.size()));
  ASSERT_EQ(back.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back[i].DataType(), header[i].DataType());
    EXPECT_EQ(back[i].StringLengthOrPrecision(), header[i].StringLengthOrPrecision());
  }
  EXPECT_EQ(back[0].Label(), "Temp");
  EXPECT_EQ(back[1].Label(), "");  // a blank label is stored as the count 0

  std::ostringstream none;
  ASSERT_TRUE(GenericHeaderExtension::SaveGenericHeader(DataDescriptors(), none, 0, errors));
  // An empty header is still written, as a 32-bit count of 0.
  EXPECT_EQ(Bytes(none), (std::vector<std::uint8_t>{0, 0, 0, 0}));
  std::ostringstream tooMany;
  // Asking for 4 items out of 3 is refused before the count goes out, so the stream stays empty.
  EXPECT_FALSE(GenericHeaderExtension::SaveGenericHeader(header, tooMany, 4, errors));
  EXPECT_TRUE(tooMany.str().empty());
}

TEST(GenericHeaderExtensionTest, PackedItems) {
  const DataDescriptors header = Header();
  std::ostringstream out;
  GenericHeaderExtension::SaveGenericHeaderToMemoryStream(header, out, 2);
  // The leading count is the 2 that was asked for, not the 3 available. Each item is type, length
  // or precision, label count and label; 3, 0, 1, 0 is 0x10003 in little-endian order. The count
  // for "Temp" is in bytes: 4 characters of 2 bytes give 8.
  EXPECT_EQ(Bytes(out),
            (std::vector<std::uint8_t>{2,  0, 0, 0,                                                          //
                                       11, 0, 0, 0, 3, 0, 1, 0, 8, 0, 0, 0, 'T', 0, 'e', 0, 'm', 0, 'p', 0,  //
                                       8,  0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0}));
  // The label count here is in characters: 2, followed by four bytes of text.
  const std::vector<std::uint8_t> item = {13, 0, 0, 0, 8, 0, 0, 0, 2, 0, 0, 0, 'I', 0, 'D', 0};
  const DataDescriptor loaded = GenericHeaderItemExtension::LoadGenericHeaderItem(item);
  EXPECT_EQ(loaded.DataType(), DataTypes::WideCharString);
  EXPECT_EQ(loaded.StringLengthOrPrecision(), 8u);
  EXPECT_EQ(loaded.Label(), "ID");
  // The first input is one byte short of the fixed 12. The second promises 3 characters, or 6
  // bytes, but holds 2. The third has a count with every bit set.
  for (const std::vector<std::uint8_t>& bad :
       {std::vector<std::uint8_t>(11, 0), std::vector<std::uint8_t>{13, 0, 0, 0, 8, 0, 0, 0, 3, 0, 0, 0, 'I', 0},
        std::vector<std::uint8_t>{13, 0, 0, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}}) {
    EXPECT_THROW(GenericHeaderItemExtension::LoadGenericHeaderItem(bad), Corvane::Data::ArgumentException);
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
