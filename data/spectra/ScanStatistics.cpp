/*
 * Copies, compares and reads per-scan statistics whose scan-type text may be deferred. The plain
 * fields are copied without a lock, while the text and its producer are guarded together by a
 * mutex in each object. A shallow copy shares the producer, and a deep copy evaluates the text
 * first and leaves the target with nothing deferred. Reading the text runs the producer outside
 * the lock and then stores the result, provided the same producer is still installed. No method
 * holds the locks of two objects at once.
 */
#include "data/spectra/ScanStatistics.h"

#include "base/Exceptions.h"

namespace VelmorPexton::Corvane::Data::Business {

// Written by hand because the mutex member cannot be copied; each object keeps its own, and the
// bases are default-constructed.
ScanStatistics::ScanStatistics(const ScanStatistics& source) : CorvaneDataObject(), IScanStatisticsAccess(),
    IDeepCloneable<ScanStatistics>() {
  source.CopyTo(this, false);
}

ScanStatistics::ScanStatistics(const ScanStatistics* source, bool deep) {
  if (source == nullptr) throw ArgumentNullException("source");
  source->CopyTo(this, deep);
}

ScanStatistics& ScanStatistics::operator=(const ScanStatistics& source) {
  if (this != &source) source.CopyTo(this, false);
  return *this;
}

// Leaves out the scan-type text and its producer, which CopyTo handles under the lock. A new plain
// field has to be added here and to the list in PerformEquals, or copies and comparisons will miss
// it.
void ScanStatistics::CopyValuesTo(ScanStatistics& target) const {
  target.packetType_ = packetType_;
  target.highMass_ = highMass_;
  target.lowMass_ = lowMass_;
  target.longWavelength_ = longWavelength_;
  target.shortWavelength_ = shortWavelength_;
  target.basePeakIntensity_ = basePeakIntensity_;
  target.basePeakMass_ = basePeakMass_;
  target.tic_ = tic_;
  target.startTime_ = startTime_;
  target.packetCount_ = packetCount_;
  target.numberOfChannels_ = numberOfChannels_;
  target.scanNumber_ = scanNumber_;
  target.scanEventNumber_ = scanEventNumber_;
  target.segmentNumber_ = segmentNumber_;
  target.isCentroidScan_ = isCentroidScan_;
  target.frequency_ = frequency_;
  target.isUniformTime_ = isUniformTime_;
  target.absorbanceUnitScale_ = absorbanceUnitScale_;
  target.wavelengthStep_ = wavelengthStep_;
  target.cycleNumber_ = cycleNumber_;
}

void ScanStatistics::CopyTo(ScanStatistics* stats, bool deep) const {
  if (stats == nullptr || stats == this) return;
  CopyValuesTo(*stats);
  if (deep) {
    // ScanType() takes and releases this object's lock before SetScanType locks the target.
    stats->SetScanType(ScanType());
    return;
  }
  std::shared_ptr<LazyText> lazy;
  std::string text;
  {
    // Text and producer are taken as a pair under the source lock, which is released before the
    // target's is taken. Two threads copying a to b and b to a therefore cannot deadlock.
    std::lock_guard<std::mutex> lock(scanTypeMutex_);
    lazy = lazyScanType_;
    text = scanType_;
  }
  std::lock_guard<std::mutex> lock(stats->scanTypeMutex_);
  stats->lazyScanType_ = std::move(lazy);
  stats->scanType_ = std::move(text);
}

Data::SpectrumPacketType ScanStatistics::SpectrumPacketType() const {
  // The mask discards the upper bits: 0x10002 reads as code 2, and 0x10019 as 25, which becomes
  // ProfileSpectrum.
  const std::int32_t code = packetType_ & 0xFFFF;
  return code >= 25 ? Data::SpectrumPacketType::ProfileSpectrum : static_cast<Data::SpectrumPacketType>(code);
}

std::string ScanStatistics::ScanType() const {
  std::shared_ptr<LazyText> lazy;
  {
    std::lock_guard<std::mutex> lock(scanTypeMutex_);
    if (!lazyScanType_) return scanType_;
    lazy = lazyScanType_;
  }
  // The producer runs outside our lock: it may take a while, and LazyValue already makes
  // concurrent readers wait for the one evaluation.
  std::string value = lazy->Value();
  std::lock_guard<std::mutex> lock(scanTypeMutex_);
  // While the lock was free, another thread may have set a text or another producer; storing only
  // on a match keeps the newer one. The producer stays installed after evaluation.
  if (lazyScanType_ == lazy) scanType_ = value;
  return value;
}

void ScanStatistics::SetScanType(std::string value) {
  std::lock_guard<std::mutex> lock(scanTypeMutex_);
  scanType_ = std::move(value);
  // Without this reset, ScanType() would go on returning the producer's value instead of the text
  // just set.
  lazyScanType_.reset();
}

std::shared_ptr<ScanStatistics::LazyText> ScanStatistics::LazyScanType() const {
  std::lock_guard<std::mutex> lock(scanTypeMutex_);
  return lazyScanType_;
}

void ScanStatistics::SetLazyScanType(std::shared_ptr<LazyText> value) {
  std::lock_guard<std::mutex> lock(scanTypeMutex_);
  // The stored text is left alone; it is returned again if the producer is set to null.
  lazyScanType_ = std::move(value);
}

bool ScanStatistics::PerformEquals(const ICorvaneDataObject* other, bool deep) const {
  using S = ScanStatistics;
  if (!CompareMembers(*this, other, deep, Member(&S::packetType_), Member(&S::highMass_), Member(&S::lowMass_),
                      Member(&S::longWavelength_), Member(&S::shortWavelength_), Member(&S::basePeakIntensity_),
                      Member(&S::basePeakMass_), Member(&S::tic_), Member(&S::startTime_), Member(&S::packetCount_),
                      Member(&S::numberOfChannels_), Member(&S::scanNumber_), Member(&S::scanEventNumber_),
                      Member(&S::segmentNumber_), Member(&S::isCentroidScan_), Member(&S::frequency_),
                      Member(&S::isUniformTime_), Member(&S::absorbanceUnitScale_), Member(&S::wavelengthStep_),
                      Member(&S::cycleNumber_))) {
    return false;
  }
  // Relies on the successful comparison above, because a reference cast to the wrong type throws.
  const auto& that = dynamic_cast<const ScanStatistics&>(*other);
  if (&that == this) return true;
  // The deferred producer (by identity) and the text are read under their lock.
  std::shared_ptr<LazyText> lazyA;
  std::shared_ptr<LazyText> lazyB;
  std::string textA;
  std::string textB;
  {
    std::lock_guard<std::mutex> lock(scanTypeMutex_);
    lazyA = lazyScanType_;
    textA = scanType_;
  }
  {
    std::lock_guard<std::mutex> lock(that.scanTypeMutex_);
    lazyB = that.lazyScanType_;
    textB = that.scanType_;
  }
  // No producer is run for the comparison, so objects with different producers are unequal even if
  // both would yield the same text.
  return lazyA == lazyB && textA == textB;
}

}  // namespace VelmorPexton::Corvane::Data::Business
