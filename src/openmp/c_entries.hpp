// OpenMP offload C entries of the kinds with one output: v11 (one input)
// and v21 (two inputs).
//
// A function gets its 32 entries per element letter (4 argument forms x 2
// integer models x 4 spellings) from its descriptor's list of classic
// bindings X(f, t, Tin, Tout, CTin, CTout, classic linear, classic increment)
// and its name in upper case:
//
//   #define CRUX_VM_ABS_OMP(...) CRUX_OMP_V11_LETTER(ABS, __VA_ARGS__)
//   CRUX_VM_ABS_CLASSIC(CRUX_VM_ABS_OMP)
//
// (CRUX_OMP_V21_LETTER for a two-input function).  The forms take, after the
// count, each vector in argument order (inputs, then the output), each
// followed by its increment in the `i` forms, then the mode in the `vm`
// forms, then the interop object.
//
// The names are crux_vm_<v|vm><letter><f>[i]_omp_offload_<lp64|ilp64>, also
// with a trailing underscore, in upper case, and in upper case with a
// trailing underscore.  The lower-case name without underscore takes its integers by
// value; the other three take each integer by pointer to a value of the same
// width.  LP64 counts and increments are 32-bit and widened with their sign;
// the mode is 64-bit in both models.
//
// An entry builds the classic record and hands it, with the dispatcher, to
// the OpenMP wrapper.  No exception leaves an entry: the wrapper drops those
// of the call itself, and the entry drops the rest (allocation while the
// record is built, a wait that fails while the status is handed back).
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "openmp/wrapper.hpp"
#include "records/kinds.hpp"

namespace veld::crux::vm::detail::openmp {

// Builds the kind's classic record from the entry's arguments and runs the
// wrapper of its layout; nothing escapes.
template <class Kind, class T, class R, class CT, class CR, class... Args>
void entry(const char* name, sycl::event (*dispatcher)(const input::vxx&), Args... args) noexcept {
  try {
    auto record = Kind::template make_classic<CT, CR>(std::string(name), args...);
    if constexpr (std::is_same_v<decltype(record), typename Kind::template classic_strided<CT, CR>>) {
      wrapper::strided<Kind, T, R>(dispatcher_fn(dispatcher), record);
    } else {
      wrapper::linear<Kind, T, R>(dispatcher_fn(dispatcher), record);
    }
  } catch (...) {
  }
}

template <class T, class R, class CT, class CR>
void entry_v11(const char* name, sycl::event (*dispatcher)(const input::vxx&), std::int64_t n, const CT* a,
               CR* r, std::int64_t mode, void* interop) noexcept {
  entry<kinds::v11, T, R, CT, CR>(name, dispatcher, long(n), a, r, long(mode), interop);
}

template <class T, class R, class CT, class CR>
void entry_v11(const char* name, sycl::event (*dispatcher)(const input::vxx&), std::int64_t n, const CT* a,
               std::int64_t inca, CR* r, std::int64_t incr, std::int64_t mode, void* interop) noexcept {
  entry<kinds::v11, T, R, CT, CR>(name, dispatcher, long(n), a, long(inca), r, long(incr), long(mode), interop);
}

template <class T, class R, class CT, class CR>
void entry_v21(const char* name, sycl::event (*dispatcher)(const input::vxx&), std::int64_t n, const CT* a,
               const CT* b, CR* r, std::int64_t mode, void* interop) noexcept {
  entry<kinds::v21, T, R, CT, CR>(name, dispatcher, long(n), a, b, r, long(mode), interop);
}

template <class T, class R, class CT, class CR>
void entry_v21(const char* name, sycl::event (*dispatcher)(const input::vxx&), std::int64_t n, const CT* a,
               std::int64_t inca, const CT* b, std::int64_t incb, CR* r, std::int64_t incr, std::int64_t mode,
               void* interop) noexcept {
  entry<kinds::v21, T, R, CT, CR>(name, dispatcher, long(n), a, long(inca), b, long(incb), r, long(incr),
                                  long(mode), interop);
}

// One input, two outputs: the record goes to the two-output wrapper.
template <class T, class R, class CT, class CR, class... Args>
void entry_two_outputs(const char* name, sycl::event (*dispatcher)(const input::vxx&), Args... args) noexcept {
  try {
    auto record = classic::input::make_v12<CT, CR>(std::string(name), args...);
    wrapper::v12<T, R>(dispatcher_fn(dispatcher), record);
  } catch (...) {
  }
}

template <class T, class R, class CT, class CR>
void entry_v12(const char* name, sycl::event (*dispatcher)(const input::vxx&), std::int64_t n, const CT* a, CR* y,
               CR* z, std::int64_t mode, void* interop) noexcept {
  entry_two_outputs<T, R, CT, CR>(name, dispatcher, long(n), a, y, z, long(mode), interop);
}

template <class T, class R, class CT, class CR>
void entry_v12(const char* name, sycl::event (*dispatcher)(const input::vxx&), std::int64_t n, const CT* a,
               std::int64_t inca, CR* y, std::int64_t incy, CR* z, std::int64_t incz, std::int64_t mode,
               void* interop) noexcept {
  entry_two_outputs<T, R, CT, CR>(name, dispatcher, long(n), a, long(inca), y, long(incy), z, long(incz), long(mode),
                                  interop);
}

}  // namespace veld::crux::vm::detail::openmp

// Integer passing of one spelling: by value, or by pointer read once.
#define CRUX_OMP_BYVAL(I) I
#define CRUX_OMP_BYPTR(I) const I*
#define CRUX_OMP_VAL(x) (x)
#define CRUX_OMP_DEREF(x) (*(x))

// The four argument forms; P/D choose the passing, I the count type.
#define CRUX_OMP_V11_FORM_V(entry, I, P, D, T, R, CT, CR, fname, disp)                                   \
  extern "C" void entry(P(I) n, const CT* a, CR* r, void* interop) {                                      \
    ::veld::crux::vm::detail::openmp::entry_v11<T, R, CT, CR>(                                            \
        fname, disp, static_cast<std::int64_t>(D(n)), a, r, ::veld::crux::vm::detail::openmp::kNoClassicMode, \
        interop);                                                                                          \
  }
#define CRUX_OMP_V11_FORM_VI(entry, I, P, D, T, R, CT, CR, fname, disp)                                  \
  extern "C" void entry(P(I) n, const CT* a, P(I) inca, CR* r, P(I) incr, void* interop) {                \
    ::veld::crux::vm::detail::openmp::entry_v11<T, R, CT, CR>(                                            \
        fname, disp, static_cast<std::int64_t>(D(n)), a, static_cast<std::int64_t>(D(inca)), r,           \
        static_cast<std::int64_t>(D(incr)), ::veld::crux::vm::detail::openmp::kNoClassicMode, interop);   \
  }
#define CRUX_OMP_V11_FORM_VM(entry, I, P, D, T, R, CT, CR, fname, disp)                                  \
  extern "C" void entry(P(I) n, const CT* a, CR* r, P(std::int64_t) mode, void* interop) {                \
    ::veld::crux::vm::detail::openmp::entry_v11<T, R, CT, CR>(fname, disp, static_cast<std::int64_t>(D(n)), a, \
                                                              r, D(mode), interop);                       \
  }
#define CRUX_OMP_V11_FORM_VMI(entry, I, P, D, T, R, CT, CR, fname, disp)                                 \
  extern "C" void entry(P(I) n, const CT* a, P(I) inca, CR* r, P(I) incr, P(std::int64_t) mode,           \
                        void* interop) {                                                                  \
    ::veld::crux::vm::detail::openmp::entry_v11<T, R, CT, CR>(                                            \
        fname, disp, static_cast<std::int64_t>(D(n)), a, static_cast<std::int64_t>(D(inca)), r,           \
        static_cast<std::int64_t>(D(incr)), D(mode), interop);                                            \
  }

// The four argument forms of two inputs.
#define CRUX_OMP_V21_FORM_V(entry, I, P, D, T, R, CT, CR, fname, disp)                                    \
  extern "C" void entry(P(I) n, const CT* a, const CT* b, CR* r, void* interop) {                         \
    ::veld::crux::vm::detail::openmp::entry_v21<T, R, CT, CR>(                                            \
        fname, disp, static_cast<std::int64_t>(D(n)), a, b, r,                                            \
        ::veld::crux::vm::detail::openmp::kNoClassicMode, interop);                                       \
  }
#define CRUX_OMP_V21_FORM_VI(entry, I, P, D, T, R, CT, CR, fname, disp)                                   \
  extern "C" void entry(P(I) n, const CT* a, P(I) inca, const CT* b, P(I) incb, CR* r, P(I) incr,          \
                        void* interop) {                                                                  \
    ::veld::crux::vm::detail::openmp::entry_v21<T, R, CT, CR>(                                            \
        fname, disp, static_cast<std::int64_t>(D(n)), a, static_cast<std::int64_t>(D(inca)), b,           \
        static_cast<std::int64_t>(D(incb)), r, static_cast<std::int64_t>(D(incr)),                        \
        ::veld::crux::vm::detail::openmp::kNoClassicMode, interop);                                       \
  }
#define CRUX_OMP_V21_FORM_VM(entry, I, P, D, T, R, CT, CR, fname, disp)                                   \
  extern "C" void entry(P(I) n, const CT* a, const CT* b, CR* r, P(std::int64_t) mode, void* interop) {   \
    ::veld::crux::vm::detail::openmp::entry_v21<T, R, CT, CR>(fname, disp, static_cast<std::int64_t>(D(n)), a, \
                                                              b, r, D(mode), interop);                    \
  }
#define CRUX_OMP_V21_FORM_VMI(entry, I, P, D, T, R, CT, CR, fname, disp)                                  \
  extern "C" void entry(P(I) n, const CT* a, P(I) inca, const CT* b, P(I) incb, CR* r, P(I) incr,          \
                        P(std::int64_t) mode, void* interop) {                                            \
    ::veld::crux::vm::detail::openmp::entry_v21<T, R, CT, CR>(                                            \
        fname, disp, static_cast<std::int64_t>(D(n)), a, static_cast<std::int64_t>(D(inca)), b,           \
        static_cast<std::int64_t>(D(incb)), r, static_cast<std::int64_t>(D(incr)), D(mode), interop);     \
  }

// The four argument forms of one input and two outputs.
#define CRUX_OMP_V12_FORM_V(entry, I, P, D, T, R, CT, CR, fname, disp)                                    \
  extern "C" void entry(P(I) n, const CT* a, CR* y, CR* z, void* interop) {                               \
    ::veld::crux::vm::detail::openmp::entry_v12<T, R, CT, CR>(                                            \
        fname, disp, static_cast<std::int64_t>(D(n)), a, y, z,                                            \
        ::veld::crux::vm::detail::openmp::kNoClassicMode, interop);                                       \
  }
#define CRUX_OMP_V12_FORM_VI(entry, I, P, D, T, R, CT, CR, fname, disp)                                   \
  extern "C" void entry(P(I) n, const CT* a, P(I) inca, CR* y, P(I) incy, CR* z, P(I) incz, void* interop) { \
    ::veld::crux::vm::detail::openmp::entry_v12<T, R, CT, CR>(                                            \
        fname, disp, static_cast<std::int64_t>(D(n)), a, static_cast<std::int64_t>(D(inca)), y,           \
        static_cast<std::int64_t>(D(incy)), z, static_cast<std::int64_t>(D(incz)),                        \
        ::veld::crux::vm::detail::openmp::kNoClassicMode, interop);                                       \
  }
#define CRUX_OMP_V12_FORM_VM(entry, I, P, D, T, R, CT, CR, fname, disp)                                   \
  extern "C" void entry(P(I) n, const CT* a, CR* y, CR* z, P(std::int64_t) mode, void* interop) {         \
    ::veld::crux::vm::detail::openmp::entry_v12<T, R, CT, CR>(fname, disp, static_cast<std::int64_t>(D(n)), a, \
                                                              y, z, D(mode), interop);                    \
  }
#define CRUX_OMP_V12_FORM_VMI(entry, I, P, D, T, R, CT, CR, fname, disp)                                  \
  extern "C" void entry(P(I) n, const CT* a, P(I) inca, CR* y, P(I) incy, CR* z, P(I) incz,               \
                        P(std::int64_t) mode, void* interop) {                                            \
    ::veld::crux::vm::detail::openmp::entry_v12<T, R, CT, CR>(                                            \
        fname, disp, static_cast<std::int64_t>(D(n)), a, static_cast<std::int64_t>(D(inca)), y,           \
        static_cast<std::int64_t>(D(incy)), z, static_cast<std::int64_t>(D(incz)), D(mode), interop);     \
  }

// One form in its eight names: two integer models, four spellings.
#define CRUX_OMP_EIGHT_NAMES(FORM, lo, UP, ...)                                          \
  FORM(lo##_omp_offload_lp64, std::int32_t, CRUX_OMP_BYVAL, CRUX_OMP_VAL, __VA_ARGS__)   \
  FORM(lo##_omp_offload_lp64_, std::int32_t, CRUX_OMP_BYPTR, CRUX_OMP_DEREF, __VA_ARGS__) \
  FORM(UP##_OMP_OFFLOAD_LP64, std::int32_t, CRUX_OMP_BYPTR, CRUX_OMP_DEREF, __VA_ARGS__)  \
  FORM(UP##_OMP_OFFLOAD_LP64_, std::int32_t, CRUX_OMP_BYPTR, CRUX_OMP_DEREF, __VA_ARGS__) \
  FORM(lo##_omp_offload_ilp64, std::int64_t, CRUX_OMP_BYVAL, CRUX_OMP_VAL, __VA_ARGS__)  \
  FORM(lo##_omp_offload_ilp64_, std::int64_t, CRUX_OMP_BYPTR, CRUX_OMP_DEREF, __VA_ARGS__) \
  FORM(UP##_OMP_OFFLOAD_ILP64, std::int64_t, CRUX_OMP_BYPTR, CRUX_OMP_DEREF, __VA_ARGS__) \
  FORM(UP##_OMP_OFFLOAD_ILP64_, std::int64_t, CRUX_OMP_BYPTR, CRUX_OMP_DEREF, __VA_ARGS__)

// The 32 entries of one function and element letter of kind K (V11, V21).
#define CRUX_OMP_ENTRIES(K, f, F, l, L, T, R, CT, CR, disp)                                                  \
  CRUX_OMP_EIGHT_NAMES(CRUX_OMP_##K##_FORM_V, crux_vm_v##l##f, CRUX_VM_V##L##F, T, R, CT, CR, #f, disp)      \
  CRUX_OMP_EIGHT_NAMES(CRUX_OMP_##K##_FORM_VI, crux_vm_v##l##f##i, CRUX_VM_V##L##F##I, T, R, CT, CR, #f, disp) \
  CRUX_OMP_EIGHT_NAMES(CRUX_OMP_##K##_FORM_VM, crux_vm_vm##l##f, CRUX_VM_VM##L##F, T, R, CT, CR, #f, disp)   \
  CRUX_OMP_EIGHT_NAMES(CRUX_OMP_##K##_FORM_VMI, crux_vm_vm##l##f##i, CRUX_VM_VM##L##F##I, T, R, CT, CR, #f, disp)
#define CRUX_OMP_V11_ENTRIES(f, F, l, L, T, R, CT, CR, disp) CRUX_OMP_ENTRIES(V11, f, F, l, L, T, R, CT, CR, disp)

// Upper-case element letters.
#define CRUX_OMP_UPPER_s S
#define CRUX_OMP_UPPER_d D
#define CRUX_OMP_UPPER_c C
#define CRUX_OMP_UPPER_z Z

#define CRUX_OMP_LETTER_(K, F, f, t, T_UP, Tin, Tout, CTin, CTout) \
  CRUX_OMP_ENTRIES(K, f, F, t, T_UP, Tin, Tout, CTin, CTout, ::veld::crux::vm::detail::f)

// The 32 entries of one classic binding of a descriptor (dispatcher detail::f).
#define CRUX_OMP_V11_LETTER(F, f, t, Tin, Tout, CTin, CTout, lin, inc) \
  CRUX_OMP_LETTER_(V11, F, f, t, CRUX_OMP_UPPER_##t, Tin, Tout, CTin, CTout)
#define CRUX_OMP_V21_LETTER(F, f, t, Tin, Tout, CTin, CTout, lin, inc) \
  CRUX_OMP_LETTER_(V21, F, f, t, CRUX_OMP_UPPER_##t, Tin, Tout, CTin, CTout)
#define CRUX_OMP_V12_LETTER(F, f, t, Tin, Tout, CTin, CTout, lin, inc) \
  CRUX_OMP_LETTER_(V12, F, f, t, CRUX_OMP_UPPER_##t, Tin, Tout, CTin, CTout)
