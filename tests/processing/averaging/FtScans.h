#pragma once
// FT profile scans built in memory: scan points at the frequencies f0 - i * df of the
// calibration mass = 1e6 / f (the second stored coefficient), so that scans whose f0 differ by
// whole steps share the sample masses of one grid exactly.
#include <cstdint>
#include <memory>
#include <vector>

#include "data/core/CommonData.h"
#include "data/spectra/CentroidStream.h"
#include "data/spectra/Scan.h"
#include "data/spectra/ScanStatistics.h"
#include "data/spectra/SegmentedScan.h"
#include "tests/support/InMemoryRawData.h"

namespace VelmorPexton::Testing {

inline constexpr double kFtC1 = 1e6;

inline double FtMass(double frequency) { return kFtC1 / frequency; }

inline std::vector<double> FtMasses(double f0, std::size_t count, double df = 1.0) {
  std::vector<double> masses(count);
  for (std::size_t i = 0; i < count; ++i) masses[i] = FtMass(f0 - static_cast<double>(i) * df);
  return masses;
}

// A centroid stream carrying the calibration, with the given centroids (masses, noises,
// baselines; intensities 1).
inline std::shared_ptr<Corvane::Data::Business::CentroidStream> FtCentroids(std::int32_t scanNumber,
                                                                            std::vector<double> masses = {},
                                                                            std::vector<double> noises = {},
                                                                            std::vector<double> baselines = {}) {
  namespace D = Corvane::Data;
  auto stream = std::make_shared<D::Business::CentroidStream>();
  const auto count = static_cast<std::int32_t>(masses.size());
  stream->SetIntensities(D::MakeSharedArray(std::vector<double>(masses.size(), 1.0)));
  stream->SetResolutions(D::MakeSharedArray(std::vector<double>(masses.size(), 0.0)));
  stream->SetCharges(D::MakeSharedArray(std::vector<double>(masses.size(), 0.0)));
  stream->SetFlags(D::MakeZeroedArray<D::PeakOptions>(masses.size()));
  stream->SetMasses(D::MakeSharedArray(std::move(masses)));
  stream->SetNoises(D::MakeSharedArray(std::move(noises)));
  stream->SetBaselines(D::MakeSharedArray(std::move(baselines)));
  stream->SetLength(count);
  stream->SetCoefficients(D::MakeSharedArray<double>({0.0, 0.0, kFtC1, 0.0}));
  stream->SetScanNumber(scanNumber);
  return stream;
}

// An FT profile scan (packet type 21) with one point per intensity, starting at frequency f0.
inline std::shared_ptr<Corvane::Data::Business::Scan> FtScan(
    std::int32_t scanNumber, double f0, std::vector<double> intensities,
    std::shared_ptr<Corvane::Data::Business::CentroidStream> centroids = nullptr) {
  namespace D = Corvane::Data;
  auto masses = FtMasses(f0, intensities.size());
  auto scan = std::make_shared<D::Business::Scan>();
  auto segments = D::Business::SegmentedScan::FromMassesAndIntensities(D::MakeSharedArray(masses),
                                                                       D::MakeSharedArray(intensities));
  segments->SetScanNumber(scanNumber);
  scan->SetSegmentedScan(segments);
  scan->SetCentroidScan(centroids ? centroids : FtCentroids(scanNumber));
  auto stats = std::make_shared<D::Business::ScanStatistics>();
  stats->SetScanNumber(scanNumber);
  stats->SetPacketType(D::Business::CommonData::FTProfileType);
  stats->SetScanType("FTMS + p ESI Full ms [100.00-200.00]");
  if (!masses.empty()) {
    stats->SetLowMass(masses.front());
    stats->SetHighMass(masses.back());
  }
  scan->SetScanStatistics(stats);
  scan->SetScanType(stats->ScanType());
  return scan;
}

// A five-point peak of `height` centred at `center`, zeros elsewhere.
inline std::vector<double> PeakAt(std::size_t count, std::size_t center, double height) {
  std::vector<double> values(count, 0.0);
  const double shape[] = {0.1, 0.4, 1.0, 0.4, 0.1};
  for (std::size_t k = 0; k < 5; ++k) {
    const std::size_t at = center + k - 2;
    if (at < count) values[at] = height * shape[k];
  }
  return values;
}

// An in-memory MS device holding the scans (their statistics, segments and centroids).
inline std::shared_ptr<InMemoryRawData> FtFile(
    const std::vector<std::shared_ptr<Corvane::Data::Business::Scan>>& scans) {
  auto file = std::make_shared<InMemoryFile>();
  auto& ms = file->Devices.emplace_back();
  for (const auto& scan : scans) {
    const auto& segments = *scan->SegmentedScan();
    auto& stored = ms.AddScan(scan->ScanStatistics()->ScanNumber(), 0.1 * scan->ScanStatistics()->ScanNumber(),
                              *segments.Positions(), *segments.Intensities(), scan->ScanType());
    stored.Statistics.SetPacketType(Corvane::Data::Business::CommonData::FTProfileType);
    stored.Centroids = scan->CentroidScan();
  }
  auto reader = InMemoryRawData::Open(file);
  reader->SelectInstrument(Corvane::Data::Business::Device::MS, 1);
  return reader;
}

}  // namespace VelmorPexton::Testing
