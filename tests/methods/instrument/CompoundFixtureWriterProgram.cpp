// Writes the compound files of the round-trip tests into a folder, with a manifest of what
// the library reads back from each (every stream's bytes, and the method checksum), so that
// an independent reader can check the files and the library's reading of them.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "methods/instrument/CompoundStorage.h"
#include "methods/instrument/MethodFileHeaderExtension.h"
#include "methods/instrument/writing/DeviceMethod.h"
#include "methods/instrument/writing/InstrumentMethodWriter.h"
#include "tests/support/CompoundFileBuilder.h"

namespace {

using namespace VelmorPexton::Corvane::Mirevo::StructWrappers;
using namespace VelmorPexton::Testing;
using Bytes = std::vector<std::uint8_t>;

// Makes repeatable content in which byte i is i * 31 + salt, cut to eight bits: salt 2 gives 2,
// 33, 64 and so on. The sequence repeats after 256 bytes, and different salts keep equally long
// streams distinguishable.
Bytes Pattern(std::size_t size, std::uint8_t salt) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 31 + salt) & 0xFF);
  return bytes;
}

std::string Hex(const Bytes& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const auto b : bytes) text += fmt::format("{:02x}", b);
  return text;
}

// Quotes a name for the manifest. Only the quote and the backslash are escaped; other bytes pass
// through unchanged, so UTF-8 names stay as they are.
std::string JsonText(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// What the library reads: "path/to/stream": "hex", and the checksum.
std::string Describe(const Bytes& bytes) {
  const auto root = CompoundStorage::OpenMemory(bytes);
  std::string streams;
  // The walk is held in a std::function because the lambda has to call itself. All levels append
  // to the same text, and the prefix carries the path, so a nested stream appears as
  // "LC/Inner/Deep".
  std::function<void(const CompoundStorage&, const std::string&)> visit = [&](const CompoundStorage& s,
                                                                             const std::string& prefix) {
    for (const auto& entry : s.Entries()) {
      if (entry.IsStorage) {
        visit(*s.OpenStorage(entry.Name), prefix + entry.Name + "/");
      } else {
        // The separator goes in front of each stream except the first one found. Testing the
        // shared text works across levels, where a flag local to one storage would not.
        if (!streams.empty()) streams += ",\n    ";
        streams += JsonText(prefix + entry.Name) + ": \"" + Hex(s.OpenStream(entry.Name)->ReadAll()) + "\"";
      }
    }
  };
  visit(*root, "");
  std::uint32_t checksum = 0;
  std::string message;
  // A checksum that cannot be calculated is written as null, so it cannot be confused with a real
  // checksum of 0.
  const bool ok = MethodFileHeaderExtension::CalcChecksum(root.get(), checksum, message);
  std::string order;
  // The root's names are listed once more in the order in which the library returns them, since
  // readers of JSON need not keep the order of an object's keys.
  for (const auto& entry : root->Entries()) order += (order.empty() ? "" : ", ") + JsonText(entry.Name);
  // Doubled braces are fmt's way of writing a literal brace.
  return fmt::format("{{\n   \"streams\": {{\n    {0}\n   }},\n   \"root_order\": [{1}],\n   \"checksum\": {2}\n  }}",
                     streams, order, ok ? std::to_string(checksum) : "null");
}

}  // namespace

// Returns 2 for a wrong argument count, 1 when the writer cannot save and 0 once the manifest is
// written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  MethodFileFixture method;
  method.header.description = "cross-check";
  method.Device("Pump", u"Flow 0.3 mL/min \u00b5L \u6e29\u5ea6", {{"Settings", {1, 2, 3}}, {"Empty", {}}})
      .Device("MS", u"Full scan", {{"Large", Pattern(70000, 2)}});
  // A device without any streams is added directly to the list.
  method.devices.push_back({"Bare", {}});
  // A method file as the library's own writer saves it.
  const auto writtenPath = folder / "written.meth";
  // Clears what an earlier run left, so the builder does not meet an old file. Removing a missing
  // file is not an error.
  std::filesystem::remove(writtenPath);
  VelmorPexton::Corvane::Mirevo::Writers::OleInstrumentMethodBuilder builder(writtenPath.string());
  // The texts cover characters beyond ASCII, one outside the basic plane that takes a surrogate
  // pair in UTF-16, and an empty text, for which no method text is set at all.
  for (const auto& [device, text] :
       {std::pair<std::string, std::string>{"Pump", "Flow 0.3 mL/min \u00b5L \u6e29\u5ea6"},
        {"MS", "Full scan \U0001F9EA"},
        {"Autosampler", ""}}) {
    auto method = std::make_shared<VelmorPexton::Corvane::Mirevo::Writers::DeviceMethod>();
    if (!text.empty()) method->SetMethodText(text);
    // The name's length sets the size: 12000 bytes for "Pump", 6000 for "MS" and 33000 for
    // "Autosampler", so the three streams differ.
    method->GetStreamBytes().emplace_back("Data", Pattern(device.size() * 3000, 7));
    method->GetStreamBytes().emplace_back("Empty", Bytes());
    builder.GetDevices().emplace_back(device, method);
  }
  if (!builder.SaveAs(writtenPath.string())) {
    std::fprintf(stderr, "%s\n", builder.ErrorMessage().c_str());
    return 1;
  }
  // The saved file is read into memory before the loop below, which opens the same path again and
  // truncates it.
  std::ifstream written(writtenPath, std::ios::binary);
  const Bytes writtenBytes((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  // The streams of the mixed file are added out of directory order, so its root order in the
  // manifest differs from the order of these calls.
  const std::pair<std::string, Bytes> files[] = {
      {"written.meth", writtenBytes},
      {"mixed.cfb", CompoundFileBuilder()
                        .Stream("Zeta", Pattern(10, 1))
                        .Stream("Empty", {})
                        .Stream("Large", Pattern(70000, 2))
                        .Stream("Cutoff", Pattern(4096, 3))
                        .Stream("LC/Text", Utf16LeBytes(u"Flow \u00b5L \u6e29\u5ea6", 2))
                        .Stream("LC/Curve", Pattern(300, 4))
                        .Stream("LC/Inner/Deep", Pattern(5000, 5))
                        .Storage("MS")
                        .Build()},
      {"method.meth", method.Build()},
  };
  std::string manifest = "{\n";
  bool first = true;
  for (const auto& [name, bytes] : files) {
    // Binary mode keeps the bytes exact on platforms that translate line ends.
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    manifest += (first ? " " : ",\n ") + JsonText(name) + ": " + Describe(bytes);
    first = false;
  }
  // The temporary stream is closed at the end of the statement, which flushes the manifest before
  // the program returns.
  std::ofstream(folder / "manifest.json") << manifest << "\n}\n";
  return 0;
}
