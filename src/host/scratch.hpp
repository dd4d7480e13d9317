// Scratch memory owned for the duration of one call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

namespace anakit {

inline constexpr std::size_t kScratchAlignment = 64;  // a cache line; enough for any SIMD load

// A 64-byte aligned buffer of count elements of a trivially copyable T, freed on
// every path. Allocation failure leaves it null (check ok()); nothing throws.
template <class T>
class ScratchBuffer {
 public:
  ScratchBuffer() = default;
  explicit ScratchBuffer(int64_t count, bool zeroed = false) { Allocate(count, zeroed); }
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;
  ScratchBuffer(ScratchBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)), count_(std::exchange(other.count_, 0)) {}
  ScratchBuffer& operator=(ScratchBuffer&& other) noexcept {
    if (this != &other) {
      std::free(data_);
      data_ = std::exchange(other.data_, nullptr);
      count_ = std::exchange(other.count_, 0);
    }
    return *this;
  }
  ~ScratchBuffer() { std::free(data_); }

  // Returns false when the memory cannot be had (or count is negative or too large).
  // spare elements past the count are allocated but never touched (see LapackBuffer).
  bool Allocate(int64_t count, bool zeroed = false, int64_t spare = 0) {
    std::free(data_);
    data_ = nullptr;
    count_ = 0;
    constexpr uint64_t kLimit = std::numeric_limits<std::size_t>::max() / (4 * sizeof(T));
    if (count < 0 || spare < 0 || uint64_t(count) > kLimit || uint64_t(spare) > kLimit) return false;
    std::size_t bytes = std::size_t(count + spare) * sizeof(T);
    std::size_t rounded = (bytes + kScratchAlignment - 1) / kScratchAlignment * kScratchAlignment;
    if (rounded == 0) rounded = kScratchAlignment;
    data_ = static_cast<T*>(std::aligned_alloc(kScratchAlignment, rounded));
    if (!data_) return false;
    if (zeroed) std::memset(static_cast<void*>(data_), 0, rounded);
    count_ = count;
    return true;
  }

  bool ok() const { return data_ != nullptr; }
  T* data() const { return data_; }
  int64_t size() const { return count_; }
  T& operator[](int64_t i) const { return data_[i]; }

 private:
  T* data_ = nullptr;
  int64_t count_ = 0;
};

}  // namespace anakit
