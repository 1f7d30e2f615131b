/*
 * Gives read-only access to one sample row through pure virtual getters. Texts and arrays come
 * back by const reference, so an implementation must keep them as stored members and cannot build
 * them on the fly, and callers must copy what has to outlive the row.
 */
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "data/records/SampleType.h"

namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces {

// The stored sample row of a raw file or a sequence file.
class ISequenceRow {
 public:
  static constexpr std::size_t NumberOfUserTexts = 5;
  // The two sizes are part of the return types below, so changing one changes the interface for
  // implementers and callers alike.
  static constexpr std::size_t NumberOfExtraUserColumns = 15;

  virtual ~ISequenceRow() = default;

  virtual const std::string& Barcode() const = 0;
  virtual std::int32_t BarcodeStatus() const = 0;
  virtual const std::string& CalLevel() const = 0;
  virtual const std::string& CalibFile() const = 0;
  virtual const std::string& Comment() const = 0;
  virtual double ConcentrationDilutionFactor() const = 0;
  virtual const std::array<std::string, NumberOfExtraUserColumns>& ExtraUserColumns() const = 0;
  virtual double InjectionVolume() const = 0;
  virtual const std::string& Inst() const = 0;
  virtual double InternalStandardAmount() const = 0;
  virtual const std::string& Method() const = 0;
  virtual const std::string& Path() const = 0;
  virtual const std::string& RawFileName() const = 0;
  virtual std::int32_t Revision() const = 0;
  virtual std::int32_t RowNumber() const = 0;
  virtual const std::string& SampleId() const = 0;
  virtual const std::string& SampleName() const = 0;
  // Typed here, whereas SeqRowInfoStruct keeps the sample type as a plain 32-bit integer.
  virtual Data::Business::SampleType SampleType() const = 0;
  virtual double SampleVolume() const = 0;
  virtual double SampleWeight() const = 0;
  virtual const std::array<std::string, NumberOfUserTexts>& UserTexts() const = 0;
  virtual const std::string& Vial() const = 0;
};

}  // namespace VelmorPexton::Corvane::Mirevo::Facade::Interfaces
