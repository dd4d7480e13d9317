#include "host/wrapper.hpp"

#include <cstdlib>

namespace anakit::host {

std::atomic<detail::ArrayTraceFn> detail::arrayTrace{nullptr};

Call::~Call() {
  for (int i = 0; i < scratchCount_; ++i) std::free(scratch_[size_t(i)]);
}

void* Call::TakeScratch(int64_t count, size_t width, bool zeroed) {
  if (scratchCount_ == kMaxScratch) throw CallFailure{ErrInternal};
  if (uint64_t(count) > uint64_t(std::numeric_limits<int64_t>::max()) / 2 / width) throw CallFailure{ErrOutOfMemory};
  size_t bytes = size_t(count) * width;
  size_t rounded = (bytes + kScratchAlignment - 1) / kScratchAlignment * kScratchAlignment;
  if (rounded == 0) rounded = kScratchAlignment;
  void* p = std::aligned_alloc(kScratchAlignment, rounded);
  if (!p) throw CallFailure{ErrOutOfMemory};
  if (zeroed) std::memset(p, 0, rounded);
  scratch_[size_t(scratchCount_++)] = p;
  return p;
}

detail::OutputRecord* Call::Declare(ArrayHandle h, int32_t typeCode, int numDims, size_t width, OnFailure onFailure) {
  if (outputCount_ == kMaxOutputs) throw CallFailure{ErrInternal};
  detail::OutputRecord& r = outputs_[size_t(outputCount_++)];
  r = {};
  r.handle = h;
  r.typeCode = typeCode;
  r.numDims = numDims;
  r.width = int64_t(width);
  r.onFailure = onFailure;
  return &r;
}

void Call::EmptyOnFailure(ArrayHandle h, int32_t typeCode, int numDims) {
  detail::OutputRecord* r = Declare(h, typeCode, numDims, size_t(ElementWidth(typeCode)), OnFailure::Empty);
  r->active = false;
  if (detail::ArrayTraceFn f = detail::arrayTrace.load(std::memory_order_relaxed)) f(h, 2, typeCode, numDims);
}

void Call::AdoptInPlace(detail::OutputRecord* rec, void* data, int64_t count, int numDims, int32_t d0, int32_t d1) {
  rec->scratch = data;
  rec->capacity = count;
  rec->numDims = numDims;
  rec->dims[0] = d0;
  rec->dims[1] = d1;
  rec->sizedBefore = false;
  rec->active = true;
}

ErrorCode Call::ResizeFailure(int32_t hostResult) {
  if (hostResizeError_ == 0) hostResizeError_ = hostResult;
  return policy_.resizeError == ResizeError::PassThrough ? hostResult : ErrOutOfMemory;
}

namespace {
bool FitsInt32(int64_t v) { return v >= 0 && v <= std::numeric_limits<int32_t>::max(); }
}  // namespace

void Call::SizeNow(detail::OutputRecord* rec, int64_t d0, int64_t d1) {
  if (d0 < 0) d0 = 0;
  if (d1 < 0) d1 = 0;
  int64_t count = rec->numDims == 1 ? d0 : d0 * d1;
  if (!FitsInt32(d0) || !FitsInt32(d1) || !FitsInt32(count)) throw CallFailure{ResizeFailure(ErrOutOfMemory)};
  rec->dims[0] = int32_t(d0);
  rec->dims[1] = int32_t(d1);
  int32_t r = Resize(rec->handle, rec->typeCode, rec->numDims, rec->dims);
  if (r != 0) throw CallFailure{ResizeFailure(r)};
  rec->scratch = TakeScratch(count, size_t(rec->width), true);
  rec->capacity = count;
  rec->sizedBefore = true;
  rec->active = true;
}

void Call::ReserveScratch(detail::OutputRecord* rec, int64_t capacity, int64_t d0, int64_t d1) {
  if (capacity < 0) capacity = 0;
  if (!FitsInt32(capacity)) throw CallFailure{ErrOutOfMemory};
  rec->scratch = TakeScratch(capacity, size_t(rec->width), true);
  rec->capacity = capacity;
  rec->dims[0] = int32_t(d0 > 0 && FitsInt32(d0) ? d0 : 0);
  rec->dims[1] = int32_t(d1 > 0 && FitsInt32(d1) ? d1 : 0);
  rec->sizedBefore = false;
  rec->active = true;
}

double* Call::ScalarOut(double* p, double failValue) {
  if (scalarCount_ == kMaxScalars) throw CallFailure{ErrInternal};
  double* target = p ? p : &scalarStandIns_[size_t(scalarCount_)];
  scalars_[size_t(scalarCount_++)] = {target, failValue};
  return target;
}

int32_t* Call::IntOut(int32_t* p, int32_t failValue) {
  if (intCount_ == kMaxScalars) throw CallFailure{ErrInternal};
  int32_t* target = p ? p : &intStandIns_[size_t(intCount_)];
  ints_[size_t(intCount_++)] = {target, failValue};
  return target;
}

bool Call::SharesHandle(int index) const {
  for (int j = 0; j < outputCount_; ++j)
    if (j != index && outputs_[size_t(j)].handle == outputs_[size_t(index)].handle) return true;
  return false;
}

void Call::KeepOnFailure(void* p, size_t bytes) {
  if (!p) return;
  if (keptCount_ == kMaxKept || bytes > kMaxKeptBytes) throw CallFailure{ErrInternal};
  KeptBytes& k = kept_[size_t(keptCount_++)];
  k.target = p;
  k.bytes = bytes;
  std::memcpy(k.saved, p, bytes);
}

ErrorCode Call::Repack() {
  for (int i = 0; i < outputCount_; ++i) {
    detail::OutputRecord& r = outputs_[size_t(i)];
    if (!r.active) continue;
    int64_t count = r.numDims == 1 ? int64_t(r.dims[0]) : int64_t(r.dims[0]) * r.dims[1];
    if (r.dims[0] < 0 || r.dims[1] < 0 || count > r.capacity) return ErrInternal;  // a body set sizes past its scratch
    // A host may pass one array as two outputs: the other one may have resized it
    // since, so it is sized again before the copy.
    if (!r.sizedBefore || SharesHandle(i)) {
      int32_t res = Resize(r.handle, r.typeCode, r.numDims, r.dims);
      if (res != 0) return ResizeFailure(res);
    }
    if (count > 0) std::memcpy(ElementBytes(r.handle, r.numDims), r.scratch, size_t(count * r.width));
  }
  return 0;
}

void Call::EmptyAll() {
  for (int i = 0; i < outputCount_; ++i) {
    detail::OutputRecord& r = outputs_[size_t(i)];
    if (r.onFailure == OnFailure::Keep) continue;
    if (r.onFailure == OnFailure::CopyBack && r.active) {
      int64_t count = r.numDims == 1 ? int64_t(r.dims[0]) : int64_t(r.dims[0]) * r.dims[1];
      if (count >= 0 && count <= r.capacity &&
          ((r.sizedBefore && !SharesHandle(i)) || Resize(r.handle, r.typeCode, r.numDims, r.dims) == 0) &&
          count > 0)
        std::memcpy(ElementBytes(r.handle, r.numDims), r.scratch, size_t(count * r.width));
      continue;
    }
    Empty(r.handle, r.typeCode, r.numDims);
  }
  for (int i = 0; i < scalarCount_; ++i) *scalars_[size_t(i)].first = scalars_[size_t(i)].second;
  for (int i = 0; i < intCount_; ++i) *ints_[size_t(i)].first = ints_[size_t(i)].second;
  for (int i = keptCount_ - 1; i >= 0; --i) {
    const KeptBytes& k = kept_[size_t(i)];
    std::memcpy(k.target, k.saved, k.bytes);
  }
}

ErrorCode Call::Finish(ErrorCode code) {
  bool failed = policy_.failOn == FailOn::Negative ? code < 0 : code != 0;
  if (!failed) {
    // A failed repack is a failure whatever the sign of the host's result.
    if (ErrorCode r = Repack(); r != 0) {
      code = r;
      failed = true;
    }
  }
  if (failed) EmptyAll();
  return code;
}

}  // namespace anakit::host
