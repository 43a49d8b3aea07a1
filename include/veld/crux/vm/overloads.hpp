// Declaration pattern of the public overloads.  Every function of one or two
// input vectors and one output vector has, per type pair, six forms: USM
// pointers, buffers, spans, and the same three with a slice after each
// vector.  A function header stamps them out once per type pair with one
// line (CRUX_VM_DECLARE_V11 for one input, CRUX_VM_DECLARE_V21 for two,
// CRUX_VM_DECLARE_V31 for three).
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <sycl/sycl.hpp>

#include <veld/crux/slice.hpp>
#include <veld/crux/vm/enums.hpp>
#include <veld/crux/vm/error_handler.hpp>

// The trailing parameters of every form: dependency list (not in the buffer
// forms), mode word and, for the functions that report through an error
// handler, the handler.
#define CRUX_VM_DEPS_PARAM const std::vector<sycl::event>& deps = {},
#define CRUX_VM_MODE_PARAM ::veld::crux::vm::enums::mode mode = ::veld::crux::vm::enums::mode::not_defined
#define CRUX_VM_NO_EH_DECL
#define CRUX_VM_EH_DECL(T) , const ::veld::crux::vm::detail::error_handler<T>& eh = {}

// The six forms of a one-input f for the type pair (Tin, Tout): y[i] = f(a[i]).
#define CRUX_VM_DECLARE_V11_FORMS(f, Tin, Tout, EH)                                                          \
    sycl::event f(sycl::queue& q, std::int64_t n, const Tin* a, Tout* y, CRUX_VM_DEPS_PARAM                 \
                      CRUX_VM_MODE_PARAM EH);                                                               \
    sycl::event f(sycl::queue& q, std::int64_t n, sycl::buffer<Tin, 1>& a, sycl::buffer<Tout, 1>& y,        \
                  CRUX_VM_MODE_PARAM EH);                                                                  \
    sycl::event f(sycl::queue& q, sycl::span<const Tin> a, sycl::span<Tout> y, CRUX_VM_DEPS_PARAM           \
                      CRUX_VM_MODE_PARAM EH);                                                               \
    sycl::event f(sycl::queue& q, const Tin* a, ::veld::crux::slice sa, Tout* y, ::veld::crux::slice sy,    \
                  CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);                                               \
    sycl::event f(sycl::queue& q, sycl::buffer<Tin, 1>& a, ::veld::crux::slice sa, sycl::buffer<Tout, 1>& y, \
                  ::veld::crux::slice sy, CRUX_VM_MODE_PARAM EH);                                          \
    sycl::event f(sycl::queue& q, sycl::span<const Tin> a, ::veld::crux::slice sa, sycl::span<Tout> y,       \
                  ::veld::crux::slice sy, CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);

// The six forms ending with the mode word, or with the caller's error handler last.
#define CRUX_VM_DECLARE_V11(f, Tin, Tout) CRUX_VM_DECLARE_V11_FORMS(f, Tin, Tout, CRUX_VM_NO_EH_DECL)
#define CRUX_VM_DECLARE_V11_EH(f, Tin, Tout) CRUX_VM_DECLARE_V11_FORMS(f, Tin, Tout, CRUX_VM_EH_DECL(Tout))

// The six forms of a two-input f over the element type T: y[i] = f(a[i], b[i]).
#define CRUX_VM_DECLARE_V21_FORMS(f, T, EH)                                                                 \
    sycl::event f(sycl::queue& q, std::int64_t n, const T* a, const T* b, T* y, CRUX_VM_DEPS_PARAM          \
                      CRUX_VM_MODE_PARAM EH);                                                               \
    sycl::event f(sycl::queue& q, std::int64_t n, sycl::buffer<T, 1>& a, sycl::buffer<T, 1>& b,              \
                  sycl::buffer<T, 1>& y, CRUX_VM_MODE_PARAM EH);                                           \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, sycl::span<const T> b, sycl::span<T> y,             \
                  CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);                                               \
    sycl::event f(sycl::queue& q, const T* a, ::veld::crux::slice sa, const T* b, ::veld::crux::slice sb,    \
                  T* y, ::veld::crux::slice sy, CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);                 \
    sycl::event f(sycl::queue& q, sycl::buffer<T, 1>& a, ::veld::crux::slice sa, sycl::buffer<T, 1>& b,      \
                  ::veld::crux::slice sb, sycl::buffer<T, 1>& y, ::veld::crux::slice sy,                   \
                  CRUX_VM_MODE_PARAM EH);                                                                  \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, ::veld::crux::slice sa, sycl::span<const T> b,      \
                  ::veld::crux::slice sb, sycl::span<T> y, ::veld::crux::slice sy,                         \
                  CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);

#define CRUX_VM_DECLARE_V21(f, T) CRUX_VM_DECLARE_V21_FORMS(f, T, CRUX_VM_NO_EH_DECL)
#define CRUX_VM_DECLARE_V21_EH(f, T) CRUX_VM_DECLARE_V21_FORMS(f, T, CRUX_VM_EH_DECL(T))

// The six forms of a three-input f over the element type T:
// y[i] = f(a[i], b[i], c[i]).  Names are written in full: the internal
// operations of this kind are declared inside namespace vm::detail.
#define CRUX_VM_DECLARE_V31_FORMS(f, T, EH)                                                                 \
    sycl::event f(sycl::queue& q, std::int64_t n, const T* a, const T* b, const T* c, T* y,                  \
                  CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);                                               \
    sycl::event f(sycl::queue& q, std::int64_t n, sycl::buffer<T, 1>& a, sycl::buffer<T, 1>& b,              \
                  sycl::buffer<T, 1>& c, sycl::buffer<T, 1>& y, CRUX_VM_MODE_PARAM EH);                    \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, sycl::span<const T> b, sycl::span<const T> c,       \
                  sycl::span<T> y, CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);                              \
    sycl::event f(sycl::queue& q, const T* a, ::veld::crux::slice sa, const T* b, ::veld::crux::slice sb,    \
                  const T* c, ::veld::crux::slice sc, T* y, ::veld::crux::slice sy, CRUX_VM_DEPS_PARAM      \
                      CRUX_VM_MODE_PARAM EH);                                                               \
    sycl::event f(sycl::queue& q, sycl::buffer<T, 1>& a, ::veld::crux::slice sa, sycl::buffer<T, 1>& b,      \
                  ::veld::crux::slice sb, sycl::buffer<T, 1>& c, ::veld::crux::slice sc,                   \
                  sycl::buffer<T, 1>& y, ::veld::crux::slice sy, CRUX_VM_MODE_PARAM EH);                   \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, ::veld::crux::slice sa, sycl::span<const T> b,      \
                  ::veld::crux::slice sb, sycl::span<const T> c, ::veld::crux::slice sc, sycl::span<T> y,  \
                  ::veld::crux::slice sy, CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);

#define CRUX_VM_DECLARE_V31(f, T) CRUX_VM_DECLARE_V31_FORMS(f, T, CRUX_VM_NO_EH_DECL)
#define CRUX_VM_DECLARE_V31_EH(f, T) CRUX_VM_DECLARE_V31_FORMS(f, T, CRUX_VM_EH_DECL(T))
// The six forms of a one-input, two-output f over the element type T:
// (y[i], z[i]) = f(a[i]).
#define CRUX_VM_DECLARE_V12_FORMS(f, T, EH)                                                                 \
    sycl::event f(sycl::queue& q, std::int64_t n, const T* a, T* y, T* z, CRUX_VM_DEPS_PARAM                \
                      CRUX_VM_MODE_PARAM EH);                                                               \
    sycl::event f(sycl::queue& q, std::int64_t n, sycl::buffer<T, 1>& a, sycl::buffer<T, 1>& y,              \
                  sycl::buffer<T, 1>& z, CRUX_VM_MODE_PARAM EH);                                           \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, sycl::span<T> y, sycl::span<T> z,                   \
                  CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);                                               \
    sycl::event f(sycl::queue& q, const T* a, ::veld::crux::slice sa, T* y, ::veld::crux::slice sy, T* z,    \
                  ::veld::crux::slice sz, CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);                       \
    sycl::event f(sycl::queue& q, sycl::buffer<T, 1>& a, ::veld::crux::slice sa, sycl::buffer<T, 1>& y,      \
                  ::veld::crux::slice sy, sycl::buffer<T, 1>& z, ::veld::crux::slice sz,                   \
                  CRUX_VM_MODE_PARAM EH);                                                                  \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, ::veld::crux::slice sa, sycl::span<T> y,            \
                  ::veld::crux::slice sy, sycl::span<T> z, ::veld::crux::slice sz,                         \
                  CRUX_VM_DEPS_PARAM CRUX_VM_MODE_PARAM EH);

#define CRUX_VM_DECLARE_V12(f, T) CRUX_VM_DECLARE_V12_FORMS(f, T, CRUX_VM_NO_EH_DECL)
#define CRUX_VM_DECLARE_V12_EH(f, T) CRUX_VM_DECLARE_V12_FORMS(f, T, CRUX_VM_EH_DECL(T))

// The forms of one type pair spelled alike for every kind (v11, v21) and
// handler (silent: no error-handler parameter; reporting: the handler last),
// as the generated function headers write them.
#define CRUX_VM_DECLARE_v11_silent(f, Tin, Tout) CRUX_VM_DECLARE_V11(f, Tin, Tout)
#define CRUX_VM_DECLARE_v11_reporting(f, Tin, Tout) CRUX_VM_DECLARE_V11_EH(f, Tin, Tout)
#define CRUX_VM_DECLARE_v21_silent(f, Tin, Tout) CRUX_VM_DECLARE_V21(f, Tin)
#define CRUX_VM_DECLARE_v21_reporting(f, Tin, Tout) CRUX_VM_DECLARE_V21_EH(f, Tin)
#define CRUX_VM_DECLARE_v31_silent(f, Tin, Tout) CRUX_VM_DECLARE_V31(f, Tin)
#define CRUX_VM_DECLARE_v31_reporting(f, Tin, Tout) CRUX_VM_DECLARE_V31_EH(f, Tin)
#define CRUX_VM_DECLARE_v12_silent(f, Tin, Tout) CRUX_VM_DECLARE_V12(f, Tin)
#define CRUX_VM_DECLARE_v12_reporting(f, Tin, Tout) CRUX_VM_DECLARE_V12_EH(f, Tin)
#define CRUX_VM_DECLARE(kind, handler, f, Tin, Tout) CRUX_VM_DECLARE_##kind##_##handler(f, Tin, Tout)
