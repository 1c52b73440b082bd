#pragma once
// Seeds and a watchdog for the seeded random tests.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The seeds of a random test: POLYPLOT_SEED alone where it is set, so that
// one seed replays, else `fallback`.
inline std::vector<std::uint32_t> SeedsOr(std::vector<std::uint32_t> fallback) {
  if (const char* s = std::getenv("POLYPLOT_SEED")) return {static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10))};
  return fallback;
}

// Ends the test binary with a failure when a stretch of work does not end
// within its time, saying what was running: a hang becomes a failure.
class Watchdog {
 public:
  Watchdog(std::chrono::seconds limit, std::function<std::string()> running)
      : running_(std::move(running)), thread_([this, limit] { Watch(limit); }) {}
  Watchdog(std::chrono::seconds limit, std::string what)
      : Watchdog(limit, [what = std::move(what)] { return what; }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  void Watch(std::chrono::seconds limit) {
    std::unique_lock lock(mutex_);
    if (wake_.wait_for(lock, limit, [this] { return done_; })) return;
    std::fprintf(stderr, "watchdog: no end within %lld s: %s\n", static_cast<long long>(limit.count()),
                 running_().c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
  }

  std::function<std::string()> running_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool done_ = false;
  std::thread thread_;
};
