/*
 * Stores one replicate as plain values that can be read, changed and cloned through the IReplicate
 * interface. Setters store what they are given without checks, and no setter touches another
 * field. Equality is decided by PerformEquals over the same fields.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>

#include "data/core/CorvaneDataObject.h"
#include "data/settings/IReplicate.h"

namespace VelmorPexton::Corvane::Data::Business {

// One calibration replicate: amount, response and retention time of one injection of a level.
class Replicate : public CorvaneDataObject, public Interfaces::IReplicate {
 public:
  Replicate() = default;

  // Returns the interface type, yet the object made is a Replicate with its own copies of both
  // strings, so changing the clone leaves this one untouched.
  std::shared_ptr<Interfaces::IReplicate> Clone() const override { return std::make_shared<Replicate>(*this); }

  std::string Key() const override { return key_; }
  // Taken by value and moved, so a caller passing a temporary avoids a second string copy.
  void SetKey(std::string value) override { key_ = std::move(value); }
  std::string PeakKey() const override { return peakKey_; }
  void SetPeakKey(std::string value) override { peakKey_ = std::move(value); }
  double Amount() const override { return amount_; }
  void SetAmount(double value) override { amount_ = value; }
  double Response() const override { return response_; }
  void SetResponse(double value) override { response_ = value; }
  double RetentionTime() const override { return retentionTime_; }
  void SetRetentionTime(double value) override { retentionTime_ = value; }
  bool ExcludeFromCalibration() const override { return excludeFromCalibration_; }
  void SetExcludeFromCalibration(bool value) override { excludeFromCalibration_ = value; }

 protected:
  bool PerformEquals(const ICorvaneDataObject* other, bool deep) const override;

 private:
  std::string key_;
  std::string peakKey_;
  double amount_ = 0.0;
  double response_ = 0.0;
  double retentionTime_ = 0.0;
  // Only a mark: setting it leaves amount and response in place, so clearing it brings the
  // replicate back unchanged.
  bool excludeFromCalibration_ = false;
};

}  // namespace VelmorPexton::Corvane::Data::Business
