// Writes the example older single-file raw file that the Python tests read, and beside it the
// JSON description of its scans: velmor_write_legacy_raw FILE.raw FILE.json [bare]
// ("bare": without an instrument file).
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/LegacyRawFile.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: %s FILE.raw FILE.json [bare]\n", argv[0]);
    return 2;
  }
  const bool withInstrumentFile = argc == 3 || std::string(argv[3]) != "bare";
  const auto fixture = VelmorPexton::Testing::ExampleLegacyFile(withInstrumentFile);
  const auto bytes = fixture.Build();
  std::ofstream raw(argv[1], std::ios::binary);
  raw.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ofstream json(argv[2]);
  json.precision(17);
  json << "{\"scans\": [";
  for (std::size_t i = 0; i < fixture.scans.size(); ++i) {
    const auto& s = fixture.scans[i];
    json << (i ? ", " : "") << "{\"number\": " << i + 1 << ", \"ticks\": " << s.startTime << ", \"peaks\": [";
    for (std::size_t k = 0; k < s.peaks.size(); ++k) {
      json << (k ? ", " : "") << "[" << s.peaks[k].first << ", " << s.peaks[k].second << "]";
    }
    json << "], \"analog\": [";
    for (std::size_t k = 0; k < s.analog.size(); ++k) json << (k ? ", " : "") << s.analog[k];
    json << "]}";
  }
  json << "]}\n";
  return raw && json ? 0 : 1;
}
