// The writer process of the kill test and of the Python test of a written file: writes the
// whole session of tests/capi/WriterSession.h into one raw file and saves it in full.
//   velmor_writer_session RAW_PATH
// Exits 0 once the file is saved; otherwise names the failed step on standard error and exits 1.
#include <iostream>
#include <string>

#include "tests/capi/WriterSession.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: velmor_writer_session RAW_PATH\n";
    return 2;
  }
  const std::string failure = VelmorPexton::Testing::WriteWholeFile(argv[1]);
  if (!failure.empty()) {
    std::cerr << "velmor_writer_session: " << failure << "\n";
    return 1;
  }
  return 0;
}
