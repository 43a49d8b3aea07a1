// What the accuracy tool measures: one row per function (function_table.cpp).
//
// A row names the function, its MPFR reference, its domain sampler (the hard
// regions besides random bit patterns), its scalar functors (the exported
// host copies, one per kernel variant of the function's descriptor; element
// types and accuracy levels are read from the functor names
// <f>_<t>_<acc>_<feature>) and the bounds that differ from the level's
// (ha 1 ulp, la 4 ulp, ep half the fraction bits).
//
// The public API paths (a CPU queue and an emulated GPU queue) are switched
// on per function in tools/accuracy/measured_functions.cmake.
#pragma once

#include <complex>
#include <cstddef>
#include <string>
#include <vector>

#include <sycl/detail/half_type.hpp>

#include "reference.hpp"
#include "samplers.hpp"

namespace crux_measure {

// A scalar functor, type-erased: loops it over n elements.  Two-input
// functors (y = f(a, b)) run with the second input `in2`, three-input ones
// (y = f(a, b, c)) also with `in3`; the others ignore them.
struct Functor {
  std::string name;  // e.g. "exp_s_ha_gen"
  char in = 0;       // element letters h s d c z
  char out = 0;
  int inputs = 1;
  std::string acc;   // "ep", "la", "ha"
  void (*run)(const void* in, const void* in2, const void* in3, void* out, std::size_t n) = nullptr;
};

// A bound that differs from the level's, for the functors and API calls of
// one element type ("z") or one type and level ("z_ha"). ulps = 0 keeps the
// level's bound; abs_floor > 0 also accepts a real part within that absolute
// error (complex logarithm near |z| = 1, where its real part goes to 0).
// inf_ok, when set, names the arguments for which the method's own overflow
// limit makes a component infinite although its exact value is finite; such
// results are counted apart ("accepted"), not as errors.
struct Override {
  const char* selector;
  double ulps = 0;
  double abs_floor = 0;
  bool (*inf_ok)(double re, double im) = nullptr;
};

struct FunctionRow {
  const char* name;
  Reference ref;
  DomainFn domain;
  std::vector<Functor> functors;
  std::vector<Override> overrides;
};

const std::vector<FunctionRow>& function_table();

// ---- building a functor entry ---------------------------------------------------
template <class>
struct functor_signature;
template <class Tin, class Tout>
struct functor_signature<int (*)(const Tin*, Tout*)> {
  using In = Tin;
  using Out = Tout;
};
template <class Tin, class Tout>
struct functor_signature<int (*)(const Tin*, Tout*) noexcept> : functor_signature<int (*)(const Tin*, Tout*)> {};
template <class Tin, class Tout>
struct functor_signature<int (*)(const Tin*, const Tin*, Tout*)> {
  using In = Tin;
  using Out = Tout;
  static constexpr int inputs = 2;
};
template <class Tin, class Tout>
struct functor_signature<int (*)(const Tin*, const Tin*, Tout*) noexcept>
    : functor_signature<int (*)(const Tin*, const Tin*, Tout*)> {};

template <class Tin, class Tout>
struct functor_signature<int (*)(const Tin*, const Tin*, const Tin*, Tout*)> {
  using In = Tin;
  using Out = Tout;
  static constexpr int inputs = 3;
};
template <class Tin, class Tout>
struct functor_signature<int (*)(const Tin*, const Tin*, const Tin*, Tout*) noexcept>
    : functor_signature<int (*)(const Tin*, const Tin*, const Tin*, Tout*)> {};
// One input, two outputs: measured one output at a time (make_functor_output).
template <class T>
struct functor_signature<int (*)(const T*, T*, T*)> {
  using In = T;
  using Out = T;
};
template <class T>
struct functor_signature<int (*)(const T*, T*, T*) noexcept> : functor_signature<int (*)(const T*, T*, T*)> {};

template <class S>
constexpr int inputs_of() {
  if constexpr (requires { S::inputs; }) return S::inputs;
  else return 1;
}

template <auto F>
void run_functor(const void* in, const void* in2, const void* in3, void* out, std::size_t n) {
  using S = functor_signature<decltype(F)>;
  const auto* a = static_cast<const typename S::In*>(in);
  auto* y = static_cast<typename S::Out*>(out);
  if constexpr (inputs_of<S>() == 3) {
    const auto* b = static_cast<const typename S::In*>(in2);
    const auto* c = static_cast<const typename S::In*>(in3);
    for (std::size_t i = 0; i < n; ++i) F(a + i, b + i, c + i, y + i);
  } else if constexpr (inputs_of<S>() == 2) {
    (void)in3;
    const auto* b = static_cast<const typename S::In*>(in2);
    for (std::size_t i = 0; i < n; ++i) F(a + i, b + i, y + i);
  } else {
    (void)in2;
    (void)in3;
    for (std::size_t i = 0; i < n; ++i) F(a + i, y + i);
  }
}

template <class T>
constexpr char letter_of() {
  return Elem<T>::letter;
}

// name is "<f>_<t>_<acc>_<feature>"; f may itself hold underscores, so the
// type letter and level are read from the end.
Functor parse_functor_name(const char* name);

template <auto F>
Functor make_functor(const char* name) {
  using S = functor_signature<decltype(F)>;
  Functor f = parse_functor_name(name);
  f.in = letter_of<typename S::In>();
  f.out = letter_of<typename S::Out>();
  f.inputs = inputs_of<S>();
  f.run = &run_functor<F>;
  return f;
}

// The functor of an internal operation, "<f>_<t>": one implementation for
// every level, measured against the bounds of `acc`.
template <auto F>
Functor make_operation_functor(const char* name, const char* acc) {
  using S = functor_signature<decltype(F)>;
  Functor f;
  f.name = name;
  f.acc = acc;
  f.in = letter_of<typename S::In>();
  f.out = letter_of<typename S::Out>();
  f.inputs = inputs_of<S>();
  f.run = &run_functor<F>;
  return f;
}

// Output K (0 the first, 1 the second) of a two-output functor.
template <auto F, int K>
void run_functor_output(const void* in, const void*, const void*, void* out, std::size_t n) {
  using S = functor_signature<decltype(F)>;
  const auto* a = static_cast<const typename S::In*>(in);
  auto* y = static_cast<typename S::Out*>(out);
  for (std::size_t i = 0; i < n; ++i) {
    typename S::Out other;
    if constexpr (K == 0) F(a + i, y + i, &other);
    else F(a + i, &other, y + i);
  }
}

template <auto F, int K>
Functor make_functor_output(const char* name) {
  using S = functor_signature<decltype(F)>;
  Functor f = parse_functor_name(name);
  f.in = letter_of<typename S::In>();
  f.out = letter_of<typename S::Out>();
  f.inputs = 1;
  f.run = &run_functor_output<F, K>;
  return f;
}

}  // namespace crux_measure

// The functors of an internal operation's list X(f, t, T, CT), F the
// upper-case name, measured at ha: CRUX_MEASURE_OPERATION_FUNCTORS(FMA).
#define CRUX_MEASURE_OPERATION_FUNCTOR_OF(f, t, ...) \
  ::crux_measure::make_operation_functor<&::veld::crux::vm::detail::gpu::zanth::scalar::f##_##t>(#f "_" #t, "ha"),
#define CRUX_MEASURE_OPERATION_FUNCTORS(F) {CRUX_VM_##F##_OPS(CRUX_MEASURE_OPERATION_FUNCTOR_OF)}

#define CRUX_FUNCTOR(name) \
  ::crux_measure::make_functor<&::veld::crux::vm::detail::gpu::zanth::scalar::name>(#name)

// The functors of every kernel variant X(f, t, acc, feature, ...) of a
// descriptor's kernel list, F the upper-case name: CRUX_MEASURE_FUNCTORS(EXP).
#define CRUX_MEASURE_FUNCTOR_OF(f, t, acc, feature, ...) CRUX_FUNCTOR(f##_##t##_##acc##_##feature),
#define CRUX_MEASURE_FUNCTORS(F) {CRUX_VM_##F##_KERNELS(CRUX_MEASURE_FUNCTOR_OF)}

// The first or the second output of every kernel variant of a two-output
// function: CRUX_MEASURE_FIRST_OUTPUTS(SINCOS), CRUX_MEASURE_SECOND_OUTPUTS(SINCOS).
#define CRUX_MEASURE_OUTPUT_OF(k, f, t, acc, feature)                                                    \
  ::crux_measure::make_functor_output<&::veld::crux::vm::detail::gpu::zanth::scalar::f##_##t##_##acc##_##feature, \
                                      k>(#f "_" #t "_" #acc "_" #feature),
#define CRUX_MEASURE_FIRST_OUTPUT_OF(f, t, acc, feature, ...) CRUX_MEASURE_OUTPUT_OF(0, f, t, acc, feature)
#define CRUX_MEASURE_SECOND_OUTPUT_OF(f, t, acc, feature, ...) CRUX_MEASURE_OUTPUT_OF(1, f, t, acc, feature)
#define CRUX_MEASURE_FIRST_OUTPUTS(F) {CRUX_VM_##F##_KERNELS(CRUX_MEASURE_FIRST_OUTPUT_OF)}
#define CRUX_MEASURE_SECOND_OUTPUTS(F) {CRUX_VM_##F##_KERNELS(CRUX_MEASURE_SECOND_OUTPUT_OF)}
