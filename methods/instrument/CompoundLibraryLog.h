#pragma once
// While a thread is inside libgsf on our behalf, the GLib warnings and criticals that libgsf
// raises over a damaged file are dropped: the failure reaches the caller as an error of ours,
// and hostile input must not flood the application's log. The handlers exist only while some
// thread is inside such a scope, so that outside our calls every message reaches the
// application's own handlers. Messages that GLib treats as fatal are left alone.
namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class CompoundLibraryLog {
 public:
  CompoundLibraryLog();
  ~CompoundLibraryLog();
  CompoundLibraryLog(const CompoundLibraryLog&) = delete;
  CompoundLibraryLog& operator=(const CompoundLibraryLog&) = delete;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
