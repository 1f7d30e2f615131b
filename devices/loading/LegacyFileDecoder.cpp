/*
 * Keeps one process-wide converter maker, stored and fetched under a mutex.
 */
#include "devices/loading/LegacyFileDecoder.h"

#include <mutex>
#include <utility>

namespace VelmorPexton::Corvane::Mirevo::Readers {

namespace {
std::mutex& MakerLock() {
  static std::mutex lock;
  return lock;
}
// Built on first use, so a registration made during static initialisation finds it ready.
LegacyDecoderMaker& Maker() {
  static LegacyDecoderMaker maker;
  return maker;
}
}  // namespace

void RegisterLegacyDecoder(LegacyDecoderMaker maker) {
  std::lock_guard<std::mutex> guard(MakerLock());
  Maker() = std::move(maker);
}

LegacyDecoderMaker RegisteredLegacyDecoder() {
  std::lock_guard<std::mutex> guard(MakerLock());
  return Maker();
}

}  // namespace VelmorPexton::Corvane::Mirevo::Readers
