// The function behind every catalogue row, with a generic call: one argument slot
// per parameter, passed as the entry's C signature wants it (arrays by handle,
// pointer parameters as the address of the slot's value or null, records as the
// slot's bytes). The C parameter types are kept as tags, so the rows can be
// checked against the signatures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "anakit/anakit.h"

namespace anakit::catalogue {

enum class CType {
  Array, F64, I32, U16, F64Ptr, ConstF64Ptr, I32Ptr, ConstI32Ptr, C128Ptr, ConstC128Ptr,
  Cell, HandlePtr, IfirPtr, ConstIfirPtr, ConstPackedPtr, RecordPtr, ConstRecordPtr, Other
};

struct ArgSlot {
  ArrayHandle handle = nullptr;
  double f64 = 0;
  int32_t i32 = 0;
  uint16_t u16 = 0;
  AnakitComplex c128{};
  InstanceDataPtr cell = nullptr;
  void** stateHandle = nullptr;  // a handle the library allocates, kept between calls
  AnakitIfirRecord ifir{};
  AnakitPackedMatrix packed{};
  alignas(16) std::byte record[256]{};
  bool null = false;  // pass a null pointer for pointer parameters
  double* buffer = nullptr;  // plain buffers: passed instead of &f64
};

// A host array inside a record: where it is, and whether the entry reads it (else
// the entry sizes it itself).
struct HandleField {
  size_t offset;
  bool input;
};

struct ParamType {
  CType type;
  size_t recordBytes = 0;              // sizeof the record for record pointers
  std::vector<HandleField> handles{};  // where a record holds host arrays
};

struct Binding {
  std::string_view name;
  void (*function)();  // for identity only
  bool returnsValue;   // int32_t result (else void)
  std::vector<ParamType> params;
  int32_t (*invoke)(ArgSlot* slots);
};

namespace detail {

// Records that hold host arrays, and where.
template <class T>
std::vector<HandleField> HandleFields() {
  if constexpr (std::is_same_v<T, ResamplerState>)
    return {{offsetof(ResamplerState, history), false}, {offsetof(ResamplerState, coefficients), false}};
  else if constexpr (std::is_same_v<T, ResampleSpec>)
    return {{offsetof(ResampleSpec, table), true}};
  else if constexpr (std::is_same_v<T, ResampleTimesSpec>)
    return {{offsetof(ResampleTimesSpec, table), true}};
  else
    return {};
}

template <class A>
ParamType TagOf() {
  using std::is_same_v;
  if constexpr (is_same_v<A, ArrayHandle>) return {CType::Array, 0};
  else if constexpr (is_same_v<A, double>) return {CType::F64, 0};
  else if constexpr (is_same_v<A, int32_t>) return {CType::I32, 0};
  else if constexpr (is_same_v<A, uint16_t>) return {CType::U16, 0};
  else if constexpr (is_same_v<A, double*>) return {CType::F64Ptr, 0};
  else if constexpr (is_same_v<A, const double*>) return {CType::ConstF64Ptr, 0};
  else if constexpr (is_same_v<A, int32_t*>) return {CType::I32Ptr, 0};
  else if constexpr (is_same_v<A, const int32_t*>) return {CType::ConstI32Ptr, 0};
  else if constexpr (is_same_v<A, AnakitComplex*>) return {CType::C128Ptr, 0};
  else if constexpr (is_same_v<A, const AnakitComplex*>) return {CType::ConstC128Ptr, 0};
  else if constexpr (is_same_v<A, InstanceDataPtr>) return {CType::Cell, 0};
  else if constexpr (is_same_v<A, void***>) return {CType::HandlePtr, 0};
  else if constexpr (is_same_v<A, AnakitIfirRecord*>) return {CType::IfirPtr, 0};
  else if constexpr (is_same_v<A, const AnakitIfirRecord*>) return {CType::ConstIfirPtr, 0};
  else if constexpr (is_same_v<A, const AnakitPackedMatrix*>) return {CType::ConstPackedPtr, 0};
  else if constexpr (std::is_pointer_v<A> && std::is_class_v<std::remove_pointer_t<A>>)
    return {std::is_const_v<std::remove_pointer_t<A>> ? CType::ConstRecordPtr : CType::RecordPtr,
            sizeof(std::remove_pointer_t<A>), HandleFields<std::remove_cv_t<std::remove_pointer_t<A>>>()};
  else return {CType::Other, 0};
}

template <class P>
P* PointerTo(ArgSlot& s, P& value) {
  return s.null ? nullptr : &value;
}

template <class A>
A Pass(ArgSlot& s) {
  using std::is_same_v;
  if constexpr (is_same_v<A, ArrayHandle>) return s.handle;
  else if constexpr (is_same_v<A, double>) return s.f64;
  else if constexpr (is_same_v<A, int32_t>) return s.i32;
  else if constexpr (is_same_v<A, uint16_t>) return s.u16;
  else if constexpr (is_same_v<A, double*> || is_same_v<A, const double*>)
    return s.buffer && !s.null ? s.buffer : PointerTo(s, s.f64);
  else if constexpr (is_same_v<A, int32_t*> || is_same_v<A, const int32_t*>) return PointerTo(s, s.i32);
  else if constexpr (is_same_v<A, AnakitComplex*> || is_same_v<A, const AnakitComplex*>) return PointerTo(s, s.c128);
  else if constexpr (is_same_v<A, InstanceDataPtr>) return s.cell;
  else if constexpr (is_same_v<A, void***>) return PointerTo(s, s.stateHandle);
  else if constexpr (is_same_v<A, AnakitIfirRecord*> || is_same_v<A, const AnakitIfirRecord*>)
    return PointerTo(s, s.ifir);
  else if constexpr (is_same_v<A, const AnakitPackedMatrix*>) return PointerTo(s, s.packed);
  else if constexpr (std::is_pointer_v<A> && std::is_class_v<std::remove_pointer_t<A>>) {
    static_assert(sizeof(std::remove_pointer_t<A>) <= sizeof(s.record));
    return s.null ? nullptr : reinterpret_cast<A>(s.record);
  } else {
    static_assert(!sizeof(A), "parameter type without a slot");
  }
}

template <auto F>
struct Invoker;

template <class R, class... A, R (*F)(A...)>
struct Invoker<F> {
  static int32_t Invoke(ArgSlot* slots) {
    return Call(slots, std::index_sequence_for<A...>{});
  }
  template <size_t... I>
  static int32_t Call(ArgSlot* slots, std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
      F(Pass<A>(slots[I])...);
      return 0;
    } else {
      return static_cast<int32_t>(F(Pass<A>(slots[I])...));
    }
  }
  static Binding Make(std::string_view name) {
    return {name, reinterpret_cast<void (*)()>(F), !std::is_void_v<R>, {TagOf<A>()...}, &Invoke};
  }
};

}  // namespace detail

// Every row's binding, in catalogue order.
inline const std::vector<Binding>& Bindings() {
  static const std::vector<Binding> all = {
#define ANAKIT_ENTRY(name, style, params) detail::Invoker<&::name>::Make(#name),
#include "catalogue/entries/all.inc"
#undef ANAKIT_ENTRY
  };
  return all;
}

inline const Binding* FindBinding(std::string_view name) {
  for (const auto& b : Bindings())
    if (b.name == name) return &b;
  return nullptr;
}

}  // namespace anakit::catalogue
