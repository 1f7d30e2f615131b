/*
 * Plain storage for the run details passed to a writer, with defaults that apply until a setter
 * replaces them. Values are stored as given, without range checks.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>

#include "data/records/IMassSpecRunHeaderInfo.h"

namespace VelmorPexton::Corvane::Data::Business {

class MassSpecRunHeaderInfo : public Interfaces::IMassSpecRunHeaderInfo {
 public:
  MassSpecRunHeaderInfo() = default;

  double ExpectedRunTime() const override { return expectedRunTime_; }
  // The only setter that is part of the interface, so the run time can be changed through it; the
  // other setters need this concrete class.
  void SetExpectedRunTime(double value) override { expectedRunTime_ = value; }
  double MassResolution() const override { return massResolution_; }
  void SetMassResolution(double value) { massResolution_ = value; }
  std::string Comment1() const override { return comment1_; }
  void SetComment1(std::string value) { comment1_ = std::move(value); }
  std::string Comment2() const override { return comment2_; }
  void SetComment2(std::string value) { comment2_ = std::move(value); }
  std::int32_t Precision() const override { return precision_; }
  void SetPrecision(std::int32_t value) { precision_ = value; }

 private:
  double expectedRunTime_ = 0.0;
  // An unset resolution reads as 0.5, not zero.
  double massResolution_ = 0.5;
  std::string comment1_;
  std::string comment2_;
  // With two decimals, a mass of 445.1234 reads 445.12.
  std::int32_t precision_ = 2;
};

}  // namespace VelmorPexton::Corvane::Data::Business
