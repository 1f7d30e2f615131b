#pragma once
// Handle of one stored record of a self-describing header: only where the record starts.
// Everything else comes from the decoder, which holds the reader and the header.
#include <atomic>
#include <cstdint>
#include <memory>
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
  // The display texts of the values of ReadLabelValuePairs(decoder, validate), joined with
  // "|", appended to `out`: the same text, written from the record's bytes without the pairs
  // where they lie in memory.
  virtual void AppendValueTexts(const Facade::Interfaces::ILogDecoder* decoder, bool validate,
                                std::string& out) const;
  // Pair number `index` of ReadLabelValuePairs(decoder, false); nothing past the end; a
  // negative index is an ArgumentOutOfRangeException.
  std::optional<LabelValuePair> GetItemAt(std::int64_t index, const Facade::Interfaces::ILogDecoder* decoder) const;
  // Whether 0 ≤ index < number of header items (false for a header without items; a missing
  // header fails as above).
  bool ValidItem(std::int64_t index, const Facade::Interfaces::ILogDecoder* decoder) const;

 protected:
  std::vector<LabelValuePair> DecodePairs(const Facade::Interfaces::ILogDecoder* decoder, bool validate) const;
  // The value texts of DecodePairs(decoder, validate), joined, appended to `out`.
  void DecodeTexts(const Facade::Interfaces::ILogDecoder* decoder, bool validate, std::string& out) const;
  // Whether a validated decoding reads the all-zero stand-in: the record lies beyond the data.
  bool BeyondData(const Facade::Interfaces::ILogDecoder& decoder, const DataDescriptors& descriptors,
                  bool validate) const;
  // The record's presence mask text, when its header has one and the text covers every item.
  std::optional<std::u16string> PresenceMask(const Facade::Interfaces::ILogDecoder& decoder,
                                             const DataDescriptors& descriptors) const;
  // Pair number `index` of ReadLabelValuePairs(decoder, false), decoding only that item.
  virtual std::optional<LabelValuePair> PairAt(const Facade::Interfaces::ILogDecoder& decoder,
                                               const DataDescriptors& descriptors, std::size_t index) const;
  void SetViewOffset(std::int64_t position) noexcept { viewOffset_ = position; }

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
  void AppendValueTexts(const Facade::Interfaces::ILogDecoder* decoder, bool validate,
                        std::string& out) const override;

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

// A record handle of a cached table. It answers exactly as a CachedLabelValueBlob would, but
// keeps only which decoding came first, not its pairs: the table's bytes do not change, so
// decoding them again through the table's decoder gives the same pairs at a fraction of the
// memory (a table of pairs outweighs its records many times over). Only a first decoding
// through some other decoder keeps its pairs, since that decoder need not live on.
class TableLabelValueBlob : public LabelValueBlob {
 public:
  TableLabelValueBlob() : LabelValueBlob(0) {}
  // The record at `position` of the table whose decoder is `tableDecoder` (which must outlive
  // the handle).
  void Place(std::int64_t position, const Facade::Interfaces::ILogDecoder* tableDecoder) noexcept {
    SetViewOffset(position);
    tableDecoder_ = tableDecoder;
  }

  // The validate argument of calls after the first successful one is not looked at.
  std::vector<LabelValuePair> ReadLabelValuePairs(const Facade::Interfaces::ILogDecoder* decoder,
                                                  bool validate) const override;
  void AppendValueTexts(const Facade::Interfaces::ILogDecoder* decoder, bool validate,
                        std::string& out) const override;

 protected:
  std::optional<LabelValuePair> PairAt(const Facade::Interfaces::ILogDecoder& decoder,
                                       const DataDescriptors& descriptors, std::size_t index) const override;

 private:
  enum class First : std::uint8_t { None, Data, Zeros, Kept };
  // The pairs the first decoding gave, decoded again from the table.
  std::vector<LabelValuePair> Again() const;

  const Facade::Interfaces::ILogDecoder* tableDecoder_ = nullptr;
  // A failed decoding settles nothing (call_once retries after an exception).
  mutable std::once_flag once_;
  // Set once, inside the once call; read first so that a settled handle skips that call.
  mutable std::atomic<First> first_{First::None};
  mutable std::unique_ptr<std::vector<LabelValuePair>> kept_;
};

}  // namespace VelmorPexton::Corvane::Mirevo::DataModel
