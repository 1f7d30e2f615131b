#include "methods/instrument/CompoundLibraryLog.h"

#include <array>
#include <mutex>

#include <glib.h>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

thread_local int quietDepth = 0;

// libgsf's own domains, and the domain-less messages of the parts of libgsf that set none.
constexpr std::array<const char*, 3> kDomains = {"libgsf", "libgsf:msole", nullptr};

std::mutex handlersMutex;
int threadsInside = 0;
std::array<guint, kDomains.size()> handlerIds{};

// Another thread's message that arrives while a handler of ours is installed still gets printed.
void FilterMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if (quietDepth > 0) return;
  g_log_default_handler(domain, level, message, nullptr);
}

void Enter() {
  const std::lock_guard lock(handlersMutex);
  if (threadsInside++ > 0) return;
  // Without G_LOG_FLAG_FATAL in the mask, a fatal message never reaches this handler: it is
  // printed by GLib's own handler before GLib ends the process as the application asked.
  const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                                  G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG);
  for (std::size_t i = 0; i < kDomains.size(); ++i) {
    handlerIds[i] = g_log_set_handler(kDomains[i], levels, FilterMessage, nullptr);
  }
}

void Leave() {
  const std::lock_guard lock(handlersMutex);
  if (--threadsInside > 0) return;
  for (std::size_t i = 0; i < kDomains.size(); ++i) g_log_remove_handler(kDomains[i], handlerIds[i]);
}

}  // namespace

CompoundLibraryLog::CompoundLibraryLog() {
  if (quietDepth++ == 0) Enter();
}

CompoundLibraryLog::~CompoundLibraryLog() {
  if (--quietDepth == 0) Leave();
}

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
