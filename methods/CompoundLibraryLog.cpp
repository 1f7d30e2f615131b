#include "methods/CompoundLibraryLog.h"

#include <mutex>

#include <glib.h>

namespace VelmorPexton::Corvane::Mirevo::StructWrappers {
namespace {

thread_local int quietDepth = 0;

void FilterMessage(const gchar* domain, GLogLevelFlags level, const gchar* message, gpointer) {
  if (quietDepth > 0 && (level & G_LOG_LEVEL_ERROR) == 0) return;
  g_log_default_handler(domain, level, message, nullptr);
}

void InstallFilter() {
  static std::once_flag once;
  std::call_once(once, [] {
    const auto levels = static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_MESSAGE |
                                                    G_LOG_LEVEL_INFO | G_LOG_LEVEL_DEBUG | G_LOG_FLAG_FATAL);
    // libgsf's own domains are never fatal below an error; parts of libgsf log without a
    // domain, where the filter drops only what our own calls raise.
    for (const char* domain : {"libgsf", "libgsf:msole"}) {
      g_log_set_fatal_mask(domain, G_LOG_LEVEL_ERROR);
      g_log_set_handler(domain, levels, FilterMessage, nullptr);
    }
    g_log_set_handler(nullptr, levels, FilterMessage, nullptr);
  });
}

}  // namespace

CompoundLibraryLog::CompoundLibraryLog() {
  InstallFilter();
  ++quietDepth;
}

CompoundLibraryLog::~CompoundLibraryLog() { --quietDepth; }

bool CompoundLibraryLog::IsQuiet() noexcept { return quietDepth > 0; }

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
