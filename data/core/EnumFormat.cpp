/*
 * Supplies display texts for enumeration values from two stores. A constant table, searched by
 * table name and "Type.Member" key, holds the built-in texts, while a process-wide map, keyed by
 * enumeration type and numeric value, holds texts recorded at run time. The map is shared by all
 * threads behind a reader/writer lock, and its texts are handed out as copies; table texts are
 * handed out as views. Neither store consults the other here, so combining them is up to the
 * caller.
 */
#include "data/core/EnumFormat.h"

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace VelmorPexton::Corvane::Data {
namespace {

// One row of the built-in table. The views point at string literals, which live as long as the
// program, so a row owns nothing and its text can be handed out without copying.
struct ResourceText {
  std::string_view Table;
  std::string_view Key;
  std::string_view Text;
};

// The table name shared by the rows below; a lookup under another table name finds nothing.
constexpr std::string_view kEnumerations = "VelmorPexton.Corvane.Data.Enumerations";

// The display texts of the data namespace's enumerations. Members not listed show their names.
constexpr ResourceText kResourceTexts[] = {
    {kEnumerations, "CentroidAlgorithm.ZQT", "ZQT"},
    {kEnumerations, "CentroidAlgorithm.DOVQ", "DOVQ"},
    {kEnumerations, "CentroidAlgorithm.GORM", "GORM"},
    {kEnumerations, "CentroidAlgorithm.FTVORTANE", "FTVortane"},
    {kEnumerations, "EventCode.NoCode", "None"},
    {kEnumerations, "EventCode.InitialStartThreshold", "Initial Start Threshold"},
    {kEnumerations, "EventCode.InitialEndThreshold", "Initial End Threshold"},
    {kEnumerations, "EventCode.InitialAreaThreshold", "Initial Area Threshold"},
    {kEnumerations, "EventCode.InitialPPResolution", "Initial Point To Point Resolution"},
    {kEnumerations, "EventCode.InitialNegativePeaks", "Initial Negative Peaks"},
    {kEnumerations, "EventCode.InitialBunchFactor", "Initial Bunch Factor"},
    {kEnumerations, "EventCode.InitialTension", "Initial Tension"},
    {kEnumerations, "EventCode.TimedStartThreshold", "Start Threshold"},
    {kEnumerations, "EventCode.TimedEndThreshold", "End Threshold"},
    {kEnumerations, "EventCode.TimedAreaThreshold", "AreaThreshold"},
    {kEnumerations, "EventCode.TimedPPResolution", "Point To Point Resolution"},
    {kEnumerations, "EventCode.TimedNegativePeaks", "Negative Peaks"},
    {kEnumerations, "EventCode.TimedBunchFactor", "Bunch Factor"},
    {kEnumerations, "EventCode.TimedTension", "Tension"},
    {kEnumerations, "EventCode.TimedTangentSkim", "Tangent Skim"},
    {kEnumerations, "EventCode.TimedShouldersOn", "Shoulders On"},
    {kEnumerations, "EventCode.TimedShouldersOff", "Shoulders Off"},
    {kEnumerations, "EventCode.TimedAldaneOff", "Aldane Off"},
    {kEnumerations, "EventCode.TimedAldaneOn", "Aldane On"},
    {kEnumerations, "EventCode.TimedForceClusterOn", "Force Cluster On"},
    {kEnumerations, "EventCode.TimedForceClusterOff", "Force Cluster Off"},
    {kEnumerations, "EventCode.TimedDisableClusterOn", "Disable Cluster On"},
    {kEnumerations, "EventCode.TimedDisableClusterOff", "Disable Cluster Off"},
    {kEnumerations, "EdgeType.Base", "Baseline"},
    {kEnumerations, "EdgeType.Valley", "Valley"},
    {kEnumerations, "EdgeType.Manual", "Manual"},
    {kEnumerations, "EdgeType.Stripe", "Stripe"},
    {kEnumerations, "EdgeType.Tail", "Tail"},
    {kEnumerations, "EdgeType.Tilt", "Tilt"},
    {kEnumerations, "TevisNoiseType.Pellum", "Pellum"},
    {kEnumerations, "TevisNoiseType.Repetitive", "Repetitive"},
    {kEnumerations, "IonRatioWindowType.Absolute", "Absolute"},
    {kEnumerations, "IonRatioWindowType.Relative", "Relative"},
    {kEnumerations, "MissingPacketPenaltyMode.Penalty1StdDevMode", "1 Std dev"},
    {kEnumerations, "MissingPacketPenaltyMode.Penalty4StdDevMode", "4 Std dev"},
    {kEnumerations, "MissingPacketPenaltyMode.Penalty16StdDevMode", "16 Std dev"},
    {kEnumerations, "MissingPacketPenaltyMode.PenaltyClosestMatchMode", "Closest match"},
    {kEnumerations, "MissingPacketPenaltyMode.PenaltyAutomaticMode", "Automatic"},
    {kEnumerations, "NitrogenRule.DoNotUse", "Do not use"},
    {kEnumerations, "NitrogenRule.EvenElectronIons", "Even electrons"},
    {kEnumerations, "NitrogenRule.OddElectronIons", "Odd electrons"},
    {kEnumerations, "NoiseClassification.NotAvailable", "NA"},
    {kEnumerations, "NoiseClassification.Infinite", "INF"},
    {kEnumerations, "NoiseClassification.Value", "Value"},
    {kEnumerations, "Origin.Include", "Include"},
    {kEnumerations, "Origin.Excluded", "Ignore"},
    {kEnumerations, "Origin.Force", "Force"},
    {kEnumerations, "PatternNormalizationMode.NormModeBasePeak", "Base peak"},
    {kEnumerations, "PatternNormalizationMode.NormModeLinear", "Linear"},
    {kEnumerations, "PatternNormalizationMode.NormModeQuadratic", "Quadratic"},
    {kEnumerations, "PeakDetector.Morvik", "Morvik"},
    {kEnumerations, "PeakDetector.TEVIS", "TEVIS"},
    {kEnumerations, "PeakDetector.Aldane", "Aldane"},
    {kEnumerations, "PeakDetector.ZPW", "Parameterless"},
    {kEnumerations, "PeakDirection.Positive", "Positive"},
    {kEnumerations, "PeakDirection.Negative", "Negative"},
    {kEnumerations, "PeakMethod.SpectralFit", "Spectral Fit"},
    {kEnumerations, "PeakMethod.Highest", "Highest Peak"},
    {kEnumerations, "PeakMethod.Nearest", "Nearest Peak"},
    {kEnumerations, "Polarity.Positive", "Positive"},
    {kEnumerations, "Polarity.Negative", "Negative"},
    {kEnumerations, "RegressionMethod.FirstOrder", "Linear"},
    {kEnumerations, "RegressionMethod.FirstOrderLogLog", "Linear Log-Log"},
    {kEnumerations, "RegressionMethod.SecondOrder", "Quadratic"},
    {kEnumerations, "RegressionMethod.SecondOrderLogLog", "Quadratic Log-Log"},
    {kEnumerations, "RegressionMethod.LocallyWeighted", "Locally Weighted"},
    {kEnumerations, "RegressionMethod.AverageResponseFactor", "Average RF"},
    {kEnumerations, "RegressionMethod.PointToPoint", "Point-to-Point"},
    {kEnumerations, "RegressionMethod.CubicSpline", "Cubic Spline"},
    {kEnumerations, "ResultStatus.Failed", "Failed"},
    {kEnumerations, "ResultStatus.Passed", "Passed"},
    {kEnumerations, "ResultStatus.NotTested", "Not Tested"},
    {kEnumerations, "SmoothMethod.MovingMean", "Moving Mean"},
    {kEnumerations, "SmoothMethod.Gaussian", "Gaussian"},
    {kEnumerations, "ToleranceMode.Amu", "amu"},
    {kEnumerations, "ToleranceMode.Mmu", "mmu"},
    {kEnumerations, "ToleranceMode.Ppm", "ppm"},
    {kEnumerations, "ToleranceUnits.mmu", "mmu"},
    {kEnumerations, "ToleranceUnits.ppm", "ppm"},
    {kEnumerations, "ToleranceUnits.amu", "amu"},
    {kEnumerations, "TraceOperator.None", ""},
    {kEnumerations, "TraceOperator.Plus", "+"},
    {kEnumerations, "TraceOperator.Minus", "-"},
    {kEnumerations, "ValleyDefinition.FWHM", "FWHM"},
    {kEnumerations, "ValleyDefinition.TenPercent", "Ten Percent"},
    {kEnumerations, "VoidMethod.VoidTimeByValue", "Void Time By Value"},
    {kEnumerations, "Weighting.EqualWeights", "Equal"},
    {kEnumerations, "Weighting.OneOverX", "1/X"},
    {kEnumerations, "Weighting.OneOverX2", "1/X^2"},
    {kEnumerations, "Weighting.OneOverY", "1/Y"},
    {kEnumerations, "Weighting.OneOverY2", "1/Y^2"},
    {kEnumerations, "Weighting.OneOverSigma2", "1/s^2"},
    {kEnumerations, "WindowMode.NoWindow", "None"},
    {kEnumerations, "WindowMode.Baseline", "Baseline"},
};

using CustomKey = std::pair<std::type_index, std::int64_t>;

// The run-time texts together with the lock that guards them. Take Mutex before touching Texts:
// shared to read, exclusive to insert or replace.
struct CustomStrings {
  std::shared_mutex Mutex;
  // The type is part of the key because different enumerations reuse the same numbers; value 1 of
  // two enumerations makes two separate entries. The map is ordered since std::pair has no
  // standard hash.
  std::map<CustomKey, std::string> Texts;
};

// A function-local static is built on the first call, and the language makes that safe when
// several threads arrive together. It also lets initializers of static objects elsewhere use the
// store without depending on the order in which source files are initialized.
CustomStrings& DictCustomString() {
  static CustomStrings strings;
  return strings;
}

}  // namespace

// Scans the table from the top and returns the first row matching both names exactly, including
// case: "ToleranceMode.Mmu" and "ToleranceUnits.mmu" are separate keys. The cost grows with the
// number of rows. The view returned stays valid for the rest of the program.
std::optional<std::string_view> EnumFormat::LookupResourceText(std::string_view table, std::string_view key) {
  for (const auto& entry : kResourceTexts) {
    if (entry.Table == table && entry.Key == key) return entry.Text;
  }
  // No row is a normal outcome, since members that show their plain names are not listed.
  return std::nullopt;
}

// Looks up the text recorded for one value of one enumeration; nullopt when none has been
// recorded. Lookups hold the lock shared, so they do not block one another, only writers.
std::optional<std::string> EnumFormat::FindCustomString(std::type_index type, std::int64_t code) {
  auto& strings = DictCustomString();
  std::shared_lock lock(strings.Mutex);
  const auto found = strings.Texts.find({type, code});
  if (found == strings.Texts.end()) return std::nullopt;
  // The text is copied into the result while the lock is still held. A reference or view would not
  // do, because StoreCustomString may replace the text as soon as the lock is released.
  return found->second;
}

// Records a text and replaces one already there, unlike RecordIfAbsent: after storing "A" and then
// "B" for the same type and code, FindCustomString gives "B".
void EnumFormat::StoreCustomString(std::type_index type, std::int64_t code, std::string text) {
  auto& strings = DictCustomString();
  std::unique_lock lock(strings.Mutex);
  strings.Texts.insert_or_assign({type, code}, std::move(text));
}

// Records a text only if the value has none yet, and returns the text that is in the map
// afterwards, which may differ from the one passed in. If two threads both miss in
// FindCustomString and then come here with "A" and "B", the first to get the lock stores its text
// and both receive that one.
std::string EnumFormat::RecordIfAbsent(std::type_index type, std::int64_t code, std::string text) {
  auto& strings = DictCustomString();
  // The check and the insertion happen under one exclusive lock. Calling FindCustomString and then
  // StoreCustomString instead would leave a gap in which another thread's text could be
  // overwritten.
  std::unique_lock lock(strings.Mutex);
  // try_emplace leaves an existing entry untouched, and its iterator points at the entry whether
  // old or new. The returned copy is made before the lock is released.
  return strings.Texts.try_emplace({type, code}, std::move(text)).first->second;
}

}  // namespace VelmorPexton::Corvane::Data
