#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/Exceptions.h"
#include "container/io/InPlaceReader.h"
#include "container/io/MemoryArrayReader.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo;
using Facade::Interfaces::IMemoryReader;
using Readers::InPlaceReader;

// A byte-array reader that holds nothing in place for its callers.
class NoDirectBytesReader : public Readers::MemoryArrayReader {
 public:
  using MemoryArrayReader::MemoryArrayReader;
  const std::uint8_t* DirectBytes(std::int64_t, std::uint64_t) const noexcept override { return nullptr; }
};

// A value as text, or the type and text of the error that stopped its read.
template <typename Read>
std::string Outcome(Read read) {
  try {
    const auto value = read();
    // Numbers by their bits, so that no two values print alike.
    if constexpr (sizeof(value) == 4 && std::is_floating_point_v<decltype(value)>) {
      return "f" + std::to_string(std::bit_cast<std::uint32_t>(value));
    } else if constexpr (sizeof(value) == 8 && std::is_floating_point_v<decltype(value)>) {
      return "d" + std::to_string(std::bit_cast<std::uint64_t>(value));
    } else {
      return std::to_string(value);
    }
  } catch (const VelmorPexton::Corvane::Data::Exception& e) {
    return std::string(typeid(e).name()) + ": " + e.what();
  }
}

// Every single-value read of the block gives what the reader gives at the same position:
// inside the block, across its edges, outside it and outside the data, and far off.
TEST(InPlaceReaderTest, ReadsWhatItsReaderReadsAtEveryPosition) {
  std::vector<std::uint8_t> bytes(40);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
  constexpr std::int64_t kBase = 1000;  // the reader's first position
  const Readers::MemoryArrayReader direct(bytes, kBase);
  const NoDirectBytesReader indirect(bytes, kBase);
  struct Block {
    const IMemoryReader* reader;
    std::int64_t start;
    std::uint64_t count;
    bool held;
  };
  const Block blocks[] = {
      {&direct, kBase + 10, 20, true},  {&direct, kBase, 40, true},        {&direct, kBase + 40, 0, true},
      {&direct, kBase + 30, 20, false}, {&direct, kBase - 4, 8, false},    {&indirect, kBase + 10, 20, false},
  };
  std::vector<std::int64_t> positions = {std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max(),
                                         std::numeric_limits<std::int64_t>::max() - 3, -1, 0};
  for (std::int64_t p = kBase - 10; p <= kBase + 50; ++p) positions.push_back(p);

  for (const auto& block : blocks) {
    SCOPED_TRACE(std::to_string(block.start) + "+" + std::to_string(block.count));
    const InPlaceReader in(*block.reader, block.start, block.count);
    EXPECT_EQ(in.Direct(), block.held);
    const IMemoryReader& r = *block.reader;
    for (const std::int64_t p : positions) {
      SCOPED_TRACE(p);
      EXPECT_EQ(Outcome([&] { return in.ReadByte(p); }), Outcome([&] { return r.ReadByte(p); }));
      EXPECT_EQ(Outcome([&] { return in.ReadShort(p); }), Outcome([&] { return r.ReadShort(p); }));
      EXPECT_EQ(Outcome([&] { return in.ReadUnsignedShort(p); }), Outcome([&] { return r.ReadUnsignedShort(p); }));
      EXPECT_EQ(Outcome([&] { return in.ReadInt(p); }), Outcome([&] { return r.ReadInt(p); }));
      EXPECT_EQ(Outcome([&] { return in.ReadUnsignedInt(p); }), Outcome([&] { return r.ReadUnsignedInt(p); }));
      EXPECT_EQ(Outcome([&] { return in.ReadFloat(p); }), Outcome([&] { return r.ReadFloat(p); }));
      EXPECT_EQ(Outcome([&] { return in.ReadDouble(p); }), Outcome([&] { return r.ReadDouble(p); }));
      // In the block the bytes are the reader's own; elsewhere the reader is asked.
      for (const std::uint64_t n : {0u, 1u, 8u, 40u}) EXPECT_EQ(in.DirectBytes(p, n), r.DirectBytes(p, n));
    }
  }
}

}  // namespace
