#pragma once
// Minimal base of the data model's records: only what the spectrum types need until the full
// data-object base (field lists, change tracking) lands; that one replaces this header.
namespace VelmorPexton::Corvane::Data {

class ICorvaneDataObject {
 public:
  virtual ~ICorvaneDataObject() = default;
  virtual bool DeepEquals(const ICorvaneDataObject* other) const = 0;
  virtual void PerformDefaultSettings() = 0;
};

class CorvaneDataObject : public ICorvaneDataObject {
 public:
  // Field-by-field equality: nested data objects by identity.
  bool Equals(const ICorvaneDataObject* other) const { return PerformEquals(other, false); }
  // Field-by-field equality: nested data objects by DeepEquals.
  bool DeepEquals(const ICorvaneDataObject* other) const override { return PerformEquals(other, true); }
  void PerformDefaultSettings() override {}

 protected:
  CorvaneDataObject() = default;
  CorvaneDataObject(const CorvaneDataObject&) = default;
  CorvaneDataObject& operator=(const CorvaneDataObject&) = default;
  // False when `other` is missing or not of this object's class (or a class derived from it).
  virtual bool PerformEquals(const ICorvaneDataObject* other, bool deep) const = 0;
};

}  // namespace VelmorPexton::Corvane::Data
