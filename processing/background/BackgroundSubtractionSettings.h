#pragma once

namespace VelmorPexton::Corvane::BackgroundSubtraction {

// The background ranges of a subtraction: up to two retention-time ranges (minutes), each used
// only when it is selected. Everything is zero or off at creation.
class BackgroundSubtractionSettings {
 public:
  double Range1EndTime() const { return range1EndTime_; }
  void SetRange1EndTime(double value) { range1EndTime_ = value; }
  double Range1StartTime() const { return range1StartTime_; }
  void SetRange1StartTime(double value) { range1StartTime_ = value; }
  double Range2EndTime() const { return range2EndTime_; }
  void SetRange2EndTime(double value) { range2EndTime_ = value; }
  double Range2StartTime() const { return range2StartTime_; }
  void SetRange2StartTime(double value) { range2StartTime_ = value; }
  bool SelectedRange1() const { return selectedRange1_; }
  void SetSelectedRange1(bool value) { selectedRange1_ = value; }
  bool SelectedRange2() const { return selectedRange2_; }
  void SetSelectedRange2(bool value) { selectedRange2_ = value; }

 private:
  double range1EndTime_ = 0.0;
  double range1StartTime_ = 0.0;
  double range2EndTime_ = 0.0;
  double range2StartTime_ = 0.0;
  bool selectedRange1_ = false;
  bool selectedRange2_ = false;
};

}  // namespace VelmorPexton::Corvane::BackgroundSubtraction
