// The byte readers compared: the in-memory reader, a sub-view of it, a mapping of the same
// bytes and a window of that mapping (from the mapped-file manager) run the same reads, chosen by the input, and must
// give the same values and fail alike; so must a reader that lends only the in-memory reader's primitives, whose reads
// all go through copies rather than the bytes in place. Block reads that run past the data may zero-fill in the mapped
// readers (their documented padding), so those are compared only where they fit.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "container/io/IReadWriteAccessor.h"
#include "container/io/MemoryArrayReader.h"
#include "container/io/MemoryMappedFileHelper.h"
#include "container/io/MemoryMappedRawFileManager.h"
#include "fuzz/FuzzSupport.h"

using namespace VelmorPexton::Corvane::Mirevo;
using Facade::Interfaces::IMemoryReader;
using VelmorPexton::Fuzzing::Guarded;

namespace {

using Value = std::variant<std::monostate, std::int64_t, double, std::string, std::vector<std::uint8_t>,
                           std::vector<double>, std::vector<float>, std::vector<std::int32_t>,
                           std::vector<std::string>>;

struct Op {
  std::uint8_t code = 0;
  std::int32_t offset = 0;
  std::int16_t count = 0;
};

struct Result {
  bool ok = false;
  Value value;
  std::int64_t consumed = 0;
};

// Whether the op's outcome may depend on the reader: a block that does not fit the data.
bool MayPad(const Op& op, std::size_t dataSize) {
  const std::int64_t widths[] = {1, 1, 4, 8, 2, 8, 4, 4, 1, 1, 1, 1, 1};
  const std::int64_t width = widths[op.code % 13];
  const int code = op.code % 13;
  return code >= 4 && code <= 9 && (op.offset < 0 || op.count < 0 ||
                               static_cast<std::int64_t>(op.offset) + width * op.count >
                                   static_cast<std::int64_t>(dataSize));
}

class PrimitivesOf : public IMemoryReader {
 public:
  explicit PrimitivesOf(const IMemoryReader& inner) : inner_(inner) {}
  bool PreferLargeReads() const override { return false; }
  std::int64_t InitialOffset() const override { return inner_.InitialOffset(); }
  std::int64_t Length() const override { return inner_.Length(); }
  bool SupportsSubViews() const override { return false; }
  std::int64_t BytesAvailable(std::int64_t position) const override { return inner_.BytesAvailable(position); }
  void CopyBytes(std::int64_t position, std::span<std::byte> destination) const override {
    inner_.CopyBytes(position, destination);
  }
  std::shared_ptr<Facade::Interfaces::IReadWriteAccessor> CreateSubView(std::int64_t, std::int64_t) const override {
    return nullptr;
  }

 private:
  const IMemoryReader& inner_;
};

Result Run(const IMemoryReader& r, const Op& op) {
  Result out;
  const std::int64_t at = op.offset;
  const std::int32_t n = op.count;
  out.ok = Guarded([&] {
    switch (op.code % 13) {
      case 0: out.value = static_cast<std::int64_t>(r.ReadByte(at)); break;
      case 1: out.value = static_cast<std::int64_t>(r.ReadShort(at)); break;
      case 2: out.value = static_cast<std::int64_t>(r.ReadInt(at)); break;
      case 3: out.value = r.ReadDouble(at); break;
      case 4: out.value = r.ReadBytes(at, n); break;
      case 5: out.value = r.ReadDoubles(at, n); break;
      case 6: out.value = r.ReadFloats(at, n); break;
      case 7: out.value = r.ReadInts(at, n); break;
      case 8: out.value = r.ReadLargeData(at, n); break;
      case 9: out.value = r.SafeReadLargeData(at, n); break;
      case 10: out.value = r.ReadString(at, out.consumed); break;
      case 11: out.value = r.ReadWideChars(at, out.consumed); break;
      case 12: out.value = r.ReadStrings(at, out.consumed); break;
    }
  });
  return out;
}

// Values compare by their bits, so that NaN payloads count too.
template <typename T>
bool SameBits(const T& x, const T& y) {
  return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
}

bool Same(const Result& a, const Result& b) {
  if (a.ok != b.ok) return false;
  if (!a.ok) return true;
  if (a.value.index() != b.value.index() || a.consumed != b.consumed) return false;
  if (const auto* x = std::get_if<double>(&a.value)) {
    return std::memcmp(x, &std::get<double>(b.value), sizeof(double)) == 0;
  }
  if (const auto* x = std::get_if<std::vector<double>>(&a.value))
    return SameBits(*x, std::get<std::vector<double>>(b.value));
  if (const auto* x = std::get_if<std::vector<float>>(&a.value))
    return SameBits(*x, std::get<std::vector<float>>(b.value));
  return a.value == b.value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VelmorPexton::Fuzzing::InputCursor cursor(data, size);
  std::vector<Op> ops(cursor.Take<std::uint8_t>() % 17);
  for (auto& op : ops) {
    op.code = cursor.Take<std::uint8_t>();
    op.offset = cursor.Take<std::int32_t>();
    op.count = cursor.Take<std::int16_t>();
  }
  const std::vector<std::uint8_t> bytes = cursor.Rest();
  const VelmorPexton::Fuzzing::MappedInput mapped(bytes);
  if (mapped.Reader() == nullptr) return 0;
  const Readers::MemoryArrayReader inMemory(bytes);
  const PrimitivesOf copying(inMemory);
  const auto size64 = static_cast<std::int64_t>(bytes.size());
  std::shared_ptr<const IMemoryReader> memoryView;
  std::shared_ptr<const IMemoryReader> mappedView;
  Guarded([&] { memoryView = inMemory.CreateSubView(0, size64); });
  // A mapping has no sub-views of its own: its windows come from the manager.
  Guarded([&] {
    mappedView = Readers::MemoryMappedRawFileManager::Instance()->GetRandomAccessViewer(mapped.Id(), mapped.Path(), 0,
                                                                                          size64, false);
  });
  if ((memoryView == nullptr) != (mappedView == nullptr)) VelmorPexton::Fuzzing::Disagree("sub-view and window");

  for (const Op& op : ops) {
    const Result reference = Run(inMemory, op);
    const bool mayPad = MayPad(op, bytes.size());
    for (const IMemoryReader* other : {mapped.Reader(), memoryView.get(), mappedView.get(),
                                      static_cast<const IMemoryReader*>(&copying)}) {
      if (other == nullptr) continue;
      const Result result = Run(*other, op);
      if (!mayPad && !Same(reference, result)) VelmorPexton::Fuzzing::Disagree("a read");
    }
  }
  if (auto window = std::dynamic_pointer_cast<const Facade::Interfaces::IDisposableReader>(mappedView)) {
    Readers::MemoryMappedFileHelper::ReleaseAndCloseMemoryMappedFile(
        std::const_pointer_cast<Facade::Interfaces::IDisposableReader>(window),
        *Readers::MemoryMappedRawFileManager::Instance());
  }
  return 0;
}
