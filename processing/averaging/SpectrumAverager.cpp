/*
 * Averages FT profile scans, or adds or subtracts two, on one common mass axis. A target converter
 * derived from the first scan fixes the axis, the scans are summed onto it, and centroids are
 * detected in the sum and given noise and, where asked for, charges. Both GetAverage overloads
 * lead to Average, and Add and Subtract lead to Combine; these pack their sums with BuildResult.
 * GetAverageCentroids stops at the centroids and works on an axis kept per thread between calls. A
 * scan creator must be initialized with the scan numbers before scans are requested by position.
 */
#include "processing/averaging/SpectrumAverager.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "base/Exceptions.h"
#include "data/reader/IDetectorReaderBase.h"
#include "data/reader/IDetectorReaderPlus.h"
#include "data/spectra/Range.h"
#include "data/spectra/Scan.h"
#include "processing/averaging/CentroidDetection.h"
#include "processing/charge/ChargeAssignment.h"
#include "processing/averaging/FtTargetSpectrum.h"
#include "processing/averaging/NoiseCalculator.h"
#include "processing/averaging/ProfileCompression.h"
#include "processing/averaging/ProfileSummation.h"
#include "processing/averaging/ScanFromFileCreator.h"
#include "processing/averaging/ScanFromListCreator.h"

namespace VelmorPexton::Corvane::BackgroundSubtraction {

namespace DB = Data::Business;
namespace DI = Data::Interfaces;

namespace {

// Compared with the capacity of each array, not its size, because the capacity is what stays
// allocated. 524,288 doubles take 4 MB, and masses and intensities each have such an array.
constexpr std::size_t kKeptAxisSamples = std::size_t{1} << 19;

// The room of one thread's last common axis, kept for axes of up to half a million samples
// (8 MB a thread); a longer one goes back to the system when its average ends.
thread_local ProfileData keptAxis;

// The grid whose masses the kept axis holds, so that an average over the same grid (the same
// scans averaged again, or scans of one calibration and range) takes them as they are.
struct AxisGrid {
  double Coefficient1 = 0.0, Coefficient2 = 0.0, Coefficient3 = 0.0;
  double BaseFrequency = 0.0, DeltaFrequency = 0.0, HighestMass = 0.0;
  // False until a grid is filled in, so an empty description matches nothing, not even another
  // empty one.
  bool Valid = false;
  // The length of the computed axis. Same leaves it out, since a wanted grid does not know its
  // length before the masses exist; MassesOf checks it separately.
  std::size_t Samples = 0;

  static AxisGrid Of(const DB::MassToFrequencyConverter& target) {
    AxisGrid grid;
    grid.Coefficient1 = target.Coefficient1();
    grid.Coefficient2 = target.Coefficient2();
    grid.Coefficient3 = target.Coefficient3();
    grid.BaseFrequency = target.BaseFrequency();
    grid.DeltaFrequency = target.DeltaFrequency();
    grid.HighestMass = target.HighestMass();
    grid.Valid = true;
    return grid;
  }
  // Bit for bit, so that the masses are those MassAxis would compute.
  bool Same(const AxisGrid& other) const {
    // Comparing bits tells 0.0 from -0.0 and lets a NaN match an identical NaN, neither of which
    // == would do.
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    return Valid && other.Valid && bits(Coefficient1) == bits(other.Coefficient1) &&
           bits(Coefficient2) == bits(other.Coefficient2) && bits(Coefficient3) == bits(other.Coefficient3) &&
           bits(BaseFrequency) == bits(other.BaseFrequency) && bits(DeltaFrequency) == bits(other.DeltaFrequency) &&
           bits(HighestMass) == bits(other.HighestMass);
  }
};
// Describes the masses in keptAxis. The two must be taken and put back together, or a later
// average would accept masses of another grid.
thread_local AxisGrid keptGrid;

// Borrows the thread's kept axis for the life of the object: the constructor takes it out and the
// destructor puts it back. While it is open, the masses must not be changed, since Grid goes on
// vouching for them.
struct AxisRoom {
  AxisRoom() : Profile(std::move(keptAxis)), Grid(keptGrid) {
    // A fresh ProfileData has no capacity, which the destructor reads as an empty place. The
    // cleared grid makes an average started meanwhile on this thread compute its own masses.
    keptAxis = ProfileData();
    keptGrid = AxisGrid();
  }
  ~AxisRoom() {
    // The last test finds out whether an inner average on this thread has already put its axis
    // back. If so, that one stays and this one is freed.
    if (Profile.Masses.capacity() <= kKeptAxisSamples && Profile.Intensities.capacity() <= kKeptAxisSamples &&
        keptAxis.Masses.capacity() == 0) {
      keptAxis = std::move(Profile);
      keptGrid = Grid;
    }
  }
  AxisRoom(const AxisRoom&) = delete;
  AxisRoom& operator=(const AxisRoom&) = delete;
  // The masses of `target`'s grid in the profile: computed unless the room already holds them.
  void MassesOf(const DB::MassToFrequencyConverter& target) {
    AxisGrid wanted = AxisGrid::Of(target);
    // Only the masses are reused. The intensities still hold the previous sum, so the caller has
    // to zero them.
    if (wanted.Same(Grid) && Profile.Masses.size() == Grid.Samples) return;
    // Not valid until computed, in case the computing fails.
    Grid = AxisGrid();
    FtTargetSpectrum::MassAxis(target, Profile.Masses);
    wanted.Samples = Profile.Masses.size();
    Grid = wanted;
  }
  ProfileData Profile;
  AxisGrid Grid;
};

// The averaged scan: one segment over the compressed profile, the centroids with their noise,
// statistics summarising the profile, and the first scan's tolerance settings.
// The profile's arrays become the result's segment, moved rather than copied.
std::shared_ptr<DB::Scan> BuildResult(const DB::Scan& firstScan, ProfileData profile,
                                      const std::vector<CentroidStreamPoint>& centroids,
                                      const NoiseInformation& noise,
                                      const std::shared_ptr<DB::MassToFrequencyConverter>& target) {
  // Both arrays are cut to the shorter length, so that positions, intensities, flags and the
  // segment size agree.
  const std::size_t n = std::min(profile.Masses.size(), profile.Intensities.size());
  profile.Masses.resize(n);
  profile.Intensities.resize(n);
  double tic = 0.0;
  for (const double intensity : profile.Intensities) tic += intensity;
  // The end masses are read now because the array is moved into the segment below. An empty
  // profile has no front or back, hence the 0.
  const double lowMass = n > 0 ? profile.Masses.front() : 0.0;
  const double highMass = n > 0 ? profile.Masses.back() : 0.0;
  auto segments = std::make_shared<DB::SegmentedScan>();
  segments->SetPositions(Data::MakeSharedArray(std::move(profile.Masses)));
  segments->SetIntensities(Data::MakeSharedArray(std::move(profile.Intensities)));
  segments->SetFlags(Data::MakeZeroedArray<Data::PeakOptions>(n));
  segments->SetSegmentSizes(Data::MakeSharedArray<std::int32_t>({Data::SharedArrayCount(n)}));
  // An empty profile takes the range from the target's segment range if there is one, otherwise a
  // default range.
  DB::Range range = n > 0 ? DB::Range(lowMass, highMass)
                          : (target->SegmentRange() ? DB::Range(*target->SegmentRange()) : DB::Range());
  segments->SetRanges(Data::MakeSharedArray<DB::Range>({range}));

  const std::size_t k = centroids.size();
  auto stream = std::make_shared<DB::CentroidStream>();
  std::vector<double> masses(k), intensities(k), resolutions(k), charges(k), noises(k), baselines(k);
  const NoisePackets& aligned = noise.ScanAlignedNoise;
  for (std::size_t i = 0; i < k; ++i) {
    masses[i] = centroids[i].Position;
    intensities[i] = centroids[i].Intensity;
    resolutions[i] = centroids[i].Resolution;
    charges[i] = static_cast<double>(centroids[i].Charge);
    // Noise is matched to centroids by index. Where the noise list is shorter, the rest get 0:
    // with 3 centroids and 2 noise values, the third has noise 0. Baselines follow the same rule.
    noises[i] = i < aligned.Noise.size() ? aligned.Noise[i] : 0.0;
    baselines[i] = i < aligned.BaseLine.size() ? aligned.BaseLine[i] : 0.0;
  }
  stream->SetMasses(Data::MakeSharedArray(std::move(masses)));
  stream->SetIntensities(Data::MakeSharedArray(std::move(intensities)));
  stream->SetResolutions(Data::MakeSharedArray(std::move(resolutions)));
  stream->SetCharges(Data::MakeSharedArray(std::move(charges)));
  stream->SetNoises(Data::MakeSharedArray(std::move(noises)));
  stream->SetBaselines(Data::MakeSharedArray(std::move(baselines)));
  stream->SetFlags(Data::MakeZeroedArray<Data::PeakOptions>(k));
  stream->SetLength(Data::SharedArrayCount(k));
  if (const auto& first = firstScan.CentroidScan()) {
    stream->SetCoefficients(Data::CopySharedArray(first->Coefficients()));
    stream->SetCoefficientsCount(first->CoefficientsCount());
  }

  // The statistics are copied because the setters below would otherwise change those of the first
  // scan. Fields not set here keep the first scan's values.
  auto stats = firstScan.ScanStatistics() ? std::make_shared<DB::ScanStatistics>(*firstScan.ScanStatistics())
                                          : std::make_shared<DB::ScanStatistics>();
  stats->SetTIC(tic);
  double baseMass = 0.0;
  double baseIntensity = 0.0;
  for (std::size_t i = 0; i < k; ++i) {
    // The first centroid always becomes the starting base peak, so a difference with only negative
    // intensities still reports a real one. The strict comparison keeps the earlier of equals: 5,
    // 9, 9 gives the second centroid.
    if (i == 0 || centroids[i].Intensity > baseIntensity) {
      baseMass = centroids[i].Position;
      baseIntensity = centroids[i].Intensity;
    }
  }
  stats->SetBasePeakMass(baseMass);
  stats->SetBasePeakIntensity(baseIntensity);
  stats->SetPacketCount(Data::SharedArrayCount(n));
  // With an empty profile the low and high mass copied from the first scan remain.
  if (n > 0) {
    stats->SetLowMass(lowMass);
    stats->SetHighMass(highMass);
  }

  auto result = std::make_shared<DB::Scan>(target, noise.RawFileNoise);
  result->SetCentroidScan(std::move(stream));
  result->SetSegmentedScan(std::move(segments));
  // The scan type has to be read before the next line moves the statistics away.
  result->SetScanType(stats->ScanType());
  result->SetScanStatistics(std::move(stats));
  result->SetMassResolution(firstScan.MassResolution());
  result->SetIsUserTolerance(firstScan.IsUserTolerance());
  result->SetToleranceUnit(firstScan.ToleranceUnit());
  result->SetSubtractionPointer(firstScan.SubtractionPointer());
  result->SetScanAdder(firstScan.ScanAdder());
  result->SetPreferCentroids(true);
  return result;
}

// A count below 2, including an unset 0, stands for a single scan, so sums of counts never lose an
// operand.
std::int32_t CombinedCount(const DB::Scan& scan) { return scan.ScansCombined() < 2 ? 1 : scan.ScansCombined(); }

}  // namespace

// Takes the scan numbers from the statistics, in their order, so a list position means the same
// scan for the statistics and for the creator. Without a creator, scans are read from the file on
// the calling thread. An empty list is rejected later, in Average.
std::shared_ptr<DB::Scan> SpectrumAverager::GetAverage(
    const std::shared_ptr<DI::IDetectorReaderBase>& rawFile,
    const std::vector<std::shared_ptr<DB::ScanStatistics>>* scanStatistics, const std::shared_ptr<DB::Scan>& firstScan,
    std::int32_t cacheLimit, std::shared_ptr<DI::IScanCreator> scanCreator) const {
  if (!rawFile) throw Data::ArgumentNullException("rawFile");
  if (!scanStatistics) throw Data::ArgumentNullException("scanStatistics");
  std::vector<std::int32_t> scanNumbers;
  scanNumbers.reserve(scanStatistics->size());
  for (const auto& stats : *scanStatistics) {
    // A null entry fails before the creator is initialized, so before any scan is read ahead.
    if (!stats) throw Data::ArgumentNullException("scanStatistics");
    scanNumbers.push_back(stats->ScanNumber());
  }
  if (!scanCreator) scanCreator = std::make_shared<ScanFromFileCreator>(rawFile);
  scanCreator->Initialize(scanNumbers, cacheLimit);
  return Average(rawFile, *scanCreator, scanNumbers, firstScan);
}

// Follows the multi-scan path of Average up to the centroids and returns only their positions and
// intensities. Charges, compression and the result scan are skipped.
bool SpectrumAverager::GetAverageCentroids(const std::shared_ptr<DI::IDetectorReaderBase>& rawFile,
                                           const std::vector<std::shared_ptr<DB::ScanStatistics>>* scanStatistics,
                                           const std::shared_ptr<DB::Scan>& firstScan, std::int32_t cacheLimit,
                                           std::shared_ptr<DI::IScanCreator> scanCreator, std::vector<double>& masses,
                                           std::vector<double>& intensities) const {
  // These cases return false and leave the outputs untouched. Without charge determinations
  // Average detects centroids in the compressed profile, not in the full sum used here, so that
  // setting is turned down as well. A null entry in the list throws instead.
  if (!rawFile || !scanStatistics || scanStatistics->size() < 2 || !firstScan ||
      ftOptions_.MaxChargeDeterminations() == 0) {
    return false;
  }
  std::vector<std::int32_t> scanNumbers;
  scanNumbers.reserve(scanStatistics->size());
  for (const auto& stats : *scanStatistics) {
    if (!stats) throw Data::ArgumentNullException("scanStatistics");
    scanNumbers.push_back(stats->ScanNumber());
  }
  if (!scanCreator) scanCreator = std::make_shared<ScanFromFileCreator>(rawFile);
  scanCreator->Initialize(scanNumbers, cacheLimit);
  // The lambdas below hold this reference, so scanCreator must stay alive until the noise step has
  // finished; as a parameter it does.
  DI::IScanCreator& creator = *scanCreator;
  const FindSegmentedScan findSegmentedScan = [&creator](std::int32_t index) {
    return creator.CreateSegmentedScan(index);
  };
  const FindCentroids findCentroids = [&creator](std::int32_t index) { return creator.CreateCentroidStream(index); };
  const auto count = Data::SharedArrayCount(scanNumbers.size());
  const auto target = FtTargetSpectrum::Parameters(*firstScan, findSegmentedScan, count);
  // The axis of the last average on this thread lends its room: an axis runs to millions of
  // samples, and fresh pages for it on every call cost more than the average itself. The room
  // is taken out while in use, so that an average this thread starts meanwhile (a scan read
  // that waits by running other work) builds its own axis instead of overwriting this one,
  // and it goes back on every way out, a failure too, only when it is small enough to keep.
  AxisRoom room;
  ProfileData& profile = room.Profile;
  room.MassesOf(*target);
  // Sizes the intensities to the axis and clears what the previous average on this thread left;
  // otherwise the new scans would be added to the old sum.
  profile.Intensities.assign(profile.Masses.size(), 0.0);
  if (ftOptions_.MergeInParallel()) {
    ProfileSummation::SumParallel(findSegmentedScan, profile, count, ftOptions_.MergeTaskBatching());
  } else {
    ProfileSummation::SumSerial(findSegmentedScan, profile, count);
  }
  const auto centroids = CentroidDetection::CentroidizeProfileSpectrum(profile);
  // The returned noise is not kept, but an exception from this step leaves the method just as it
  // would leave Average.
  NoiseCalculator::CalculateNoiseInfo(rawFile, findCentroids, centroids, scanNumbers,
                                      ftOptions_.UseNoiseTableWhenAvailable());
  // The outputs are resized only now, replacing whatever the caller had in them. No centroids
  // gives two empty vectors and still true.
  masses.resize(centroids.size());
  intensities.resize(centroids.size());
  for (std::size_t i = 0; i < centroids.size(); ++i) {
    masses[i] = centroids[i].Position;
    intensities[i] = centroids[i].Intensity;
  }
  return true;
}

std::shared_ptr<DB::Scan> SpectrumAverager::GetAverage(const std::shared_ptr<DI::IDetectorReaderBase>& rawFile,
                                                       const std::vector<std::int32_t>* scanNumbers,
                                                       const std::shared_ptr<DB::Scan>& firstScan,
                                                       std::int32_t cacheLimit) const {
  if (!rawFile) throw Data::ArgumentNullException("rawFile");
  if (!scanNumbers) throw Data::ArgumentNullException("scanNumbers");
  // The creator lives on the stack and is used by reference, which holds because Average has
  // finished with it when it returns.
  ScanFromFileCreator creator(rawFile);
  creator.Initialize(*scanNumbers, cacheLimit);
  return Average(rawFile, creator, *scanNumbers, firstScan);
}

// Expects a creator already initialized with these same scanNumbers, as it asks for scans by
// position from 0 to count - 1.
std::shared_ptr<DB::Scan> SpectrumAverager::Average(const std::shared_ptr<DI::IDetectorReaderBase>& rawFile,
                                                    DI::IScanCreator& creator,
                                                    const std::vector<std::int32_t>& scanNumbers,
                                                    const std::shared_ptr<DB::Scan>& firstScan) const {
  if (scanNumbers.empty()) {
    throw Data::ArgumentNullException("scanNumbers", "The scan number list must not be null or empty.");
  }
  if (!firstScan) throw Data::ArgumentNullException("firstScan");
  const FindSegmentedScan findSegmentedScan = [&creator](std::int32_t index) {
    return creator.CreateSegmentedScan(index);
  };
  const FindCentroids findCentroids = [&creator](std::int32_t index) { return creator.CreateCentroidStream(index); };
  // Null when the reader lacks the extended interface. Only the single-scan branch needs it, and
  // that branch then goes without a noise table.
  const auto readerPlus = std::dynamic_pointer_cast<DI::IDetectorReaderPlus>(rawFile);
  const auto count = Data::SharedArrayCount(scanNumbers.size());

  // One scan needs no summing, so firstScan's own segments, centroids and statistics are passed on
  // as they are; nothing is detected or compressed. The new scan object adds the target converter
  // and, if the option and reader allow, the noise table.
  if (count == 1) {
    auto target = FtTargetSpectrum::Parameters(*firstScan, findSegmentedScan, 1);
    Data::SharedArray<DB::NoiseAndBaseline> table;
    if (readerPlus && ftOptions_.UseNoiseTableWhenAvailable()) {
      table = NoiseCalculator::CreateNoiseAndBaselines(NoiseCalculator::NoiseFromFile(readerPlus, scanNumbers), 1);
    }
    auto result = std::make_shared<DB::Scan>(std::move(target), std::move(table));
    result->SetCentroidScan(firstScan->CentroidScan());
    result->SetSegmentedScan(firstScan->SegmentedScan());
    result->SetScanStatistics(firstScan->ScanStatistics());
    result->SetScanType(firstScan->ScanType());
    result->SetMassResolution(firstScan->MassResolution());
    result->SetIsUserTolerance(firstScan->IsUserTolerance());
    result->SetToleranceUnit(firstScan->ToleranceUnit());
    result->SetPreferCentroids(true);
    result->SetScansCombined(1);
    return result;
  }

  const auto target = FtTargetSpectrum::Parameters(*firstScan, findSegmentedScan, count);
  // Unlike GetAverageCentroids, this path builds a profile of its own, because BuildResult moves
  // the arrays into the returned scan.
  ProfileData profile = FtTargetSpectrum::Profile(*target);
  if (ftOptions_.MergeInParallel()) {
    ProfileSummation::SumParallel(findSegmentedScan, profile, count, ftOptions_.MergeTaskBatching());
  } else {
    ProfileSummation::SumSerial(findSegmentedScan, profile, count);
  }
  // Shared by both branches below, which call it at different points but each time with the
  // centroids just detected.
  auto noiseFor = [&](const std::vector<CentroidStreamPoint>& centroids) {
    return NoiseCalculator::CalculateNoiseInfo(rawFile, findCentroids, centroids, scanNumbers,
                                               ftOptions_.UseNoiseTableWhenAvailable());
  };
  std::vector<CentroidStreamPoint> centroids;
  NoiseInformation noise;
  // The order differs by branch. With charge determinations, centroids and charges both come from
  // the full profile, so compression has to wait until they are done. Without them the profile is
  // compressed first and the centroids are detected in the compressed one. Swapping the steps
  // would change the data that detection works on.
  if (ftOptions_.MaxChargeDeterminations() != 0) {
    centroids = CentroidDetection::CentroidizeProfileSpectrum(profile);
    noise = noiseFor(centroids);
    ChargeAssignment::AssignCharges(profile, centroids, ftOptions_.MaxChargeDeterminations());
    profile = ProfileCompression::Compress(std::move(profile));
  } else {
    profile = ProfileCompression::Compress(std::move(profile));
    centroids = CentroidDetection::CentroidizeProfileSpectrum(profile);
    noise = noiseFor(centroids);
  }
  auto result = BuildResult(*firstScan, std::move(profile), centroids, noise, target);
  // Counts the list entries, whereas Combine adds up the counts its operands carry.
  result->SetScansCombined(count);
  return result;
}

std::shared_ptr<DB::Scan> SpectrumAverager::Add(const DB::Scan& firstScan, const DB::Scan& secondScan) {
  return Combine(firstScan, secondScan, false);
}

// The order of the operands matters: the background is the one subtracted, and the foreground
// supplies the axis parameters, statistics and tolerance settings of the result.
std::shared_ptr<DB::Scan> SpectrumAverager::Subtract(const DB::Scan& foregroundScan, const DB::Scan& backgroundScan) {
  return Combine(foregroundScan, backgroundScan, true);
}

std::shared_ptr<DB::Scan> SpectrumAverager::Combine(const DB::Scan& firstScan, const DB::Scan& secondScan,
                                                    bool subtract) const {
  // Shallow copies: the operands' data are shared, not copied, for the length of the call.
  const auto first = std::make_shared<const DB::Scan>(firstScan);
  const auto second = std::make_shared<const DB::Scan>(secondScan);
  // Position 0 is the first operand and position 1 the second. SumTwo is given only this lookup
  // and the subtract flag, so the order here decides which scan is subtracted.
  const ScanFromListCreator creator({first, second});
  const FindSegmentedScan findSegmentedScan = [&creator](std::int32_t index) {
    return creator.CreateSegmentedScan(index);
  };
  const FindCentroids findCentroids = [&creator](std::int32_t index) { return creator.CreateCentroidStream(index); };

  const auto target = FtTargetSpectrum::Parameters(firstScan, findSegmentedScan, 2);
  ProfileData profile = FtTargetSpectrum::Profile(*target);
  ProfileSummation::SumTwo(findSegmentedScan, profile, subtract);
  std::vector<CentroidStreamPoint> centroids = CentroidDetection::CentroidizeProfileSpectrum(profile);
  // An operand without statistics gets scan number 0, so the list still has one entry per operand.
  const std::vector<std::int32_t> scanNumbers = {
      firstScan.ScanStatistics() ? firstScan.ScanStatistics()->ScanNumber() : 0,
      secondScan.ScanStatistics() ? secondScan.ScanStatistics()->ScanNumber() : 0};
  NoiseInformation noise;
  // The noise tables are used only if both operands have one and the option is on. They are merged
  // into one table, from which each centroid gets its noise. If either is absent, noise comes from
  // the operands' centroid streams.
  if (firstScan.HasNoiseTable() && secondScan.HasNoiseTable() && ftOptions_.UseNoiseTableWhenAvailable()) {
    noise.RawFileNoise = NoiseCalculator::CreateNoiseAndBaselines(NoiseCalculator::NoiseFromScans(first, second), 2);
    noise.ScanAlignedNoise = NoiseCalculator::BuildNoiseDataForScan(centroids, noise.RawFileNoise);
  } else {
    noise = NoiseCalculator::CalculateNoiseInfo(findCentroids, centroids, scanNumbers);
  }
  // Charges are assigned on the full profile, so this must stay ahead of the compression. The
  // limit is passed on without the test for 0 that Average makes.
  ChargeAssignment::AssignCharges(profile, centroids, ftOptions_.MaxChargeDeterminations());
  profile = ProfileCompression::Compress(std::move(profile));
  auto result = BuildResult(firstScan, std::move(profile), centroids, noise, target);
  // The counts are added for a difference too: an average of 4 scans minus a single scan with
  // count 0 gives 4 + 1 = 5.
  result->SetScansCombined(CombinedCount(firstScan) + CombinedCount(secondScan));
  return result;
}

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
