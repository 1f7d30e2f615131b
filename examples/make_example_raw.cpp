// Writes an example raw file with the test suite's fixture builders, so that the quick start
// and the benchmarks have a file to read without any file being committed.
//
//     make_example_raw OUTPUT.raw [SCANS [VALUES.txt [LOGS.txt]]]
//
// VALUES.txt receives what was written, one line per mass-spectrometer scan, for checkers
// that cannot use the builders themselves (the plain C client):
//     number time centroid order low high tic base-mass base-intensity charge n mass intensity ...
// (a profile scan lists its non-zero points; charge is that of every centroid).
// LOGS.txt receives the label/value records, one per line:
//     status time source-voltage vacuum ion-source ready spray cycle
//     trailer scan charge injection-time
//     tune spray-voltage capillary-temperature
//     trailer-records position   (of the first trailer-extra record: charge int32, time double)
//     error time message
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/ExampleRawFile.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 5) {
    std::fprintf(stderr, "usage: %s OUTPUT.raw [SCANS [VALUES.txt [LOGS.txt]]]\n", argv[0]);
    return 2;
  }
  long scans = 24;
  if (argc >= 3) {
    char* end = nullptr;
    scans = std::strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || scans < 1 || scans > 2'000'000) {
      std::fprintf(stderr, "%s: the scan count must be a number from 1 to 2000000\n", argv[0]);
      return 2;
    }
  }
  try {
    const VelmorPexton::Testing::ExampleRawFile file(static_cast<std::int32_t>(scans));
    const auto bytes = file.Build();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
      return 1;
    }
    if (argc >= 4) {
      std::FILE* values = std::fopen(argv[3], "w");
      if (values == nullptr) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
        return 1;
      }
      for (const auto& s : file.Scans()) {
        std::fprintf(values, "%d %.17g %d %d %.17g %.17g %.17g %.17g %.17g %d %zu", s.number, s.time, s.centroid ? 1 : 0,
                     s.order, s.lowMass, s.highMass, s.tic, s.basePeakMass, s.basePeakIntensity, s.charge,
                     s.masses.size());
        for (std::size_t i = 0; i < s.masses.size(); ++i) {
          std::fprintf(values, " %.17g %.17g", s.masses[i], s.intensities[i]);
        }
        std::fputc('\n', values);
      }
      if (std::fclose(values) != 0) return 1;
    }
    if (argc == 5) {
      using VelmorPexton::Testing::ExampleRawFile;
      std::FILE* logs = std::fopen(argv[4], "w");
      if (logs == nullptr) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[4]);
        return 1;
      }
      for (const auto& r : file.StatusLog()) {
        std::fprintf(logs, "status %.9g %.17g %.9g %s %d %d %d\n", static_cast<double>(r.time), r.sourceVoltage,
                     static_cast<double>(r.vacuum), r.ionSource.c_str(), r.ready ? 1 : 0, r.spray ? 1 : 0, r.cycle);
      }
      for (const auto& s : file.Scans()) {
        std::fprintf(logs, "trailer %d %d %.17g\n", s.number, s.trailerCharge, s.injectionTime);
      }
      std::fprintf(logs, "tune %.17g %.17g\n", ExampleRawFile::kSprayVoltage, ExampleRawFile::kCapillaryTemperature);
      // Where the trailer-extra records lie (file position), for hand decoders.
      std::fprintf(logs, "trailer-records %lld\n",
                   static_cast<long long>(file.Fixture().devices[0].runHeader.trailerExtraPos));
      for (const auto& [time, message] : ExampleRawFile::ErrorLog()) {
        std::fprintf(logs, "error %.9g %s\n", static_cast<double>(time), message.c_str());
      }
      if (std::fclose(logs) != 0) return 1;
    }
    std::printf("%s: %ld scans, %zu bytes\n", argv[1], scans, bytes.size());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
