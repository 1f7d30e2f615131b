/*
 * Builds small centroid streams in memory and checks what CentroidStream derives from its parallel
 * arrays: signal to noise, the cached base peak, sums over mass ranges, validation, copies and
 * conversions. Where consistent data is wanted, Stream turns rows of Centroid into label peaks and
 * passes them to SetLabelPeaks, which sets arrays and length together; tests of disagreeing arrays
 * set both by hand. Getters such as Masses() hand out the live arrays, so writing through them
 * tells a shared array from a copy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/spectra/CentroidStream.h"
#include "base/Exceptions.h"
#include "data/spectra/MassOptions.h"
#include "data/spectra/RangeFactory.h"
#include "data/spectra/SegmentedScan.h"
#include "data/spectra/SimpleScan.h"

namespace {
using namespace VelmorPexton::Corvane::Data;
using namespace VelmorPexton::Corvane::Data::Business;
using Ranges = std::vector<std::shared_ptr<Interfaces::IRangeAccess>>;

// Rows are initialised by position, as in {500.0, 100.0, 0, 10.0, 40.0} for mass, intensity,
// resolution, baseline and noise. Reordering the fields would silently change the test data.
struct Centroid {
  double mass, intensity, resolution = 0, baseline = 0, noise = 0, charge = 0;
  PeakOptions flag = PeakOptions::None;
};

std::shared_ptr<CentroidStream> Stream(const std::vector<Centroid>& centroids) {
  std::vector<LabelPeak> peaks;
  for (const Centroid& c : centroids) {
    LabelPeak p;
    p.SetMass(c.mass);
    p.SetIntensity(c.intensity);
    p.SetResolution(c.resolution);
    p.SetBaseline(c.baseline);
    p.SetNoise(c.noise);
    p.SetCharge(c.charge);
    p.SetFlag(c.flag);
    peaks.push_back(p);
  }
  auto stream = std::make_shared<CentroidStream>();
  stream->SetLabelPeaks(peaks);
  return stream;
}

TEST(CentroidStreamTest, SignalToNoise) {
  // The ratio is (intensity - baseline) / (noise - baseline), never below 0. When noise does not
  // exceed baseline the divisor drops out, as in 100 - 10 = 90.
  struct Case {
    double intensity, baseline, noise, expected;
  } cases[] = {
      {100.0, 10.0, 10.0, 90.0},  // noise not above baseline: the signal itself
      {100.0, 10.0, 40.0, 3.0},   // 90 / 30
      {5.0, 10.0, 40.0, 0.0},     // below the baseline
      {100.0, 0.0, 0.0, 100.0},
  };
  for (const Case& c : cases) {
    auto stream = Stream({{500.0, c.intensity, 0, c.baseline, c.noise}});
    auto peaks = stream->GetLabelPeaks();
    ASSERT_TRUE(peaks);
    EXPECT_DOUBLE_EQ((*peaks)[0].SignalToNoise(), c.expected) << c.intensity << " " << c.noise;
    EXPECT_DOUBLE_EQ(stream->GetCentroids().at(0)->SignalToNoise(), c.expected);
    // A peak fetched alone by index reports a ratio of 0, even in the row where both bulk getters
    // give 90.
    EXPECT_EQ(stream->GetLabelPeak(0)->SignalToNoise(), 0.0);
  }
}

TEST(CentroidStreamTest, BasePeakTiesKeepTheFirstAndMutationsRefresh) {
  // Masses 200 and 300 tie at 9.0. Resolution and noise differ per row, so the checks also show
  // that they come from the same index as the winning mass.
  auto stream = Stream({{100.0, 5.0, 1000.0, 0, 1.0}, {200.0, 9.0, 2000.0, 0, 2.0}, {300.0, 9.0, 3000.0, 0, 3.0}});
  EXPECT_EQ(stream->BasePeakMass(), 200.0);
  EXPECT_EQ(stream->BasePeakIntensity(), 9.0);
  EXPECT_EQ(stream->BasePeakResolution(), 2000.0);
  EXPECT_EQ(stream->BasePeakNoise(), 2.0);

  // The cached base peak follows every change made through the stream.
  std::vector<LabelPeak> replacement(1);
  replacement[0].SetMass(700.0);
  replacement[0].SetIntensity(1.0);
  ASSERT_TRUE(stream->SetLabelPeaks(replacement));
  EXPECT_EQ(stream->BasePeakMass(), 700.0);
  // Replacing the intensities alone also refreshes the cached peak; mass 700 stays at index 0 and
  // now pairs with 50.
  stream->SetIntensities(MakeSharedArray<double>({50.0}));
  EXPECT_EQ(stream->BasePeakIntensity(), 50.0);
  stream->Resize(2);
  EXPECT_EQ(stream->BasePeakIntensity(), 50.0);
  (*stream->Masses())[1] = 800.0;
  (*stream->Intensities())[1] = 60.0;
  EXPECT_EQ(stream->BasePeakIntensity(), 50.0);  // changed in place: cached until refreshed
  stream->RefreshBaseDetails();
  EXPECT_EQ(stream->BasePeakMass(), 800.0);
  stream->Clear();
  EXPECT_EQ(stream->BasePeakMass(), 0.0);

  CentroidStream empty;
  EXPECT_EQ(empty.BasePeakIntensity(), 0.0);
}

TEST(CentroidStreamTest, PeaksOfEmptyStreamsAndIndexBounds) {
  CentroidStream empty;
  // With no peaks, GetLabelPeaks yields nothing to dereference while GetCentroids yields an empty
  // container, so callers must test the first result.
  EXPECT_FALSE(empty.GetLabelPeaks());
  EXPECT_TRUE(empty.GetCentroids().empty());
  EXPECT_FALSE(empty.GetLabelPeak(0));
  EXPECT_FALSE(empty.SetLabelPeaks({}));
  EXPECT_FALSE(empty.Masses());
  EXPECT_EQ(empty.Length(), 0);

  auto stream = Stream({{1.0, 2.0}, {3.0, 4.0}});
  EXPECT_FALSE(stream->GetLabelPeak(2));
  EXPECT_FALSE(stream->GetLabelPeak(-1));
  EXPECT_EQ(stream->GetLabelPeak(1)->Mass(), 3.0);
  EXPECT_FALSE(stream->SetLabelPeaks({}));
  EXPECT_EQ(stream->Length(), 2);
}

TEST(CentroidStreamTest, ArraysShorterThanLengthReadAsZero) {
  CentroidStream stream;
  // Length decides how many peaks there are, not the arrays: three come back although there is one
  // intensity and no noise array.
  stream.SetLength(3);
  stream.SetMasses(MakeSharedArray<double>({1.0, 2.0, 3.0}));
  stream.SetIntensities(MakeSharedArray<double>({1.0}));
  auto peaks = stream.GetLabelPeaks();
  ASSERT_TRUE(peaks);
  EXPECT_EQ(peaks->size(), 3u);
  EXPECT_EQ((*peaks)[2].Mass(), 3.0);
  EXPECT_EQ((*peaks)[2].Intensity(), 0.0);
  EXPECT_EQ(stream.BasePeakMass(), 1.0);
  auto clone = stream.Clone();
  // Clone pads a short array with zeros up to Length, while an array that was never set stays
  // unset.
  EXPECT_EQ(*clone->Intensities(), (std::vector<double>{1.0, 0.0, 0.0}));
  EXPECT_FALSE(clone->Noises());
  const MassOptions options;
  EXPECT_DOUBLE_EQ(stream.SumIntensities(Ranges{RangeFactory::Create(0.0, 10.0)}, &options), 1.0);
  EXPECT_FALSE(stream.TryValidate());
}

TEST(CentroidStreamTest, RangeQueries) {
  auto stream = Stream({{100.0, 1.0}, {200.0, 5.0}, {200.5, 7.0}, {300.0, 11.0}});
  const MassOptions oneAmu(1.0, ToleranceUnits::amu);
  // Despite its name, SumMasses adds intensities: 5 at 200.0 and 7 at 200.5 give 12.
  EXPECT_DOUBLE_EQ(stream->SumMasses(Ranges{RangeFactory::Create(199.0, 201.0)}, 0.0), 12.0);
  // The range has no width, so the 1 amu tolerance widens it to 199 to 201 and takes in both
  // neighbours: the sum is 5 + 7, the base intensity 7.
  EXPECT_DOUBLE_EQ(stream->SumIntensities(Ranges{RangeFactory::Create(200.0, 200.0)}, &oneAmu), 12.0);
  EXPECT_DOUBLE_EQ(stream->BaseIntensity(Ranges{RangeFactory::Create(200.0, 200.0)}, &oneAmu), 7.0);
  EXPECT_DOUBLE_EQ(stream->BaseIntensity(Ranges{RangeFactory::Create(400.0, 500.0)}, &oneAmu), 0.0);
  // Overlapping ranges are summed one by one, so the peaks at 200.0 and 200.5 count twice: 1 + 5 +
  // 7, then 5 + 7 + 11.
  EXPECT_DOUBLE_EQ(
      stream->SumIntensities(Ranges{RangeFactory::Create(50.0, 250.0), RangeFactory::Create(150.0, 350.0)}, &oneAmu),
      13.0 + 23.0);
  EXPECT_THROW(stream->SumMasses(Ranges{nullptr}, 0.0), ArgumentNullException);
}

TEST(CentroidStreamTest, ValidateReportsFirstFailureInOrder) {
  const char* names[] = {"Baselines", "Charges", "Flags", "Intensities", "Masses", "Noises", "Resolutions"};
  for (int broken = 0; broken < 7; ++broken) {
    for (bool missing : {true, false}) {
      CentroidStream stream;
      stream.SetLength(2);
      // Every array after the broken one is wrong too: only the first failure is reported.
      auto size = [&](int which) -> std::size_t { return which >= broken ? 1 : 2; };
      // Gives null for the broken array in the missing pass, otherwise 1 or 2 zeros. With broken =
      // 3, arrays 0 to 2 have the right length and 3 to 6 are null or one element short.
      auto make = [&](int which) {
        return (which == broken && missing) ? nullptr : MakeZeroedArray<double>(size(which));
      };
      stream.SetBaselines(make(0));
      stream.SetCharges(make(1));
      stream.SetFlags((broken == 2 && missing) ? nullptr : MakeZeroedArray<PeakOptions>(size(2)));
      stream.SetIntensities(make(3));
      stream.SetMasses(make(4));
      stream.SetNoises(make(5));
      stream.SetResolutions(make(6));
      const std::string expected = missing ? std::string(names[broken]) + " array is not initialized."
                                           : "Length of " + std::string(names[broken]) +
                                                 " array(1) does not match Length.";
      try {
        stream.Validate();
        ADD_FAILURE() << expected;
      } catch (const ArgumentException& e) {
        EXPECT_EQ(e.what(), expected);
      }
    }
  }
  EXPECT_TRUE(Stream({{1.0, 1.0}})->TryValidate());
}

TEST(CentroidStreamTest, CopiesDeepAndShallow) {
  auto stream = Stream({{100.0, 1.0, 10.0, 0.5, 2.0, 1.0, PeakOptions::Reference}, {200.0, 2.0}});
  stream->SetScanNumber(17);
  stream->SetCoefficients(MakeSharedArray<double>({1.5, 2.5}));

  auto deep = stream->DeepClone();
  auto clone = stream->Clone();
  // The cast selects the constructor that takes the access interface instead of the class's own
  // copy constructor. The three copies must exist before the -1 writes below, or the checks prove
  // nothing.
  const CentroidStream fromAccess(static_cast<const Interfaces::ICentroidStreamAccess&>(*stream));
  (*stream->Masses())[0] = -1.0;
  (*stream->Coefficients())[0] = -1.0;
  for (const auto& copy : {deep, clone}) {
    EXPECT_EQ((*copy->Masses())[0], 100.0);
    EXPECT_EQ((*copy->Coefficients())[0], 1.5);
    EXPECT_EQ(copy->CoefficientsCount(), 2);
    EXPECT_EQ(copy->ScanNumber(), 17);
    EXPECT_EQ(copy->Length(), 2);
    EXPECT_EQ((*copy->Flags())[0], PeakOptions::Reference);
  }
  EXPECT_EQ((*fromAccess.Masses())[0], 100.0);

  // An empty source leaves no earlier data behind, and the copy reports what its source does.
  auto target = Stream({{5.0, 5.0}});
  CentroidStream emptyWithArrays;
  emptyWithArrays.Clear();
  target->DeepCopyFrom(emptyWithArrays);
  EXPECT_EQ(target->Length(), 0);
  ASSERT_TRUE(target->Masses());
  EXPECT_TRUE(target->Masses()->empty());
  EXPECT_EQ(target->CoefficientsCount(), 0);
  ASSERT_TRUE(target->Coefficients());
  EXPECT_TRUE(target->Coefficients()->empty());
}

TEST(CentroidStreamTest, ClearKeepsCoefficientsAndScanNumber) {
  auto stream = Stream({{1.0, 1.0}});
  stream->SetScanNumber(3);
  stream->SetCoefficients(MakeSharedArray<double>({1.0}));
  stream->Clear();
  EXPECT_EQ(stream->Length(), 0);
  EXPECT_TRUE(stream->Masses()->empty());
  EXPECT_TRUE(stream->Flags()->empty());
  EXPECT_EQ(stream->ScanNumber(), 3);
  EXPECT_EQ(stream->CoefficientsCount(), 1);
  EXPECT_TRUE(stream->TryValidate());
}

TEST(CentroidStreamTest, ResizeAndConversions) {
  CentroidStream bare;
  // Resize creates zero-filled arrays for a stream that has none; TryValidate would refuse the
  // stream if one of the seven were still unset.
  bare.Resize(2);
  EXPECT_EQ(bare.Length(), 2);
  EXPECT_EQ(*bare.Charges(), (std::vector<double>{0.0, 0.0}));
  EXPECT_TRUE(bare.TryValidate());
  EXPECT_THROW(bare.Resize(-3), ArgumentOutOfRangeException);

  auto stream = Stream({{100.0, 1.0, 0, 0, 0, 0, PeakOptions::Saturated}, {300.0, 2.0}});
  auto simple = stream->ToSimpleScan();
  // This compares pointers: the simple scan shares the stream's mass array, so a write through
  // either shows in both. The segmented scan gets its own copy.
  EXPECT_EQ(simple->Masses(), stream->Masses());
  auto segmented = stream->ToSegmentedScan();
  EXPECT_NE(segmented->Positions(), stream->Masses());
  EXPECT_EQ(*segmented->Positions(), *stream->Masses());
  EXPECT_EQ((*segmented->Flags())[0], PeakOptions::Saturated);
  // The stream becomes one segment whose range runs from first to last mass; an empty stream still
  // gets one, with range 0 to 0.
  EXPECT_EQ(segmented->MassRanges().at(0), Range(100.0, 300.0));
  EXPECT_EQ(segmented->SegmentLengths(), std::vector<std::int32_t>{2});
  EXPECT_TRUE(segmented->TryValidate());
  auto emptySegmented = CentroidStream().ToSegmentedScan();
  EXPECT_EQ(emptySegmented->MassRanges().at(0), Range(0.0, 0.0));
  EXPECT_EQ(emptySegmented->PositionCount(), 0);
}

}  // namespace
