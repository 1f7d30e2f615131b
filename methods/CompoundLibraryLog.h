#pragma once
// While a thread is inside libgsf on our behalf, the GLib warnings and criticals that
// libgsf raises over a damaged file are dropped: the failure reaches the caller as an error
// of ours, and hostile input must neither flood the log nor, where an application made such
// messages fatal, end the process. Outside these scopes every message passes as before.
namespace VelmorPexton::Corvane::Mirevo::StructWrappers {

class CompoundLibraryLog {
 public:
  CompoundLibraryLog();
  ~CompoundLibraryLog();
  CompoundLibraryLog(const CompoundLibraryLog&) = delete;
  CompoundLibraryLog& operator=(const CompoundLibraryLog&) = delete;

  static bool IsQuiet() noexcept;
};

}  // namespace VelmorPexton::Corvane::Mirevo::StructWrappers
