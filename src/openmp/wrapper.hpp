// OpenMP wrapper of the kinds with one output (v11: one input, v21: two
// inputs): runs a classic-interface record built by an OpenMP C entry as a
// SYCL call of the library on the queue behind the record's interop object.
// Written once over the kind (records/kinds.hpp); wrapper::v11 and
// wrapper::v21 are its instances.
//
// The classic mode's accuracy code selects the accuracy; everything else of
// the mode word is fixed: no global status report, normal slices, bad
// arguments quiet, host fallback without the second accuracy pass.  Nothing
// raised from the queue lookup to the end of the dispatcher leaves the
// wrapper; the caller learns the outcome only from the classic status.
#pragma once

#include <sycl/sycl.hpp>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/global_state.hpp"
#include "openmp/bridge.hpp"
#include "records/classic_input.hpp"
#include "records/input.hpp"
#include "records/kinds.hpp"

namespace veld::crux::vm::detail::openmp {

// The mode value of the C entries that take no mode: use the core library's
// current classic mode.
inline constexpr std::int64_t kNoClassicMode = INT64_MIN;

// Mode word of an offload call from a classic mode: only the accuracy code
// (the two lowest bits) counts; 0 leaves the queue's stored accuracy.
constexpr vm::enums::mode offload_mode_word(std::uint64_t classic_mode) {
  using vm::enums::mode;
  constexpr mode accuracy[4] = {mode::not_defined, mode::la, mode::ha, mode::ep};
  constexpr mode fixed = mode(detail::kDefaultMode & detail::mode_fields::reserved)  // the unnamed field's default
                         | mode::fallback_host  // host fallback, no second accuracy pass
                         | mode::badarg_quiet
                         | mode::slice_normal
                         | mode::status_report_none;
  return fixed | accuracy[classic_mode & 3];
}

// The classic mode a record asks for, with the no-mode value resolved.
inline std::uint64_t classic_mode_of(std::int64_t mode) {
  return mode == kNoClassicMode ? static_cast<std::uint64_t>(trxGetMode()) : static_cast<std::uint64_t>(mode);
}

using dispatcher_fn = std::function<sycl::event(input::vxx const&)>;

namespace wrapper {

namespace impl {

// Steps shared by both layouts.  fill(queue, word) builds the SYCL record on
// its own stack and returns the event of safe_call; it runs inside the guard.
template <class Fill>
void run_guarded(void* interop, std::int64_t classic_mode, Fill fill) {
  if (!interop) return;
  const sycl::event complete = get_null_event();
  const vm::enums::mode word = offload_mode_word(classic_mode_of(classic_mode));
  sycl::event event;
  bool call_ok = false;
  try {
    PluginType plugin = plugin_not_set;
    sycl::queue* queue = get_interop_queue(interop, &plugin);
    // A SYCL interop object without a queue behind it is treated like a
    // null interop object: nothing is computed.
    if (queue == nullptr) return;
    event = fill(*queue, word);
    call_ok = true;
  } catch (...) {
    // Dropped: the classic status stays as it was.
  }
  synchronize(interop, call_ok, call_ok ? event : complete);
}

}  // namespace impl

// Contiguous form: the kind's USM linear record over the count (a negative
// count computes nothing).
template <class Kind, class T, class R, class CT, class CR>
void linear(dispatcher_fn fn, classic::input::typed_vxx<CT, CR> const& rec) {
  static_assert(sizeof(T) == sizeof(CT) && sizeof(R) == sizeof(CR), "classic and SYCL element layouts differ");
  impl::run_guarded(rec.interop, rec.mode, [&](sycl::queue& queue, vm::enums::mode word) {
    const T* in[Kind::inputs];
    for (int k = 0; k < Kind::inputs; ++k) in[k] = reinterpret_cast<const T*>(rec.get_ptr_in(k));
    R* y = reinterpret_cast<R*>(rec.get_ptr_out(0));
    const std::int64_t count = rec.n > 0 ? rec.n : 0;
    typename Kind::template usm_linear<T, R> record;
    record.set_common(rec.name, queue, count, std::vector<sycl::event>{}, word);
    record.set_eh(error_handler<R>{});
    for (const T* p : in) record.in_ptrs.push_back(p);
    record.out_ptrs.push_back(y);
    return safe_call(fn, record, rec.interop);
  });
}

// Increment form: each increment becomes the stride of a slice that starts
// at 0 and holds the count; zero and negative increments are passed on as
// they are.  A count of 0 or below runs as the contiguous form of no
// elements: a classic call of no elements is valid, while a slice of no
// elements would be the empty-slice bad argument.
template <class Kind, class T, class R, class CT, class CR>
void strided(dispatcher_fn fn, classic::input::typed_vxx<CT, CR> const& rec) {
  static_assert(sizeof(T) == sizeof(CT) && sizeof(R) == sizeof(CR), "classic and SYCL element layouts differ");
  if (rec.n <= 0) {
    linear<Kind, T, R>(std::move(fn), rec);
    return;
  }
  impl::run_guarded(rec.interop, rec.mode, [&](sycl::queue& queue, vm::enums::mode word) {
    const std::int64_t count = rec.n > 0 ? rec.n : 0;
    std::int64_t inc[Kind::inputs];
    for (int k = 0; k < Kind::inputs; ++k) inc[k] = rec.get_stride_in(k);
    const std::int64_t incy = rec.get_stride_out(0);
    const T* in[Kind::inputs];
    for (int k = 0; k < Kind::inputs; ++k) in[k] = reinterpret_cast<const T*>(rec.get_ptr_in(k));
    R* y = reinterpret_cast<R*>(rec.get_ptr_out(0));
    typename Kind::template usm_strided<T, R> record;
    record.set_common(rec.name, queue, std::vector<sycl::event>{}, word);
    record.set_eh(error_handler<R>{});
    for (int k = 0; k < Kind::inputs; ++k) {
      record.in_ptrs.push_back(in[k]);
      record.in_slices.push_back(veld::crux::slice{0, count, inc[k]});
    }
    record.out_ptrs.push_back(y);
    record.out_slices.push_back(veld::crux::slice{0, count, incy});
    return safe_call(fn, record, rec.interop);
  });
}

template <class T, class R, class CT, class CR>
void v11(dispatcher_fn fn, classic::input::linear::v11<CT, CR> const& rec) {
  linear<kinds::v11, T, R>(std::move(fn), rec);
}
template <class T, class R, class CT, class CR>
void v11(dispatcher_fn fn, classic::input::strided::v11<CT, CR> const& rec) {
  strided<kinds::v11, T, R>(std::move(fn), rec);
}

template <class T, class R, class CT, class CR>
void v21(dispatcher_fn fn, classic::input::linear::v21<CT, CR> const& rec) {
  linear<kinds::v21, T, R>(std::move(fn), rec);
}
template <class T, class R, class CT, class CR>
void v21(dispatcher_fn fn, classic::input::strided::v21<CT, CR> const& rec) {
  strided<kinds::v21, T, R>(std::move(fn), rec);
}

namespace impl {

// One input, two outputs (kind v12): the contiguous record over the count.
template <class T, class R, class CT, class CR>
void linear_v12(dispatcher_fn fn, classic::input::typed_vxx<CT, CR> const& rec) {
  static_assert(sizeof(T) == sizeof(CT) && sizeof(R) == sizeof(CR), "classic and SYCL element layouts differ");
  impl::run_guarded(rec.interop, rec.mode, [&](sycl::queue& queue, vm::enums::mode word) {
    const T* a = reinterpret_cast<const T*>(rec.get_ptr_in(0));
    R* y = reinterpret_cast<R*>(rec.get_ptr_out(0));
    R* z = reinterpret_cast<R*>(rec.get_ptr_out(1));
    const std::int64_t count = rec.n > 0 ? rec.n : 0;
    input::usm::linear::v12<T, R> record;
    record.set_common(rec.name, queue, count, std::vector<sycl::event>{}, word);
    record.set_eh(error_handler<R>{});
    record.in_ptrs.push_back(a);
    record.out_ptrs.push_back(y);
    record.out_ptrs.push_back(z);
    return safe_call(fn, record, rec.interop);
  });
}

}  // namespace impl

// One input, two outputs (kind v12): the contiguous form.
template <class T, class R, class CT, class CR>
void v12(dispatcher_fn fn, classic::input::linear::v12<CT, CR> const& rec) {
  impl::linear_v12<T, R>(std::move(fn), rec);
}

// The increment form: each increment becomes the stride of a slice that
// starts at 0 and holds the count (a count of 0 or below computes nothing,
// as the contiguous form of no elements).
template <class T, class R, class CT, class CR>
void v12(dispatcher_fn fn, classic::input::strided::v12<CT, CR> const& rec) {
  static_assert(sizeof(T) == sizeof(CT) && sizeof(R) == sizeof(CR), "classic and SYCL element layouts differ");
  if (rec.n <= 0) {
    impl::linear_v12<T, R>(std::move(fn), rec);
    return;
  }
  impl::run_guarded(rec.interop, rec.mode, [&](sycl::queue& queue, vm::enums::mode word) {
    const std::int64_t count = rec.n;
    const std::int64_t inca = rec.get_stride_in(0);
    const std::int64_t incy = rec.get_stride_out(0);
    const std::int64_t incz = rec.get_stride_out(1);
    const T* a = reinterpret_cast<const T*>(rec.get_ptr_in(0));
    R* y = reinterpret_cast<R*>(rec.get_ptr_out(0));
    R* z = reinterpret_cast<R*>(rec.get_ptr_out(1));
    input::usm::strided::v12<T, R> record;
    record.set_common(rec.name, queue, std::vector<sycl::event>{}, word);
    record.set_eh(error_handler<R>{});
    record.in_ptrs.push_back(a);
    record.in_slices.push_back(veld::crux::slice{0, count, inca});
    record.out_ptrs.push_back(y);
    record.out_slices.push_back(veld::crux::slice{0, count, incy});
    record.out_ptrs.push_back(z);
    record.out_slices.push_back(veld::crux::slice{0, count, incz});
    return safe_call(fn, record, rec.interop);
  });
}

}  // namespace wrapper
}  // namespace veld::crux::vm::detail::openmp
