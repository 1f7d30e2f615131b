#pragma once
// Many readers at once while a writer goes on, for the tests of files in acquisition: every
// reader thread reads again and again while the writer runs on the calling thread, and once
// more after it has finished.
#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace VelmorPexton::Testing {

// Runs `readers` threads. Thread t calls `makeReader(t)` once; the reading it returns is called
// with false while `write` runs and once with true after it has returned, and answers the
// number of faults it saw. An exception in a thread counts as one fault. Returns the faults of
// all threads.
inline int ReadWhileWriting(int readers, const std::function<std::function<int(bool last)>(int)>& makeReader,
                            const std::function<void()>& write) {
  std::atomic<bool> writing{true};
  std::atomic<int> faults{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < readers; ++t) {
    threads.emplace_back([&, t] {
      try {
        const auto read = makeReader(t);
        while (writing.load()) faults += read(false);
        faults += read(true);
      } catch (const std::exception&) {
        ++faults;
      }
    });
  }
  const auto finish = [&] {
    writing = false;
    for (auto& thread : threads) thread.join();
  };
  try {
    write();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return faults.load();
}

}  // namespace VelmorPexton::Testing
