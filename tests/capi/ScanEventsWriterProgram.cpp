// Writes the raw file of scan events that the Python tests read, and beside it the JSON
// description of every event and scan it holds: velmor_write_scan_events_raw FILE.raw FILE.json
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/ScanEventsRawFile.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FILE.raw FILE.json\n", argv[0]);
    return 2;
  }
  const VelmorPexton::Testing::ScanEventsRawFile file;
  const auto bytes = file.Build();
  std::ofstream raw(argv[1], std::ios::binary);
  raw.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  std::ofstream json(argv[2]);
  json << file.Json();
  return raw && json ? 0 : 1;
}
