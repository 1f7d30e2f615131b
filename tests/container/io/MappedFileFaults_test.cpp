// What becomes of a SIGBUS once the library maps files: a fault inside one of its mappings
// (its file cut short by another process) is survived, and every other SIGBUS goes where it
// went before the library came, to the handler, the ignore or the default action it found.
// Each case runs in a fresh process, since the handler is installed once per process and
// some cases end the process.
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "container/io/MappedFileFaults.h"
#include "container/io/MappedRegion.h"

namespace VelmorPexton::Testing {
namespace {

using Corvane::Mirevo::Readers::MappedFileFaults;
using Corvane::Mirevo::Readers::MappedRegion;

// What handled SIGBUS before the library's first mapping.
enum class Before { InfoHandler, PlainHandler, Ignored, Default };
// Where the SIGBUS comes from.
enum class Source { LibraryMapping, OtherMapping, Sent };

volatile sig_atomic_t handled = 0;
void* volatile faultAddress = nullptr;
sigjmp_buf afterFault;

void InfoHandler(int, siginfo_t* info, void*) {
  handled = handled + 1;
  faultAddress = info->si_addr;
  // A fault would only come again on return.
  if (info->si_code > 0) siglongjmp(afterFault, 1);
}

void PlainHandler(int) { handled = handled + 1; }

void Install(Before before) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  switch (before) {
    case Before::InfoHandler:
      action.sa_sigaction = InfoHandler;
      action.sa_flags = SA_SIGINFO;
      break;
    case Before::PlainHandler:
      action.sa_handler = PlainHandler;
      break;
    case Before::Ignored:
      action.sa_handler = SIG_IGN;
      break;
    case Before::Default:
      action.sa_handler = SIG_DFL;
      break;
  }
  if (::sigaction(SIGBUS, &action, nullptr) != 0) ::_exit(10);
}

// A scratch file of four pages of 0x5A, already unlinked once the caller has mapped it; its
// descriptor stays open so that it can be cut short.
struct Scratch {
  std::string path;
  int fd = -1;
  std::size_t page = 0;
};

Scratch MakeScratch() {
  const char* folder = std::getenv("VELMOR_TEST_TMP");
  Scratch s;
  s.path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/sigbus-XXXXXX";
  s.fd = ::mkstemp(s.path.data());
  if (s.fd < 0) ::_exit(11);
  s.page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::vector<char> bytes(4 * s.page, 0x5A);
  if (::write(s.fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) ::_exit(12);
  return s;
}

// The child's work: exits 0 when the SIGBUS ended where it should, with a code of its own
// where it did not; a SIGBUS that the default action takes ends it by the signal.
[[noreturn]] void MeetABusError(Before before, Source source) {
  Install(before);
  // The library's mapping, made whatever the source, so that its handler is installed.
  Scratch own = MakeScratch();
  std::string error;
  bool empty = false;
  const auto region = MappedRegion::MapFileReadOnly(own.path, error, empty);
  if (!region) ::_exit(13);
  ::unlink(own.path.c_str());
  switch (source) {
    case Source::LibraryMapping: {
      const std::uint64_t faults = MappedFileFaults::FaultCount();
      if (::ftruncate(own.fd, static_cast<off_t>(own.page)) != 0) ::_exit(14);
      const volatile std::uint8_t* bytes = region->Data();
      // The page the file still has keeps its bytes; a lost one reads as zeros.
      if (bytes[own.page - 1] != 0x5A || bytes[2 * own.page + 7] != 0 || bytes[4 * own.page - 1] != 0) ::_exit(1);
      if (!region->IsDamaged() || MappedFileFaults::FaultCount() != faults + 1 || handled != 0) ::_exit(2);
      ::_exit(0);
    }
    case Source::OtherMapping: {
      Scratch other = MakeScratch();
      void* data = ::mmap(nullptr, 4 * other.page, PROT_READ, MAP_SHARED, other.fd, 0);
      if (data == MAP_FAILED) ::_exit(15);
      ::unlink(other.path.c_str());
      if (::ftruncate(other.fd, 0) != 0) ::_exit(14);
      const volatile std::uint8_t* bytes = static_cast<const std::uint8_t*>(data) + other.page;
      if (sigsetjmp(afterFault, 1) == 0) {
        (void)bytes[0];
        ::_exit(3);  // a lost page that read without a fault
      }
      if (handled != 1 || faultAddress != bytes || region->IsDamaged()) ::_exit(4);
      ::_exit(0);
    }
    case Source::Sent:
      ::raise(SIGBUS);
      if (handled != (before == Before::InfoHandler || before == Before::PlainHandler ? 1 : 0)) ::_exit(5);
      ::_exit(0);
  }
  ::_exit(6);
}

TEST(MappedFileFaultsTest, ABusErrorEndsWhereItWouldHaveWithoutTheLibraryUnlessItIsInALibraryMapping) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* what;
    Before before;
    Source source;
    bool survives;
  } const cases[] = {
      {"a lost page of a library mapping, no handler before", Before::Default, Source::LibraryMapping, true},
      {"a lost page of a library mapping, a handler before", Before::InfoHandler, Source::LibraryMapping, true},
      {"a lost page of another mapping, a handler before", Before::InfoHandler, Source::OtherMapping, true},
      {"a lost page of another mapping, ignored before", Before::Ignored, Source::OtherMapping, false},
      {"a lost page of another mapping, no handler before", Before::Default, Source::OtherMapping, false},
      {"a sent signal, a handler with the signal's details before", Before::InfoHandler, Source::Sent, true},
      {"a sent signal, a plain handler before", Before::PlainHandler, Source::Sent, true},
      {"a sent signal, ignored before", Before::Ignored, Source::Sent, true},
      {"a sent signal, no handler before", Before::Default, Source::Sent, false},
  };
  for (const Case& c : cases) {
    if (c.survives) {
      EXPECT_EXIT(MeetABusError(c.before, c.source), ::testing::ExitedWithCode(0), "") << c.what;
    } else {
      EXPECT_EXIT(MeetABusError(c.before, c.source), ::testing::KilledBySignal(SIGBUS), "") << c.what;
    }
  }
}

}  // namespace
}  // namespace VelmorPexton::Testing
