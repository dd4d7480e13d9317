// Helpers of the thread-stress suite: start threads together, record what went wrong
// in any of them, and compare results bit for bit with a single-threaded run.
//
// Worker threads never use gtest assertions: they report to a Failures record, and
// the test body checks it on the main thread after the join.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <latch>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace anakit::test {

// What the worker threads saw go wrong: a count and the first few messages.
class Failures {
 public:
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (messages_.size() < kKept) messages_.push_back(what);
    ++count_;
  }
  int64_t count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }
  std::string Summary() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string s;
    for (const std::string& m : messages_) s += m + "\n";
    return s;
  }

 private:
  static constexpr size_t kKept = 8;
  mutable std::mutex mutex_;
  std::vector<std::string> messages_;
  int64_t count_ = 0;
};

// Runs body(t) on threads t = 0..threads-1, released at once so that first uses
// overlap as much as possible.
inline void RunTogether(int threads, const std::function<void(int)>& body) {
  std::latch start(threads);
  std::vector<std::thread> pool;
  pool.reserve(size_t(threads));
  for (int t = 0; t < threads; ++t)
    pool.emplace_back([&, t] {
      start.arrive_and_wait();
      body(t);
    });
  for (std::thread& th : pool) th.join();
}

// Equal bit for bit (NaNs included): the same inputs on the same machine must give
// the same results whichever thread computes them.
inline bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// A small deterministic pseudo-random sequence for inputs and schedules (not the
// library's generators, which are under test).
class Lcg {
 public:
  explicit Lcg(uint64_t seed) : s_(seed * 2862933555777941757ull + 3037000493ull) {}
  uint32_t Next() {
    s_ = s_ * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(s_ >> 33);
  }
  // Uniform on [-1, 1).
  double Signed() { return double(Next()) / double(1u << 30) - 1.0; }
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint64_t s_;
};

// All 17 significant digits.
inline std::string Digits(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

inline std::vector<double> RandomSignal(int32_t n, uint64_t seed) {
  Lcg g(seed);
  std::vector<double> v(size_t(n > 0 ? n : 0));
  for (double& x : v) x = g.Signed();
  return v;
}

}  // namespace anakit::test
