/*
 * Turns a CallSpec into real host objects, makes the call through the entry's binding and checks
 * what came back against the catalogue row. Run builds the arguments, notes sizes and contents
 * beforehand, switches on the host's misbehaviour just for the call, then checks the code,
 * outputs, inputs, trace and allocations. Expression evaluates the row's size formulas from the
 * sizes before the call. A watchdog thread and the fatal-error hooks share the text of the current
 * call and its deadline, so a hang or crash still names its call. Cells and state handles marked
 * as kept live across calls until EndEntry, which must follow the last Run of an entry.
 */
#include "harness.hpp"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "anakit/host_runtime.h"
#include "trace.hpp"

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>) && defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define FUZZ_HAVE_SANITIZER_INTERFACE 1
#endif
#endif

namespace fuzz {

using namespace anakit::catalogue;

namespace {

// ---- the call in flight, printed when the process dies or hangs ----

char g_currentCall[8192];
std::atomic<int64_t> g_deadline{0};  // steady-clock nanoseconds, 0 = no call running

// Runs inside signal handlers and while another thread may be stuck, so it uses plain write calls
// and neither allocates nor touches stdio.
void PrintCurrentCall() {
  const char head[] = "\n*** during the call: ";
  if (write(2, head, sizeof head - 1) < 0) return;
  if (write(2, g_currentCall, strnlen(g_currentCall, sizeof g_currentCall)) < 0) return;
  if (write(2, "\n", 1) < 0) return;
}

#ifndef FUZZ_HAVE_SANITIZER_INTERFACE
// Restoring the default action and raising the signal again lets the process die of the original
// signal, so its parent sees the true cause.
void OnFatalSignal(int sig) {
  PrintCurrentCall();
  signal(sig, SIG_DFL);
  raise(sig);
}
#endif

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The initializer of a static local runs once per process, so any number of runners share one
// watchdog thread and one set of handlers.
void StartWatchdog() {
  static bool started = [] {
    std::thread([] {
      for (;;) {
        // The deadline is polled, so a hang is noticed up to about 200 ms after the limit has
        // passed.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int64_t d = g_deadline.load(std::memory_order_acquire);
        if (d != 0 && Now() > d) {
          const char msg[] = "\n*** call exceeded the time limit (hang)";
          if (write(2, msg, sizeof msg - 1) < 0) {
          }
          PrintCurrentCall();
          // Leaves without running exit handlers or static destructors, which could block or race
          // with the thread that is still inside the call.
          _exit(3);
        }
      }
    }).detach();
#ifdef FUZZ_HAVE_SANITIZER_INTERFACE
    // The sanitizers report faults themselves and then print the call.
    __sanitizer_set_death_callback(PrintCurrentCall);
#else
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, OnFatalSignal);
#endif
    return true;
  }();
  (void)started;
}

// ---- host objects ----

int32_t TypeCode(Element e, int recordBytes) {
  // Records have no code of their own: the negated width stands in, so 24-byte records give -24
  // and one int32 carries both facts.
  return e == Element::Record ? -recordBytes : ElementTypeCode(e);
}

// Element size in bytes, undoing the negated width for records: -24 gives 24. An unknown code
// gives 0.
int64_t Width(int32_t typeCode) {
  switch (typeCode) {
    case 3:
    case 7: return 4;
    case 5: return 1;
    case 10: return 8;
    case 13: return 16;
    default: return typeCode < 0 ? -typeCode : 0;
  }
}

// Makes the host array an ArraySpec describes (null for a null handle; aliases are
// resolved by the caller).
ArrayHandle MakeArray(const ArraySpec& a, int32_t typeCode) {
  if (a.form == ArraySpec::NullHandle || a.form == ArraySpec::Alias) return nullptr;
  if (a.form == ArraySpec::NullMaster) return AnakitHostNewEmptyArray(typeCode < 0 ? 0 : typeCode, a.rank);
  int32_t dims[3];
  int64_t count = 1;
  for (int d = 0; d < a.rank; ++d) {
    // A negative size counts as 0 here, so the element count can't go negative. For sizes -3 and 4
    // the count is 0, and the -3 is put into the finished block further down.
    dims[d] = a.dims[d] < 0 ? 0 : a.dims[d];
    count *= dims[d];
  }
  // The extra byte keeps data() non-null when there are no elements.
  std::vector<unsigned char> data(size_t(count * Width(typeCode)) + 1);
  FillElements(data.data(), typeCode, count, a.fill, a.seed);
  ArrayHandle h = typeCode < 0 ? AnakitHostNewRecordVector(dims[0], -typeCode, data.data())
                               : AnakitHostNewArray(typeCode, a.rank, dims, data.data());
  // The sizes are the int32 values at the start of the block, so a negative one can be written
  // over the 0 the array was created with. A null handle or block has nowhere to put it.
  if (h && *h)
    for (int d = 0; d < a.rank; ++d)
      if (a.dims[d] < 0) std::memcpy(reinterpret_cast<char*>(*h) + 4 * d, &a.dims[d], 4);
  return h;
}

// Reads one size from the start of the block, with 0 for a null handle or block. It copies the
// bytes because a block offset may leave the block unaligned for int32.
int32_t Dim(ArrayHandle h, int d) {
  if (!h || !*h) return 0;
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const char*>(*h) + 4 * d, 4);
  return v;
}

// The bytes of a block: its sizes and elements (for "left as it was" checks).
std::vector<unsigned char> Snapshot(ArrayHandle h, int rank, int32_t typeCode) {
  // An empty result means there is no block to compare, and the checks in Run skip such a
  // parameter.
  if (!h || !*h) return {};
  int64_t count = 1;
  for (int d = 0; d < rank; ++d) count *= std::max(Dim(h, d), 0);
  // Sizes come first, 4 bytes each, then the elements: a 2x3 double array gives 8 + 6 * 8 = 56
  // bytes.
  const size_t bytes = size_t(4 * rank + count * Width(typeCode));
  std::vector<unsigned char> out(bytes);
  std::memcpy(out.data(), *h, bytes);
  return out;
}

// ---- size expressions ----

struct SizeContext {
  const Entry* e;
  const std::vector<std::array<int32_t, 3>>* dims;  // pre-call sizes per parameter
  const std::vector<ArgSlot>* slots;
  const CallSpec* call;
};

// Recursive-descent evaluator for size formulas: Sum calls Product, which calls Atom, which
// returns to Sum for brackets and arguments. With 5 elements in x and 4 in y, "max(n(x),
// 2*n(y)-1)" gives max(5, 7) = 7. An error only clears ok_ and parsing runs on, so the result
// counts only if Evaluate returns true. An object is good for one evaluation, as the position
// isn't rewound.
class Expression {
 public:
  Expression(const std::string& text, const SizeContext& ctx) : s_(text), ctx_(ctx) {}
  bool Evaluate(int64_t& out) {
    ok_ = true;
    out = Sum();
    Skip();
    // Text left over after a complete formula is an error too, so "n(x) 2" is rejected.
    return ok_ && pos_ == s_.size();
  }

 private:
  void Skip() {
    while (pos_ < s_.size() && s_[pos_] == ' ') ++pos_;
  }
  bool Eat(char c) {
    Skip();
    if (pos_ < s_.size() && s_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  int64_t Sum() {
    int64_t v = Product();
    for (;;) {
      if (Eat('+')) v += Product();
      else if (Eat('-')) v -= Product();
      else return v;
    }
  }
  // Works from left to right with integer division, so 7/2*2 is 3*2 = 6.
  int64_t Product() {
    int64_t v = Atom();
    for (;;) {
      if (Eat('*')) v *= Atom();
      else if (Eat('/')) {
        int64_t d = Atom();
        if (d == 0) {
          ok_ = false;
          return 0;
        }
        v /= d;
      } else
        return v;
    }
  }
  int ParamIndex(const std::string& name) {
    for (size_t i = 0; i < ctx_.e->params.size(); ++i)
      if (ctx_.e->params[i].name == name) return int(i);
    ok_ = false;
    return -1;
  }
  std::string Word() {
    Skip();
    size_t start = pos_;
    while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_')) ++pos_;
    return s_.substr(start, pos_ - start);
  }
  int64_t Atom() {
    Skip();
    if (Eat('(')) {
      int64_t v = Sum();
      if (!Eat(')')) ok_ = false;
      return v;
    }
    if (Eat('-')) return -Atom();
    if (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
      int64_t v = 0;
      while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) v = v * 10 + (s_[pos_++] - '0');
      return v;
    }
    const std::string f = Word();
    if (f.empty() || !Eat('(')) {
      ok_ = false;
      return 0;
    }
    int64_t result = 0;
    if (f == "min" || f == "max") {
      int64_t a = Sum();
      if (!Eat(',')) ok_ = false;
      int64_t b = Sum();
      result = f == "min" ? std::min(a, b) : std::max(a, b);
    } else {
      const int p = ParamIndex(Word());
      // Picks the dimension: n and rows use 0, cols uses 1, and dim replaces it with its second
      // argument.
      int k = f == "cols" ? 1 : 0;
      if (f == "dim") {
        if (!Eat(',')) ok_ = false;
        k = int(Sum());
      }
      // An unknown parameter name has index -1, so this must return before the index is used.
      if (!ok_ || p < 0) return 0;
      const Param& param = ctx_.e->params[size_t(p)];
      const ArgSlot& slot = (*ctx_.slots)[size_t(p)];
      if (f == "v") {
        if (param.kind == Kind::Array || slot.null) {
          ok_ = false;
          return 0;
        }
        // Takes the value from the call description rather than the slot, so a scalar the entry
        // overwrites still counts with its value on input. Doubles are truncated: 8.9 gives 8.
        const ArgSpec& a = ctx_.call->args[size_t(p)];
        result = param.type == Element::F64 ? int64_t(a.re) : a.integer;
      } else if (f == "n" || f == "rows" || f == "cols" || f == "dim") {
        if (param.kind != Kind::Array || k < 0 || k > 2) {
          ok_ = false;
          return 0;
        }
        // These are the sizes before the call, even for an array the entry has since resized.
        // Negative sizes count as 0.
        result = std::max((*ctx_.dims)[size_t(p)][size_t(k)], 0);
      } else {
        ok_ = false;
      }
    }
    if (!Eat(')')) ok_ = false;
    return result;
  }

  std::string s_;
  const SizeContext& ctx_;
  size_t pos_ = 0;
  bool ok_ = true;
};

// Checks a scalar output after a failed call against the row's rule. "nanneg" demands NaN only for
// negative codes, and "keep" compares with the value before the call, testing NaN separately
// because NaN doesn't equal itself. A rule not listed here accepts any value.
bool ScalarFailureHolds(const std::string& rule, double v, double initial, int32_t code) {
  if (rule == "nan") return std::isnan(v);
  if (rule == "nanneg") return code >= 0 || std::isnan(v);
  if (rule == "0") return v == 0;
  if (rule == "-1") return v == -1;
  if (rule == "1") return v == 1;
  if (rule == "keep") return v == initial || (std::isnan(v) && std::isnan(initial));
  return true;
}

// Put into output-only scalars before the call, so "keep" can tell whether they were touched. The
// value is exact in a double, which makes comparing with == valid, and becomes 777 in an int32.
constexpr double kSentinel = 777.25;
constexpr int32_t kStatusSentinel = 12345;

}  // namespace

// Mixes the entry name, seed and index into one generator seed. The index is multiplied by an odd
// constant, so different indexes stay different modulo 2^64. The std::hash value depends on the
// standard library, so the printed call line is the portable way to replay a call.
CallSpec GenerateCall(const Entry& e, uint64_t seed, int64_t index) {
  const uint64_t h = std::hash<std::string>{}(e.name);
  Choices c(seed * 1000003u + h + uint64_t(index) * 0x2545F4914F6CDD1Dull);
  return Generate(e, c);
}

Runner::Runner(Options options) : options_(options) { StartWatchdog(); }

Runner::~Runner() = default;

// Keeps only the first finding for each entry, kind and message. The call line isn't part of the
// key, so many calls with the same symptom give one finding, while messages with different numbers
// count separately.
void Runner::Report(const Entry& e, const std::string& kind, const std::string& message, const std::string& call) {
  const std::string key = e.name + "|" + kind + "|" + message;
  if (reported_[key]++ > 0) return;
  findings.push_back({e.name, kind, message, call});
}

// Makes one call and returns its code, or 0 if the binding is missing, the argument count is wrong
// or the entry gave no code. Problems go into findings and don't stop the run.
int32_t Runner::Run(const Entry& e, const CallSpec& s) {
  const Binding* b = FindBinding(e.name);
  if (!b || s.args.size() != e.params.size()) {
    Report(e, "harness", "no binding or wrong argument count", "");
    return 0;
  }
  // -1 means no call since the last EndEntry, so the first Run of an entry records the level that
  // EndEntry compares with.
  if (entryBaseline_ < 0) entryBaseline_ = AnakitHostLiveAllocations();
  ++calls;
  const std::string line = Format(e, s);
  std::snprintf(g_currentCall, sizeof g_currentCall, "%s", line.c_str());

  const size_t n = e.params.size();
  const int64_t baseline = AnakitHostLiveAllocations();
  std::vector<ArgSlot> slots(n);
  std::vector<ArrayHandle> owned;
  std::vector<InstanceDataPtr> newCells;
  std::vector<std::array<int32_t, 3>> dims(n, {0, 0, 0});
  std::vector<std::vector<unsigned char>> before(n);
  std::vector<bool> aliased(n, false);
  bool usesKept = false;

  // Has to be set before the arrays are built, because it decides where their blocks start.
  AnakitHostSetBlockOffset(s.blockOffset);
  for (size_t i = 0; i < n; ++i) {
    const Param& p = e.params[i];
    const ArgSpec& a = s.args[i];
    ArgSlot& slot = slots[i];
    slot.null = a.null;
    switch (p.kind) {
      case Kind::Array: {
        const int32_t code = TypeCode(p.type, p.recordBytes);
        // Only an earlier parameter can be aliased, since its slot is already filled. Both are
        // marked because a write through one shows in the other, which would break the checks on
        // contents and sizes. The shared handle isn't added to owned, so it is freed once.
        if (a.array.form == ArraySpec::Alias && a.array.aliasOf >= 0 && size_t(a.array.aliasOf) < i) {
          slot.handle = slots[size_t(a.array.aliasOf)].handle;
          aliased[i] = aliased[size_t(a.array.aliasOf)] = true;
        } else {
          slot.handle = MakeArray(a.array, code);
          if (slot.handle) owned.push_back(slot.handle);
        }
        for (int d = 0; d < p.rank; ++d) dims[i][size_t(d)] = Dim(slot.handle, d);
        break;
      }
      case Kind::ScalarPointer:
      case Kind::ScalarValue: {
        const bool outOnly = p.role == Role::Out;
        if (p.role == Role::Status) slot.i32 = kStatusSentinel;
        else if (p.type == Element::F64) slot.f64 = outOnly ? kSentinel : a.re;
        else if (p.type == Element::C128) slot.c128 = outOnly ? AnakitComplex{kSentinel, kSentinel} : AnakitComplex{a.re, a.im};
        else if (p.type == Element::U16) slot.u16 = uint16_t(a.integer);
        else slot.i32 = outOnly ? int32_t(kSentinel) : int32_t(a.integer);
        break;
      }
      case Kind::Buffer: break;  // sized below, once every scalar is known
      case Kind::Cell:
        if (a.cell == ArgSpec::NewCell) {
          slot.cell = AnakitHostNewInstanceCell();
          newCells.push_back(slot.cell);
        } else if (a.cell == ArgSpec::KeptCell) {
          // Kept cells are stored by parameter index and created on first use, so later calls of
          // the entry meet the state that earlier ones left.
          auto& kept = keptCells_[i];
          if (!kept) kept = AnakitHostNewInstanceCell();
          slot.cell = kept;
          usesKept = true;
        }
        break;
      case Kind::StateHandle:
        if (a.cell == ArgSpec::NullCell) slot.null = true;
        else if (a.cell == ArgSpec::KeptCell) {
          slot.stateHandle = keptHandles_[i];
          usesKept = true;
        }
        break;
      case Kind::Record:
        if (a.randomRecord) FillElements(slot.record, -int32_t(b->params[i].recordBytes), 1, Fill::Bits, a.seed);
        // Host arrays inside a record are real (empty) arrays of the host, never garbage.
        for (const HandleField& f : b->params[i].handles) {
          ArraySpec inner;
          if (f.input) {
            inner.form = ArraySpec::Block;
            // Gives 0 to 599 elements: seed 1203 gives length 3 and, being divisible by 3, the Mix
            // fill.
            inner.dims[0] = int32_t(a.seed % 600);
            inner.fill = a.seed % 3 == 0 ? Fill::Mix : Fill::Rand;
            inner.seed = a.seed;
          }
          ArrayHandle h = MakeArray(inner, 10);
          owned.push_back(h);
          // Must follow the random fill above, which would otherwise overwrite the handle.
          std::memcpy(slot.record + f.offset, &h, sizeof h);
        }
        break;
      case Kind::IfirRecord:
        slot.ifir.type = int32_t(a.integer);
        slot.ifir.factor = int32_t(a.integer2);
        slot.ifir.model = MakeArray(a.array, 10);
        slot.ifir.image = MakeArray(a.array2, 10);
        for (ArrayHandle h : {slot.ifir.model, slot.ifir.image})
          if (h) owned.push_back(h);
        break;
      case Kind::PackedMatrix:
        slot.packed.values = MakeArray(a.array, a.re != 0 ? 13 : 10);
        slot.packed.type = int32_t(a.integer);
        if (slot.packed.values) owned.push_back(slot.packed.values);
        break;
      case Kind::Pointer: break;
    }
  }
  // Plain buffers hold exactly as many doubles as their length parameter says.
  SizeContext ctx{&e, &dims, &slots, &s};
  // Slots point into the inner vectors. Growing the outer vector moves these without moving their
  // elements, so the pointers stay valid, but the whole must outlive the call.
  std::vector<std::vector<double>> buffers;
  for (size_t i = 0; i < n; ++i) {
    const Param& p = e.params[i];
    if (p.kind != Kind::Buffer || slots[i].null) continue;
    int64_t length = 0;
    Expression x(p.dims[0], ctx);
    // A formula that can't be evaluated or comes out negative gives an empty buffer.
    if (!x.Evaluate(length) || length < 0) length = 0;
    if (length > (int64_t(1) << 22)) {
      slots[i].null = true;  // a host cannot hand over more than it has
      continue;
    }
    buffers.emplace_back(size_t(length) + 1);
    FillElements(buffers.back().data(), 10, length, s.args[i].array.fill, s.args[i].array.seed);
    slots[i].buffer = buffers.back().data();
  }
  for (size_t i = 0; i < n; ++i) {
    const Param& p = e.params[i];
    // Copies are taken only where a later check needs them: pure inputs and arrays the row says
    // are kept on failure.
    if (p.kind == Kind::Array && !aliased[i] && (p.role == Role::In || p.onFailure == "keep"))
      before[i] = Snapshot(slots[i].handle, p.rank, TypeCode(p.type, p.recordBytes));
  }

  // The cap, block moving and failing resize are switched on only now, so they act on the entry's
  // own requests and not on building its arguments.
  AnakitHostSetAllocationCap(options_.allocationCap);
  AnakitHostSetMoveOnResize(s.moveOnResize ? 1 : 0);
  AnakitHostFailResizeAt(s.failResizeAt);
  int32_t result;
  std::vector<ArrayUse> uses;
  {
    TraceScope trace;
    // The watchdog is armed for the invoke alone, so setup and checks don't count towards the
    // limit.
    g_deadline.store(Now() + int64_t(options_.timeoutSeconds * 1e9), std::memory_order_release);
    result = b->invoke(slots.data());
    g_deadline.store(0, std::memory_order_release);
    uses = TraceScope::Uses();
  }
  // Host behaviour goes back to normal before the cleanup and the next call's setup.
  AnakitHostFailResizeAt(0);
  AnakitHostSetMoveOnResize(0);
  AnakitHostSetAllocationCap(0);
  AnakitHostSetBlockOffset(0);

  // ---- the code ----
  int32_t code = 0;
  bool haveCode = false;
  // A null status pointer leaves haveCode false. Success or failure is then unknown, so the call
  // isn't counted as failed and the output checks are skipped.
  if (e.style == Style::Returned) {
    code = result;
    haveCode = true;
  } else if (e.style == Style::StatusPointer) {
    for (size_t i = 0; i < n; ++i)
      if (e.params[i].role == Role::Status && !slots[i].null) {
        code = slots[i].i32;
        haveCode = true;
        if (code == kStatusSentinel) Report(e, "status", "status not written", line);
      }
    if (e.result == "zero" && result != 0)
      Report(e, "result", "function result " + std::to_string(result) + " where the row says 0", line);
    if (e.result == "status" && haveCode && result != code)
      Report(e, "result", "function result differs from the status", line);
    // The host's resize error: the reference host's 1, or the library's own code for a
    // size no host could be asked for (a null handle, more than int32 elements).
    if (e.result == "resize" && result != 0 &&
        ((haveCode && code == 0) || (result != 1 && result != ErrOutOfMemory)))
      Report(e, "result", "function result " + std::to_string(result) + " is no resize error", line);
  }
  // For entries with warnings a positive code is still a success: code 3 leaves failed false, so
  // the output sizes are checked.
  const bool failed = haveCode && (e.warnings ? code < 0 : code != 0);
  if (failed) ++failures;
  const std::string codeText = " (code " + std::to_string(code) + " " + ErrorName(code) + ")";

  // ---- outputs ----
  for (size_t i = 0; haveCode && i < n; ++i) {
    const Param& p = e.params[i];
    const ArgSlot& slot = slots[i];
    const bool written = p.role == Role::Out || p.role == Role::InOut;
    if (p.kind == Kind::Array && written && slot.handle) {
      const int rank = AnakitHostArrayRank(slot.handle);
      if (failed && p.onFailure == "empty") {
        for (int d = 0; d < std::max(rank, 1); ++d)
          if (Dim(slot.handle, d) != 0) {
            Report(e, "not emptied", p.name + " keeps a size after a failure" + codeText, line);
            break;
          }
      }
      if (failed && p.onFailure == "keep" && !before[i].empty() &&
          Snapshot(slot.handle, p.rank, TypeCode(p.type, p.recordBytes)) != before[i])
        Report(e, "failure value", p.name + " changed although kept on failure" + codeText, line);
      // The size formulas hold for successful calls only. Aliased arrays are left out because
      // another parameter may have resized the same handle.
      if (!failed && !aliased[i]) {
        for (int d = 0; d < p.rank; ++d) {
          if (p.dims[size_t(d)].empty()) continue;
          int64_t want;
          Expression x(p.dims[size_t(d)], ctx);
          if (!x.Evaluate(want)) continue;
          if (Dim(slot.handle, d) != want)
            Report(e, "size", p.name + " dimension " + std::to_string(d) + " is " +
                                  std::to_string(Dim(slot.handle, d)) + ", the row says " + p.dims[size_t(d)] + " = " +
                                  std::to_string(want),
                   line);
        }
      }
    }
    if (p.kind == Kind::ScalarPointer && written && p.role != Role::Status && !slot.null && failed) {
      // The value "keep" compares with: the sentinel for a pure output, otherwise the value passed
      // in. Complex scalars are judged by their real part alone.
      const double initial = p.role == Role::Out ? kSentinel : (p.type == Element::I32 ? double(s.args[i].integer) : s.args[i].re);
      double v = p.type == Element::F64 ? slot.f64 : p.type == Element::C128 ? slot.c128.re : double(slot.i32);
      if (p.type == Element::I32 && p.role == Role::Out) {
        // An int32 output started as the truncated sentinel, so the comparison has to use 777 and
        // not 777.25.
        const double iv = double(int32_t(kSentinel));
        if (!ScalarFailureHolds(p.onFailure, v, iv, code))
          Report(e, "failure value", p.name + " = " + std::to_string(v) + " after a failure, the row says " + p.onFailure + codeText, line);
      } else if (!ScalarFailureHolds(p.onFailure, v, initial, code)) {
        Report(e, "failure value", p.name + " = " + std::to_string(v) + " after a failure, the row says " + p.onFailure + codeText, line);
      }
    }
  }

  // ---- inputs left alone ----
  for (size_t i = 0; i < n; ++i) {
    const Param& p = e.params[i];
    if (p.kind != Kind::Array || p.role != Role::In || aliased[i] || before[i].empty()) continue;
    if (Snapshot(slots[i].handle, p.rank, TypeCode(p.type, p.recordBytes)) != before[i])
      Report(e, "input modified", p.name + " changed", line);
  }

  // ---- the row against the trace ----
  for (const ArrayUse& u : uses) {
    for (size_t i = 0; i < n; ++i) {
      const Param& p = e.params[i];
      // Uses are matched to parameters by handle. That is ambiguous for aliased arrays, so they
      // are skipped.
      if (p.kind != Kind::Array || aliased[i] || !slots[i].handle || slots[i].handle != u.handle) continue;
      const int32_t want = TypeCode(p.type, p.recordBytes);
      if (u.typeCode != want)
        Report(e, "row", p.name + " is used with type code " + std::to_string(u.typeCode) + ", the row says " +
                             std::to_string(want), line);
      if (u.rank != p.rank)
        Report(e, "row", p.name + " is used with rank " + std::to_string(u.rank) + ", the row says " +
                             std::to_string(p.rank), line);
      if (p.role == Role::In && u.role != 0) Report(e, "row", p.name + " is written, the row says in", line);
    }
  }

  // ---- cleanup and host leaks ----
  for (size_t i = 0; i < n; ++i)
    if (e.params[i].kind == Kind::StateHandle && !slots[i].null) {
      // The call may have replaced the handle, so the current one is stored for the next call. One
      // that isn't kept is disposed of here.
      if (s.args[i].cell == ArgSpec::KeptCell) keptHandles_[i] = slots[i].stateHandle;
      else if (slots[i].stateHandle) HostDisposeHandle(slots[i].stateHandle);
    }
  for (ArrayHandle h : owned) AnakitHostFreeArray(h);
  for (InstanceDataPtr c : newCells) AnakitHostDisposeCallSite(c);
  // Kept cells and handles legitimately outlive the call, so calls using them are skipped here and
  // covered by the check in EndEntry.
  if (!usesKept && AnakitHostLiveAllocations() != baseline)
    Report(e, "leak", "host allocations: " + std::to_string(AnakitHostLiveAllocations() - baseline) + " left", line);
  // Clears the text so that a crash between calls isn't blamed on this one.
  g_currentCall[0] = 0;
  return code;
}

// Releases what was kept across calls, runs the host's cleanups and only then compares the live
// allocations with the level before the entry's first call. Resetting the baseline to -1 makes the
// next Run start a new entry.
void Runner::EndEntry(const Entry& e) {
  for (auto& [i, c] : keptCells_) AnakitHostDisposeCallSite(c);
  for (auto& [i, h] : keptHandles_)
    if (h) HostDisposeHandle(h);
  keptCells_.clear();
  keptHandles_.clear();
  AnakitHostRunCleanups();
  if (entryBaseline_ >= 0 && AnakitHostLiveAllocations() != entryBaseline_)
    Report(e, "leak", "host allocations left after the calls: " +
                          std::to_string(AnakitHostLiveAllocations() - entryBaseline_), "");
  entryBaseline_ = -1;
}

}  // namespace fuzz
