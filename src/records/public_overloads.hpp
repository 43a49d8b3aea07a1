// The bodies of the public overloads: each builds one call record on its
// stack, hands it to the function's dispatcher and returns its event.  A
// function folder stamps out its real, exported overloads with
// CRUX_VM_DEFINE_V11[_EH] (one input) or CRUX_VM_DEFINE_V21[_EH] (two
// inputs), one line per type pair.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

#include <veld/crux/slice.hpp>
#include <veld/crux/vm/enums.hpp>
#include <veld/crux/vm/error_handler.hpp>

#include "records/input.hpp"
#include "records/kinds.hpp"

namespace veld::crux::vm::detail::overloads {

using dispatcher = sycl::event (*)(const input::vxx&);

// The six forms, once for every kind: `Kind` (records/kinds.hpp) names the
// leaf, the inputs come as an array in argument order (a, then b), each
// slice form with one slice per input.  Every form fills the record in
// argument order, each vector followed by its slice.

template <typename Kind, typename Tin, typename Tout, std::size_t NI>
sycl::event usm(const char* fname, dispatcher fn, sycl::queue& q, std::int64_t n, const Tin* const (&a)[NI],
                Tout* y, const std::vector<sycl::event>& deps, vm::enums::mode mode, const error_handler<Tout>& eh) {
    typename Kind::template usm_linear<Tin, Tout> rec;
    rec.set_common(std::string(fname), q, n, deps, mode);
    rec.set_eh(eh);
    for (const Tin* p : a) rec.in_ptrs.push_back(p);
    rec.out_ptrs.push_back(y);
    return fn(rec);
}

template <typename Kind, typename Tin, typename Tout, std::size_t NI>
sycl::event buffer(const char* fname, dispatcher fn, sycl::queue& q, std::int64_t n,
                   sycl::buffer<Tin, 1>* const (&a)[NI], sycl::buffer<Tout, 1>& y, vm::enums::mode mode,
                   const error_handler<Tout>& eh) {
    typename Kind::template buffer_linear<Tin, Tout> rec;
    rec.set_common(std::string(fname), q, n, mode);
    rec.set_eh(eh);
    for (sycl::buffer<Tin, 1>* b : a) rec.set_in(*b);
    rec.set_out(y);
    return fn(rec);
}

template <typename Kind, typename Tin, typename Tout, std::size_t NI>
sycl::event span(const char* fname, dispatcher fn, sycl::queue& q, const sycl::span<const Tin> (&a)[NI],
                 sycl::span<Tout> y, const std::vector<sycl::event>& deps, vm::enums::mode mode,
                 const error_handler<Tout>& eh) {
    typename Kind::template usm_linear<Tin, Tout> rec;
    rec.set_common(std::string(fname), q, deps, mode);
    rec.set_eh(eh);
    for (const sycl::span<const Tin>& s : a) rec.set_in(s);
    rec.set_out(y);
    return fn(rec);
}

template <typename Kind, typename Tin, typename Tout, std::size_t NI>
sycl::event usm_slice(const char* fname, dispatcher fn, sycl::queue& q, const Tin* const (&a)[NI],
                      const veld::crux::slice (&sa)[NI], Tout* y, veld::crux::slice sy,
                      const std::vector<sycl::event>& deps, vm::enums::mode mode, const error_handler<Tout>& eh) {
    typename Kind::template usm_strided<Tin, Tout> rec;
    rec.set_common(std::string(fname), q, deps, mode);
    rec.set_eh(eh);
    for (std::size_t k = 0; k < NI; ++k) {
        rec.in_ptrs.push_back(a[k]);
        rec.in_slices.push_back(sa[k]);
    }
    rec.out_ptrs.push_back(y);
    rec.out_slices.push_back(sy);
    return fn(rec);
}

template <typename Kind, typename Tin, typename Tout, std::size_t NI>
sycl::event buffer_slice(const char* fname, dispatcher fn, sycl::queue& q, sycl::buffer<Tin, 1>* const (&a)[NI],
                         const veld::crux::slice (&sa)[NI], sycl::buffer<Tout, 1>& y, veld::crux::slice sy,
                         vm::enums::mode mode, const error_handler<Tout>& eh) {
    typename Kind::template buffer_strided<Tin, Tout> rec;
    rec.set_common(std::string(fname), q, mode);
    rec.set_eh(eh);
    for (std::size_t k = 0; k < NI; ++k) {
        rec.set_in(*a[k]);
        rec.in_slices.push_back(sa[k]);
    }
    rec.set_out(y);
    rec.out_slices.push_back(sy);
    return fn(rec);
}

template <typename Kind, typename Tin, typename Tout, std::size_t NI>
sycl::event span_slice(const char* fname, dispatcher fn, sycl::queue& q, const sycl::span<const Tin> (&a)[NI],
                       const veld::crux::slice (&sa)[NI], sycl::span<Tout> y, veld::crux::slice sy,
                       const std::vector<sycl::event>& deps, vm::enums::mode mode, const error_handler<Tout>& eh) {
    typename Kind::template usm_strided<Tin, Tout> rec;
    rec.set_common(std::string(fname), q, deps, mode);
    rec.set_eh(eh);
    for (std::size_t k = 0; k < NI; ++k) {
        rec.set_in(a[k]);
        rec.in_slices.push_back(sa[k]);
    }
    rec.set_out(y);
    rec.out_slices.push_back(sy);
    return fn(rec);
}

// The one-input forms by their kind's names.
template <typename Tin, typename Tout>
sycl::event v11_usm(const char* fname, dispatcher fn, sycl::queue& q, std::int64_t n, const Tin* a, Tout* y,
                    const std::vector<sycl::event>& deps, vm::enums::mode mode, const error_handler<Tout>& eh) {
    return usm<kinds::v11, Tin, Tout>(fname, fn, q, n, {a}, y, deps, mode, eh);
}

template <typename Tin, typename Tout>
sycl::event v11_buffer(const char* fname, dispatcher fn, sycl::queue& q, std::int64_t n, sycl::buffer<Tin, 1>& a,
                       sycl::buffer<Tout, 1>& y, vm::enums::mode mode, const error_handler<Tout>& eh) {
    return buffer<kinds::v11, Tin, Tout>(fname, fn, q, n, {&a}, y, mode, eh);
}

template <typename Tin, typename Tout>
sycl::event v11_span(const char* fname, dispatcher fn, sycl::queue& q, sycl::span<const Tin> a, sycl::span<Tout> y,
                     const std::vector<sycl::event>& deps, vm::enums::mode mode, const error_handler<Tout>& eh) {
    return span<kinds::v11, Tin, Tout>(fname, fn, q, {a}, y, deps, mode, eh);
}

template <typename Tin, typename Tout>
sycl::event v11_usm_slice(const char* fname, dispatcher fn, sycl::queue& q, const Tin* a, veld::crux::slice sa,
                          Tout* y, veld::crux::slice sy, const std::vector<sycl::event>& deps,
                          vm::enums::mode mode, const error_handler<Tout>& eh) {
    return usm_slice<kinds::v11, Tin, Tout>(fname, fn, q, {a}, {sa}, y, sy, deps, mode, eh);
}

template <typename Tin, typename Tout>
sycl::event v11_buffer_slice(const char* fname, dispatcher fn, sycl::queue& q, sycl::buffer<Tin, 1>& a,
                             veld::crux::slice sa, sycl::buffer<Tout, 1>& y, veld::crux::slice sy,
                             vm::enums::mode mode, const error_handler<Tout>& eh) {
    return buffer_slice<kinds::v11, Tin, Tout>(fname, fn, q, {&a}, {sa}, y, sy, mode, eh);
}

template <typename Tin, typename Tout>
sycl::event v11_span_slice(const char* fname, dispatcher fn, sycl::queue& q, sycl::span<const Tin> a,
                           veld::crux::slice sa, sycl::span<Tout> y, veld::crux::slice sy,
                           const std::vector<sycl::event>& deps, vm::enums::mode mode,
                           const error_handler<Tout>& eh) {
    return span_slice<kinds::v11, Tin, Tout>(fname, fn, q, {a}, {sa}, y, sy, deps, mode, eh);
}

// The six forms of one input and two outputs (kind v12): a, then y (output
// 0) and z (output 1), each followed by its slice in the slice forms.
template <typename T>
sycl::event v12_usm(const char* fname, dispatcher fn, sycl::queue& q, std::int64_t n, const T* a, T* y, T* z,
                    const std::vector<sycl::event>& deps, vm::enums::mode mode, const error_handler<T>& eh) {
    input::usm::linear::v12<T, T> rec;
    rec.set_common(std::string(fname), q, n, deps, mode);
    rec.set_eh(eh);
    rec.in_ptrs.push_back(a);
    rec.out_ptrs.push_back(y);
    rec.out_ptrs.push_back(z);
    return fn(rec);
}

template <typename T>
sycl::event v12_buffer(const char* fname, dispatcher fn, sycl::queue& q, std::int64_t n, sycl::buffer<T, 1>& a,
                       sycl::buffer<T, 1>& y, sycl::buffer<T, 1>& z, vm::enums::mode mode,
                       const error_handler<T>& eh) {
    input::buffer::linear::v12<T, T> rec;
    rec.set_common(std::string(fname), q, n, mode);
    rec.set_eh(eh);
    rec.set_in(a);
    rec.set_out(y);
    rec.set_out(z);
    return fn(rec);
}

template <typename T>
sycl::event v12_span(const char* fname, dispatcher fn, sycl::queue& q, sycl::span<const T> a, sycl::span<T> y,
                     sycl::span<T> z, const std::vector<sycl::event>& deps, vm::enums::mode mode,
                     const error_handler<T>& eh) {
    input::usm::linear::v12<T, T> rec;
    rec.set_common(std::string(fname), q, deps, mode);
    rec.set_eh(eh);
    rec.set_in(a);
    rec.set_out(y);
    rec.set_out(z);
    return fn(rec);
}

template <typename T>
sycl::event v12_usm_slice(const char* fname, dispatcher fn, sycl::queue& q, const T* a, veld::crux::slice sa, T* y,
                          veld::crux::slice sy, T* z, veld::crux::slice sz, const std::vector<sycl::event>& deps,
                          vm::enums::mode mode, const error_handler<T>& eh) {
    input::usm::strided::v12<T, T> rec;
    rec.set_common(std::string(fname), q, deps, mode);
    rec.set_eh(eh);
    rec.in_ptrs.push_back(a);
    rec.in_slices.push_back(sa);
    rec.out_ptrs.push_back(y);
    rec.out_slices.push_back(sy);
    rec.out_ptrs.push_back(z);
    rec.out_slices.push_back(sz);
    return fn(rec);
}

template <typename T>
sycl::event v12_buffer_slice(const char* fname, dispatcher fn, sycl::queue& q, sycl::buffer<T, 1>& a,
                             veld::crux::slice sa, sycl::buffer<T, 1>& y, veld::crux::slice sy,
                             sycl::buffer<T, 1>& z, veld::crux::slice sz, vm::enums::mode mode,
                             const error_handler<T>& eh) {
    input::buffer::strided::v12<T, T> rec;
    rec.set_common(std::string(fname), q, mode);
    rec.set_eh(eh);
    rec.set_in(a);
    rec.in_slices.push_back(sa);
    rec.set_out(y);
    rec.out_slices.push_back(sy);
    rec.set_out(z);
    rec.out_slices.push_back(sz);
    return fn(rec);
}

template <typename T>
sycl::event v12_span_slice(const char* fname, dispatcher fn, sycl::queue& q, sycl::span<const T> a,
                           veld::crux::slice sa, sycl::span<T> y, veld::crux::slice sy, sycl::span<T> z,
                           veld::crux::slice sz, const std::vector<sycl::event>& deps, vm::enums::mode mode,
                           const error_handler<T>& eh) {
    input::usm::strided::v12<T, T> rec;
    rec.set_common(std::string(fname), q, deps, mode);
    rec.set_eh(eh);
    rec.set_in(a);
    rec.in_slices.push_back(sa);
    rec.set_out(y);
    rec.out_slices.push_back(sy);
    rec.set_out(z);
    rec.out_slices.push_back(sz);
    return fn(rec);
}

} // namespace veld::crux::vm::detail::overloads

// Definitions of the six forms declared by CRUX_VM_DECLARE_V11; used inside
// namespace veld::crux::vm.  A function without an error-handler parameter
// passes a default-constructed (disabled) handler.
#define CRUX_VM_DEFINE_V11_FORMS(f, Tin, Tout, EH_PARAM, EH_ARG)                                              \
    sycl::event f(sycl::queue& q, std::int64_t n, const Tin* a, Tout* y, const std::vector<sycl::event>& deps, \
                  enums::mode mode EH_PARAM) {                                                               \
        return detail::overloads::v11_usm<Tin, Tout>(#f, &detail::f, q, n, a, y, deps, mode, EH_ARG);         \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, std::int64_t n, sycl::buffer<Tin, 1>& a, sycl::buffer<Tout, 1>& y,           \
                  enums::mode mode EH_PARAM) {                                                               \
        return detail::overloads::v11_buffer<Tin, Tout>(#f, &detail::f, q, n, a, y, mode, EH_ARG);            \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::span<const Tin> a, sycl::span<Tout> y,                                 \
                  const std::vector<sycl::event>& deps, enums::mode mode EH_PARAM) {                         \
        return detail::overloads::v11_span<Tin, Tout>(#f, &detail::f, q, a, y, deps, mode, EH_ARG);           \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, const Tin* a, ::veld::crux::slice sa, Tout* y, ::veld::crux::slice sy,       \
                  const std::vector<sycl::event>& deps, enums::mode mode EH_PARAM) {                         \
        return detail::overloads::v11_usm_slice<Tin, Tout>(#f, &detail::f, q, a, sa, y, sy, deps, mode,       \
                                                           EH_ARG);                                          \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::buffer<Tin, 1>& a, ::veld::crux::slice sa, sycl::buffer<Tout, 1>& y,   \
                  ::veld::crux::slice sy, enums::mode mode EH_PARAM) {                                       \
        return detail::overloads::v11_buffer_slice<Tin, Tout>(#f, &detail::f, q, a, sa, y, sy, mode, EH_ARG); \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::span<const Tin> a, ::veld::crux::slice sa, sycl::span<Tout> y,         \
                  ::veld::crux::slice sy, const std::vector<sycl::event>& deps, enums::mode mode EH_PARAM) { \
        return detail::overloads::v11_span_slice<Tin, Tout>(#f, &detail::f, q, a, sa, y, sy, deps, mode,      \
                                                            EH_ARG);                                         \
    }

// Definitions of the six forms declared by CRUX_VM_DECLARE_V21 (two inputs
// a and b of one element type T); used inside namespace veld::crux::vm.
#define CRUX_VM_DEFINE_V21_FORMS(f, T, EH_PARAM, EH_ARG)                                                      \
    sycl::event f(sycl::queue& q, std::int64_t n, const T* a, const T* b, T* y,                                \
                  const std::vector<sycl::event>& deps, enums::mode mode EH_PARAM) {                         \
        return detail::overloads::usm<detail::kinds::v21, T, T>(#f, &detail::f, q, n, {a, b}, y, deps, mode,  \
                                                                EH_ARG);                                     \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, std::int64_t n, sycl::buffer<T, 1>& a, sycl::buffer<T, 1>& b,                \
                  sycl::buffer<T, 1>& y, enums::mode mode EH_PARAM) {                                        \
        return detail::overloads::buffer<detail::kinds::v21, T, T>(#f, &detail::f, q, n, {&a, &b}, y, mode,   \
                                                                   EH_ARG);                                  \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, sycl::span<const T> b, sycl::span<T> y,               \
                  const std::vector<sycl::event>& deps, enums::mode mode EH_PARAM) {                         \
        return detail::overloads::span<detail::kinds::v21, T, T>(#f, &detail::f, q, {a, b}, y, deps, mode,    \
                                                                 EH_ARG);                                    \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, const T* a, ::veld::crux::slice sa, const T* b, ::veld::crux::slice sb,      \
                  T* y, ::veld::crux::slice sy, const std::vector<sycl::event>& deps,                        \
                  enums::mode mode EH_PARAM) {                                                               \
        return detail::overloads::usm_slice<detail::kinds::v21, T, T>(#f, &detail::f, q, {a, b}, {sa, sb}, y, \
                                                                      sy, deps, mode, EH_ARG);               \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::buffer<T, 1>& a, ::veld::crux::slice sa, sycl::buffer<T, 1>& b,        \
                  ::veld::crux::slice sb, sycl::buffer<T, 1>& y, ::veld::crux::slice sy,                     \
                  enums::mode mode EH_PARAM) {                                                               \
        return detail::overloads::buffer_slice<detail::kinds::v21, T, T>(#f, &detail::f, q, {&a, &b},        \
                                                                         {sa, sb}, y, sy, mode, EH_ARG);     \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, ::veld::crux::slice sa, sycl::span<const T> b,        \
                  ::veld::crux::slice sb, sycl::span<T> y, ::veld::crux::slice sy,                           \
                  const std::vector<sycl::event>& deps, enums::mode mode EH_PARAM) {                         \
        return detail::overloads::span_slice<detail::kinds::v21, T, T>(#f, &detail::f, q, {a, b}, {sa, sb},   \
                                                                       y, sy, deps, mode, EH_ARG);           \
    }

// Definitions of the six forms declared by CRUX_VM_DECLARE_V31 (three
// inputs a, b and c of one element type T).  Every name is written in full,
// so they can be stamped out inside namespace vm or vm::detail (the internal
// operations of this kind live there).
#define CRUX_VM_V31_OV ::veld::crux::vm::detail::overloads
#define CRUX_VM_V31_KIND ::veld::crux::vm::detail::kinds::v31
#define CRUX_VM_DEFINE_V31_FORMS(f, T, EH_PARAM, EH_ARG)                                                      \
    sycl::event f(sycl::queue& q, std::int64_t n, const T* a, const T* b, const T* c, T* y,                    \
                  const std::vector<sycl::event>& deps, ::veld::crux::vm::enums::mode mode EH_PARAM) {       \
        return CRUX_VM_V31_OV::usm<CRUX_VM_V31_KIND, T, T>(#f, &::veld::crux::vm::detail::f, q, n, {a, b, c}, \
                                                           y, deps, mode, EH_ARG);                           \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, std::int64_t n, sycl::buffer<T, 1>& a, sycl::buffer<T, 1>& b,                \
                  sycl::buffer<T, 1>& c, sycl::buffer<T, 1>& y, ::veld::crux::vm::enums::mode mode EH_PARAM) { \
        return CRUX_VM_V31_OV::buffer<CRUX_VM_V31_KIND, T, T>(#f, &::veld::crux::vm::detail::f, q, n,         \
                                                              {&a, &b, &c}, y, mode, EH_ARG);                \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, sycl::span<const T> b, sycl::span<const T> c,         \
                  sycl::span<T> y, const std::vector<sycl::event>& deps,                                     \
                  ::veld::crux::vm::enums::mode mode EH_PARAM) {                                             \
        return CRUX_VM_V31_OV::span<CRUX_VM_V31_KIND, T, T>(#f, &::veld::crux::vm::detail::f, q, {a, b, c}, y, \
                                                            deps, mode, EH_ARG);                             \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, const T* a, ::veld::crux::slice sa, const T* b, ::veld::crux::slice sb,      \
                  const T* c, ::veld::crux::slice sc, T* y, ::veld::crux::slice sy,                          \
                  const std::vector<sycl::event>& deps, ::veld::crux::vm::enums::mode mode EH_PARAM) {       \
        return CRUX_VM_V31_OV::usm_slice<CRUX_VM_V31_KIND, T, T>(#f, &::veld::crux::vm::detail::f, q,         \
                                                                 {a, b, c}, {sa, sb, sc}, y, sy, deps, mode, \
                                                                 EH_ARG);                                    \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::buffer<T, 1>& a, ::veld::crux::slice sa, sycl::buffer<T, 1>& b,        \
                  ::veld::crux::slice sb, sycl::buffer<T, 1>& c, ::veld::crux::slice sc,                     \
                  sycl::buffer<T, 1>& y, ::veld::crux::slice sy, ::veld::crux::vm::enums::mode mode EH_PARAM) { \
        return CRUX_VM_V31_OV::buffer_slice<CRUX_VM_V31_KIND, T, T>(#f, &::veld::crux::vm::detail::f, q,      \
                                                                    {&a, &b, &c}, {sa, sb, sc}, y, sy, mode, \
                                                                    EH_ARG);                                 \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, ::veld::crux::slice sa, sycl::span<const T> b,        \
                  ::veld::crux::slice sb, sycl::span<const T> c, ::veld::crux::slice sc, sycl::span<T> y,    \
                  ::veld::crux::slice sy, const std::vector<sycl::event>& deps,                              \
                  ::veld::crux::vm::enums::mode mode EH_PARAM) {                                             \
        return CRUX_VM_V31_OV::span_slice<CRUX_VM_V31_KIND, T, T>(#f, &::veld::crux::vm::detail::f, q,        \
                                                                  {a, b, c}, {sa, sb, sc}, y, sy, deps, mode, \
                                                                  EH_ARG);                                   \
    }

// Definitions of the six forms declared by CRUX_VM_DECLARE_V12 (one input a,
// two outputs y and z of one element type T); used inside namespace
// veld::crux::vm.
#define CRUX_VM_DEFINE_V12_FORMS(f, T, EH_PARAM, EH_ARG)                                                      \
    sycl::event f(sycl::queue& q, std::int64_t n, const T* a, T* y, T* z, const std::vector<sycl::event>& deps, \
                  enums::mode mode EH_PARAM) {                                                               \
        return detail::overloads::v12_usm<T>(#f, &detail::f, q, n, a, y, z, deps, mode, EH_ARG);              \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, std::int64_t n, sycl::buffer<T, 1>& a, sycl::buffer<T, 1>& y,               \
                  sycl::buffer<T, 1>& z, enums::mode mode EH_PARAM) {                                        \
        return detail::overloads::v12_buffer<T>(#f, &detail::f, q, n, a, y, z, mode, EH_ARG);                 \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, sycl::span<T> y, sycl::span<T> z,                     \
                  const std::vector<sycl::event>& deps, enums::mode mode EH_PARAM) {                         \
        return detail::overloads::v12_span<T>(#f, &detail::f, q, a, y, z, deps, mode, EH_ARG);                \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, const T* a, ::veld::crux::slice sa, T* y, ::veld::crux::slice sy, T* z,      \
                  ::veld::crux::slice sz, const std::vector<sycl::event>& deps, enums::mode mode EH_PARAM) { \
        return detail::overloads::v12_usm_slice<T>(#f, &detail::f, q, a, sa, y, sy, z, sz, deps, mode,        \
                                                   EH_ARG);                                                  \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::buffer<T, 1>& a, ::veld::crux::slice sa, sycl::buffer<T, 1>& y,        \
                  ::veld::crux::slice sy, sycl::buffer<T, 1>& z, ::veld::crux::slice sz,                     \
                  enums::mode mode EH_PARAM) {                                                               \
        return detail::overloads::v12_buffer_slice<T>(#f, &detail::f, q, a, sa, y, sy, z, sz, mode, EH_ARG);  \
    }                                                                                                        \
    sycl::event f(sycl::queue& q, sycl::span<const T> a, ::veld::crux::slice sa, sycl::span<T> y,              \
                  ::veld::crux::slice sy, sycl::span<T> z, ::veld::crux::slice sz,                           \
                  const std::vector<sycl::event>& deps, enums::mode mode EH_PARAM) {                         \
        return detail::overloads::v12_span_slice<T>(#f, &detail::f, q, a, sa, y, sy, z, sz, deps, mode,       \
                                                    EH_ARG);                                                 \
    }

#define CRUX_VM_NO_EH_PARAM
#define CRUX_VM_EH_PARAM(Tout) , const detail::error_handler<Tout>& eh

#define CRUX_VM_DEFINE_V11(f, Tin, Tout) \
    CRUX_VM_DEFINE_V11_FORMS(f, Tin, Tout, CRUX_VM_NO_EH_PARAM, detail::error_handler<Tout>{})
#define CRUX_VM_DEFINE_V11_EH(f, Tin, Tout) CRUX_VM_DEFINE_V11_FORMS(f, Tin, Tout, CRUX_VM_EH_PARAM(Tout), eh)

#define CRUX_VM_DEFINE_V21(f, T) CRUX_VM_DEFINE_V21_FORMS(f, T, CRUX_VM_NO_EH_PARAM, detail::error_handler<T>{})
#define CRUX_VM_DEFINE_V21_EH(f, T) CRUX_VM_DEFINE_V21_FORMS(f, T, CRUX_VM_EH_PARAM(T), eh)
#define CRUX_VM_DEFINE_V31(f, T) \
    CRUX_VM_DEFINE_V31_FORMS(f, T, CRUX_VM_NO_EH_PARAM, ::veld::crux::vm::detail::error_handler<T>{})
#define CRUX_VM_FULL_EH_PARAM(T) , const ::veld::crux::vm::detail::error_handler<T>& eh
#define CRUX_VM_DEFINE_V31_EH(f, T) CRUX_VM_DEFINE_V31_FORMS(f, T, CRUX_VM_FULL_EH_PARAM(T), eh)

// The definitions of one type pair spelled alike for every kind and handler
// (see CRUX_VM_DECLARE), as the generated dispatcher sources write them.
#define CRUX_VM_DEFINE_v11_silent(f, Tin, Tout) CRUX_VM_DEFINE_V11(f, Tin, Tout)
#define CRUX_VM_DEFINE_v11_reporting(f, Tin, Tout) CRUX_VM_DEFINE_V11_EH(f, Tin, Tout)
#define CRUX_VM_DEFINE_v21_silent(f, Tin, Tout) CRUX_VM_DEFINE_V21(f, Tin)
#define CRUX_VM_DEFINE_v21_reporting(f, Tin, Tout) CRUX_VM_DEFINE_V21_EH(f, Tin)
#define CRUX_VM_DEFINE_v31_silent(f, Tin, Tout) CRUX_VM_DEFINE_V31(f, Tin)
#define CRUX_VM_DEFINE_v31_reporting(f, Tin, Tout) CRUX_VM_DEFINE_V31_EH(f, Tin)
#define CRUX_VM_DEFINE_v12_silent(f, Tin, Tout) CRUX_VM_DEFINE_V12_FORMS(f, Tin, CRUX_VM_NO_EH_PARAM, detail::error_handler<Tin>{})
#define CRUX_VM_DEFINE_v12_reporting(f, Tin, Tout) CRUX_VM_DEFINE_V12_FORMS(f, Tin, CRUX_VM_EH_PARAM(Tin), eh)
#define CRUX_VM_DEFINE(kind, handler, f, Tin, Tout) CRUX_VM_DEFINE_##kind##_##handler(f, Tin, Tout)
