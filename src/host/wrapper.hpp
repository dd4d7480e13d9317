// The wrapper layer every host entry is built on.
//
// An entry is one call of WithStatusPointer / Returned with a body that declares its
// outputs, reads its inputs and calls one core routine:
//
//   return host::WithStatusPointer(status, [&](host::Call& call) {
//     auto out = call.Output<double>(y);          // emptied if anything fails
//     auto xs = call.Input<double>(x);            // aligned copy of the host elements
//     if (xs.size() < 1) return ErrCountNotPositive;
//     out.Resize(xs.size());                      // sized before the core runs
//     return CoreRoutine(xs.data(), xs.size(), out.data());
//   });
//
// The layer copies inputs into 64-byte aligned scratch (host elements are not
// aligned), sizes outputs before the call or after it, copies results back with
// memcpy, and on failure empties every declared output (all sizes 0) and sets every
// declared scalar to its failure value, even after a failed resize. Scratch is freed
// on every path and no exception leaves the layer. Declare outputs before the first
// early return: an output declared after a failure is not emptied.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

#include "anakit/anakit.h"
#include "host/host_arrays.hpp"
#include "host/scratch.hpp"

namespace anakit::host {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Which results count as failure.
enum class FailOn { NonZero, Negative };
// What a failed HostResizeArray reports.
enum class ResizeError { MapToOutOfMemory, PassThrough };
// What a status-pointer entry returns as its function result.
enum class EntryResult { Zero, HostResizeError, Status };

struct Policy {
  FailOn failOn = FailOn::NonZero;
  ResizeError resizeError = ResizeError::MapToOutOfMemory;
  EntryResult result = EntryResult::Zero;
};

// What happens to an output on failure.
enum class OnFailure { Empty, Keep, CopyBack };

// Thrown inside a body to end the call with a code; caught by the layer.
struct CallFailure {
  ErrorCode code;
};

// An aligned copy of a 1-D host array (or of a 2-D one's elements).
template <class T>
class Vec {
 public:
  Vec() = default;
  Vec(T* p, int32_t n) : data_(p), size_(n) {}
  T* data() const { return data_; }
  int32_t size() const { return size_; }
  T& operator[](int64_t i) const { return data_[i]; }
  T* begin() const { return data_; }
  T* end() const { return data_ + size_; }

 private:
  T* data_ = nullptr;
  int32_t size_ = 0;
};

template <class T>
class Mat {
 public:
  Mat() = default;
  Mat(T* p, int32_t rows, int32_t cols) : data_(p), rows_(rows), cols_(cols) {}
  T* data() const { return data_; }
  int32_t rows() const { return rows_; }
  int32_t cols() const { return cols_; }
  int64_t count() const { return int64_t(rows_ > 0 ? rows_ : 0) * (cols_ > 0 ? cols_ : 0); }
  T& operator()(int64_t r, int64_t c) const { return data_[r * cols_ + c]; }

 private:
  T* data_ = nullptr;
  int32_t rows_ = 0, cols_ = 0;
};

// An aligned copy of a 3-D host array: d2 blocks of d0 x d1 row-major values.
template <class T>
struct Grid {
  T* data = nullptr;
  int32_t d0 = 0, d1 = 0, d2 = 0;
};

class Call;

namespace detail {
// Observes how entries use their host arrays, for test harnesses that check a
// description of every entry against the code (null, and one relaxed load per
// array, otherwise). role: 0 input, 1 output, 2 emptied on failure only.
using ArrayTraceFn = void (*)(ArrayHandle h, int role, int32_t typeCode, int numDims);
ANAKIT_EXPORT extern std::atomic<ArrayTraceFn> arrayTrace;

// The type code of an element type, or minus its width for records.
template <class T>
constexpr int32_t TraceTypeCode() {
  if constexpr (std::is_same_v<T, double> || std::is_same_v<T, Complex> || std::is_same_v<T, int32_t> ||
                std::is_same_v<T, uint32_t> || std::is_same_v<T, uint8_t>)
    return TypeCodeOf<T>();
  else
    return -int32_t(sizeof(T));
}
template <class T>
inline void TraceArray(ArrayHandle h, int role, int numDims) {
  if (ArrayTraceFn f = arrayTrace.load(std::memory_order_relaxed)) f(h, role, TraceTypeCode<T>(), numDims);
}

struct OutputRecord {
  ArrayHandle handle = nullptr;
  int32_t typeCode = 0;
  int numDims = 1;
  int32_t dims[3] = {0, 0, 0};
  int64_t width = 0;
  void* scratch = nullptr;    // aligned buffer the core writes
  int64_t capacity = 0;       // elements in scratch
  bool sizedBefore = false;   // host array already has its final size
  bool active = false;        // has something to copy back on success
  OnFailure onFailure = OnFailure::Empty;
};
}  // namespace detail

// An output array. Resize sizes the host array now (before the core runs); Reserve
// takes scratch for the largest result and the final sizes are set with SetCount or
// SetDims before the body returns, the host array being sized at repack.
template <class T>
class OutArray {
 public:
  T* data() const { return static_cast<T*>(rec_->scratch); }
  int32_t size() const { return int32_t(rec_->capacity); }
  int32_t rows() const { return rec_->dims[0]; }
  int32_t cols() const { return rec_->dims[1]; }

  // 1-D: count elements; 2-D: use the two-argument form.
  OutArray& Resize(int64_t count);
  OutArray& Resize(int64_t rows, int64_t cols);
  OutArray& Reserve(int64_t capacity);
  OutArray& Reserve(int64_t maxRows, int64_t maxCols);
  void SetCount(int32_t count) { rec_->dims[0] = count; }
  void SetDims(int32_t rows, int32_t cols) {
    rec_->dims[0] = rows;
    rec_->dims[1] = cols;
  }

 private:
  friend class Call;
  OutArray(Call* call, detail::OutputRecord* rec) : call_(call), rec_(rec) {}
  Call* call_;
  detail::OutputRecord* rec_;
};

class ANAKIT_EXPORT Call {
 public:
  explicit Call(const Policy& policy) : policy_(policy) {}
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  ~Call();

  // ---- inputs ----
  template <class T>
  Vec<T> Input(ArrayHandle h) {
    detail::TraceArray<T>(h, 0, 1);
    int32_t n = DimSize(h, 0);
    return Vec<T>(CopyIn<T>(h, 1, n > 0 ? n : 0), n > 0 ? n : 0);
  }
  template <class T>
  Mat<T> Input2D(ArrayHandle h) {
    detail::TraceArray<T>(h, 0, 2);
    int32_t r = DimSize(h, 0), c = DimSize(h, 1);
    r = r > 0 ? r : 0;
    c = c > 0 ? c : 0;
    return Mat<T>(CopyIn<T>(h, 2, int64_t(r) * c), r, c);
  }
  template <class T>
  Grid<T> Input3D(ArrayHandle h) {
    detail::TraceArray<T>(h, 0, 3);
    int32_t d[3];
    for (int i = 0; i < 3; ++i) d[i] = std::max(DimSize(h, i), int32_t(0));
    return {CopyIn<T>(h, 3, int64_t(d[0]) * d[1] * d[2]), d[0], d[1], d[2]};
  }
  // Aligned scratch of count elements (zeroed when asked); ErrOutOfMemory if refused.
  template <class T>
  T* Scratch(int64_t count, bool zeroed = false) {
    return static_cast<T*>(TakeScratch(count < 0 ? 0 : count, sizeof(T), zeroed));
  }

  // ---- outputs ----
  // Declared now (emptied on failure from here on), sized with Resize or Reserve.
  template <class T>
  OutArray<T> Output(ArrayHandle h, OnFailure onFailure = OnFailure::Empty) {
    detail::TraceArray<T>(h, 1, 1);
    return OutArray<T>(this, Declare(h, TypeCodeOf<T>(), 1, sizeof(T), onFailure));
  }
  template <class T>
  OutArray<T> Output2D(ArrayHandle h, OnFailure onFailure = OnFailure::Empty) {
    detail::TraceArray<T>(h, 1, 2);
    return OutArray<T>(this, Declare(h, TypeCodeOf<T>(), 2, sizeof(T), onFailure));
  }
  // Shorthands: declared and sized now.
  template <class T>
  OutArray<T> Output(ArrayHandle h, int64_t count) {
    auto o = Output<T>(h);
    o.Resize(count);
    return o;
  }
  template <class T>
  OutArray<T> Output2D(ArrayHandle h, int64_t rows, int64_t cols) {
    auto o = Output2D<T>(h);
    o.Resize(rows, cols);
    return o;
  }

  // In place: the host elements are copied in, the handle becomes an output of the
  // same sizes (emptied on failure unless told otherwise).
  template <class T>
  Vec<T> InOut(ArrayHandle h, OnFailure onFailure = OnFailure::Empty) {
    auto o = Output<T>(h, onFailure);
    auto v = Input<T>(h);
    AdoptInPlace(o.rec_, v.data(), v.size(), 1, v.size(), 0);
    return v;
  }
  template <class T>
  Mat<T> InOut2D(ArrayHandle h, OnFailure onFailure = OnFailure::Empty) {
    auto o = Output2D<T>(h, onFailure);
    auto m = Input2D<T>(h);
    AdoptInPlace(o.rec_, m.data(), m.count(), 2, m.rows(), m.cols());
    return m;
  }

  // A handle that is no output but is emptied on failure as well.
  void EmptyOnFailure(ArrayHandle h, int32_t typeCode, int numDims);

  // ---- scalars ----
  // Registers a scalar output set to failValue on failure. A null pointer gets a
  // local stand-in so the core can write through the result.
  double* ScalarOut(double* p, double failValue = kNaN);
  // The same for an int32 output (count fields of result records).
  int32_t* IntOut(int32_t* p, int32_t failValue = 0);
  // Host bytes (a state record) put back as they are now if the call fails, so a
  // record written by the body changes only when the whole call succeeds.
  void KeepOnFailure(void* p, size_t bytes);
  template <class T>
  T Read(const T* p) {
    if (!p) throw CallFailure{ErrInvalidOption};
    return *p;
  }
  // An int32 flag: nonzero reads as exactly 1.
  int32_t Flag(const int32_t* p) { return Read(p) != 0 ? 1 : 0; }

  // ---- run by the layer ----
  ErrorCode Finish(ErrorCode code);
  int32_t hostResizeError() const { return hostResizeError_; }

 private:
  template <class T> friend class OutArray;

  template <class T>
  T* CopyIn(ArrayHandle h, int numDims, int64_t count) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (count == 0) return nullptr;
    T* p = Scratch<T>(count);
    std::memcpy(static_cast<void*>(p), ElementBytes(h, numDims), size_t(count) * sizeof(T));
    return p;
  }
  void* TakeScratch(int64_t count, size_t width, bool zeroed);
  detail::OutputRecord* Declare(ArrayHandle h, int32_t typeCode, int numDims, size_t width, OnFailure onFailure);
  void AdoptInPlace(detail::OutputRecord* rec, void* data, int64_t count, int numDims, int32_t d0, int32_t d1);
  void SizeNow(detail::OutputRecord* rec, int64_t d0, int64_t d1);
  void ReserveScratch(detail::OutputRecord* rec, int64_t capacity, int64_t d0, int64_t d1);
  ErrorCode ResizeFailure(int32_t hostResult);
  ErrorCode Repack();
  void EmptyAll();
  bool SharesHandle(int index) const;

  static constexpr int kMaxOutputs = 16;
  static constexpr int kMaxScratch = 32;
  static constexpr int kMaxScalars = 16;

  Policy policy_;
  std::array<detail::OutputRecord, kMaxOutputs> outputs_{};
  int outputCount_ = 0;
  std::array<void*, kMaxScratch> scratch_{};
  int scratchCount_ = 0;
  std::array<std::pair<double*, double>, kMaxScalars> scalars_{};
  int scalarCount_ = 0;
  std::array<double, kMaxScalars> scalarStandIns_{};
  std::array<std::pair<int32_t*, int32_t>, kMaxScalars> ints_{};
  int intCount_ = 0;
  std::array<int32_t, kMaxScalars> intStandIns_{};
  static constexpr int kMaxKept = 2;
  static constexpr size_t kMaxKeptBytes = 128;
  struct KeptBytes {
    void* target;
    size_t bytes;
    unsigned char saved[kMaxKeptBytes];
  };
  std::array<KeptBytes, kMaxKept> kept_{};
  int keptCount_ = 0;
  int32_t hostResizeError_ = 0;
};

template <class T>
OutArray<T>& OutArray<T>::Resize(int64_t count) {
  call_->SizeNow(rec_, count, 0);
  return *this;
}
template <class T>
OutArray<T>& OutArray<T>::Resize(int64_t rows, int64_t cols) {
  call_->SizeNow(rec_, rows, cols);
  return *this;
}
template <class T>
OutArray<T>& OutArray<T>::Reserve(int64_t capacity) {
  call_->ReserveScratch(rec_, capacity, capacity, 0);
  return *this;
}
template <class T>
OutArray<T>& OutArray<T>::Reserve(int64_t maxRows, int64_t maxCols) {
  call_->ReserveScratch(rec_, (maxRows > 0 ? maxRows : 0) * (maxCols > 0 ? maxCols : 0), maxRows, maxCols);
  return *this;
}

namespace detail {
template <class Body>
ErrorCode RunBody(Call& call, Body& body) noexcept {
  ErrorCode code;
  try {
    code = body(call);
  } catch (const CallFailure& f) {
    code = f.code;
  } catch (const std::bad_alloc&) {
    code = ErrOutOfMemory;
  } catch (...) {
    code = ErrInternal;
  }
  return call.Finish(code);
}
}  // namespace detail

// The code is the function result.
template <class Body>
int32_t Returned(const Policy& policy, Body&& body) noexcept {
  Call call(policy);
  return detail::RunBody(call, body);
}
template <class Body>
int32_t Returned(Body&& body) noexcept {
  return Returned(Policy{}, body);
}

// The code goes to *status (0 on entry); the function result follows policy.result.
template <class Body>
int32_t WithStatusPointer(int32_t* status, const Policy& policy, Body&& body) noexcept {
  if (status) *status = 0;
  Call call(policy);
  ErrorCode code = detail::RunBody(call, body);
  if (status) *status = code;
  switch (policy.result) {
    case EntryResult::Zero: return 0;
    case EntryResult::HostResizeError: return call.hostResizeError();
    case EntryResult::Status: return code;
  }
  return 0;
}
template <class Body>
int32_t WithStatusPointer(int32_t* status, Body&& body) noexcept {
  return WithStatusPointer(status, Policy{}, body);
}

// Scalar special functions: the value through the last pointer, no status.
template <class F>
void WriteScalar(double* result, F&& f) noexcept {
  double v;
  try {
    v = f();
  } catch (...) {
    v = kNaN;
  }
  if (result) *result = v;
}

}  // namespace anakit::host
