#pragma once
// Handle of one stored record of a self-describing header: only where the record starts.
// Everything else comes from the decoder, which holds the reader and the header.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "container/records/ILogDecoder.h"
#include "container/records/LabelValuePair.h"
#include "data/core/DynamicValue.h"

namespace VelmorPexton::Corvane::Mirevo::DataModel {

class DataDescriptors;

class LabelValueBlob {
 public:
  explicit LabelValueBlob(std::int64_t position) : viewOffset_(position) {}
  virtual ~LabelValueBlob() = default;

  std::int64_t ViewOffset() const noexcept { return viewOffset_; }

  // Decoding needs a decoder with a header of at least one item: a null decoder, a missing
  // header or one without items fails with "The descriptors for the blob cannot be null or
  // empty!".

  // One typed value per header item, mask and label items included.
  std::vector<Data::DynamicValue> GetAllValues(const Facade::Interfaces::ILogDecoder* decoder) const;
  // The typed value of item `index`; IndexOutOfRangeException outside the items.
  Data::DynamicValue GetValueAt(const Facade::Interfaces::ILogDecoder* decoder, std::int64_t index) const;
  // The items present in this record as label/value pairs. With `validate`, a record that lies
  // beyond the decoder's data decodes as all zeros.
  virtual std::vector<LabelValuePair> ReadLabelValuePairs(const Facade::Interfaces::ILogDecoder* decoder,
                                                          bool validate) const;
  // Pair number `index` of ReadLabelValuePairs(decoder, false); nothing past the end; a
  // negative index is an ArgumentOutOfRangeException.
  std::optional<LabelValuePair> GetItemAt(std::int64_t index, const Facade::Interfaces::ILogDecoder* decoder) const;
  // Whether 0 ≤ index < number of header items (false for a header without items; a missing
  // header fails as above).
  bool ValidItem(std::int64_t index, const Facade::Interfaces::ILogDecoder* decoder) const;

 protected:
  std::vector<LabelValuePair> DecodePairs(const Facade::Interfaces::ILogDecoder* decoder, bool validate) const;
  // The record's presence mask text, when its header has one and the text covers every item.
  std::optional<std::u16string> PresenceMask(const Facade::Interfaces::ILogDecoder& decoder,
                                             const DataDescriptors& descriptors) const;
  // Pair number `index` of ReadLabelValuePairs(decoder, false), decoding only that item.
  virtual std::optional<LabelValuePair> PairAt(const Facade::Interfaces::ILogDecoder& decoder,
                                               const DataDescriptors& descriptors, std::size_t index) const;

 private:
  std::int64_t viewOffset_;
};

// A record handle that keeps the pairs of its first successful decoding.
class CachedLabelValueBlob : public LabelValueBlob {
 public:
  using LabelValueBlob::LabelValueBlob;

  // The validate argument of calls after the first one is not looked at.
  std::vector<LabelValuePair> ReadLabelValuePairs(const Facade::Interfaces::ILogDecoder* decoder,
                                                  bool validate) const override;

 protected:
  // From the kept pairs.
  std::optional<LabelValuePair> PairAt(const Facade::Interfaces::ILogDecoder& decoder,
                                       const DataDescriptors& descriptors, std::size_t index) const override;

 private:
  const std::vector<LabelValuePair>& Pairs(const Facade::Interfaces::ILogDecoder* decoder, bool validate) const;
  // A failed decoding caches nothing (call_once retries after an exception).
  mutable std::once_flag once_;
  mutable std::vector<LabelValuePair> cachedValues_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
