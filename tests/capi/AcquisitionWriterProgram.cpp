// A writer process of a raw file in acquisition for the Python tests:
//   velmor_acquisition_writer RAW_PATH STREAM_FOLDER
// Reads one command a line from standard input ("start", "scan", "finish") and answers each
// with "ok" (or "failed") on standard output. Scan i (from 1) is at 0.1 i minutes with the
// centroids (149 + i, 1000) and (249 + i, 10 i). The shared memory is removed at the end of
// input.
#include <iostream>
#include <string>

#include "tests/support/AcquisitionWriter.h"

int main(int argc, char** argv) {
  using namespace VelmorPexton::Testing;
  if (argc != 3) {
    std::cerr << "usage: velmor_acquisition_writer RAW_PATH STREAM_FOLDER\n";
    return 2;
  }
  MsRawFileFixture fixture = MsRawFileFixture::ThreeScans();
  const auto pattern = fixture.scans[0];
  fixture.scans.clear();
  for (int i = 1; i <= 20; ++i) {
    auto scan = pattern;
    scan.startTime = 0.1 * i;
    scan.packet.Centroids = {{{149.0 + i, 1000.0f}, {249.0 + i, 10.0f * static_cast<float>(i)}}};
    fixture.scans.push_back(scan);
  }
  AcquisitionWriter writer(argv[1], argv[2], fixture);
  std::string command;
  while (std::getline(std::cin, command)) {
    bool done = true;
    try {
      if (command == "start") {
        writer.Start();
      } else if (command == "scan") {
        done = writer.AddScan();
      } else if (command == "finish") {
        writer.Finish();
      } else {
        done = false;
      }
    } catch (const std::exception& failure) {
      std::cerr << failure.what() << "\n";
      done = false;
    }
    std::cout << (done ? "ok" : "failed") << std::endl;
  }
  return 0;
}
