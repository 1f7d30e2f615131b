#pragma once
// A raw file of detector devices only: a photodiode array and a UV detector of discrete
// channels, each scan's packet in the device's packet stream just before the next, with knobs
// for the stored units, scales and steps and for a scan whose packet cannot be read.
#include <cstdint>
#include <string>
#include <vector>

namespace VelmorPexton::Testing {

struct DetectorRawFile {
  static constexpr std::int32_t kRevision = 66;

  // One spectrum: `values` at wavelengths `startWavelength` + k x `timeWavelengthStep`.
  struct PdaScan {
    std::vector<std::int32_t> values;
    double tic = 0.0;  // the scan index's stored total
    double auScale = 1.0;
    double startWavelength = 200.0;
    double timeWavelengthStep = 1.0;
    std::uint32_t wavelengthStep = 0;
    bool damaged = false;  // the index points past the packet stream
  };
  // One value per channel.
  struct UvScan {
    std::vector<double> values;
    double tic = 0.0;
  };

  // AbsorbanceUnits as stored: 1 Au, 2 MilliAu, 3 MicroAu.
  // An unknown unit (0) is settled from the model and software version.
  std::int32_t pdaUnit = 1;
  std::string pdaSoftwareVersion;
  std::vector<PdaScan> pdaScans;
  double pdaLowWavelength = 200.0, pdaHighWavelength = 400.0;  // the run header's range
  std::int32_t uvUnit = 2;
  std::int32_t uvChannels = 3;
  std::vector<UvScan> uvScans;

  // Scan n of either device starts at 0.1 x n minutes. The UV device is the first UV-type
  // device of the file (controller type 4), the photodiode array the second (type 3).
  std::vector<std::uint8_t> Build() const;
};

}  // namespace VelmorPexton::Testing
