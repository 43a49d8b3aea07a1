// Backend interoperability: SYCL objects from native handles and back.
//
// OpenCL handles are real ones (the ICD loader); objects made from them keep
// a reference to the handle and still run their kernels on the host. Basalt
// handles are opaque: the devices of the Basalt platform carry them, and
// contexts and queues keep whatever handle they were made from.
#ifndef CRUX_SYCL_DETAIL_INTEROP_HPP
#define CRUX_SYCL_DETAIL_INTEROP_HPP

#include "queue.hpp"

// The OpenCL handle types, declared exactly as the OpenCL headers do.
typedef struct _cl_platform_id* cl_platform_id;
typedef struct _cl_device_id* cl_device_id;
typedef struct _cl_context* cl_context;
typedef struct _cl_command_queue* cl_command_queue;

namespace sycl {

template <backend B>
struct backend_traits;

template <>
struct backend_traits<backend::opencl> {
  template <class T> struct types;
};
template <> struct backend_traits<backend::opencl>::types<platform> { using type = cl_platform_id; };
template <> struct backend_traits<backend::opencl>::types<device> { using type = cl_device_id; };
template <> struct backend_traits<backend::opencl>::types<context> { using type = cl_context; };
template <> struct backend_traits<backend::opencl>::types<queue> { using type = cl_command_queue; };

template <>
struct backend_traits<backend::ext_veld_basalt> {
  template <class T> struct types { using type = void*; };
};

template <backend B, class T>
using backend_return_t = typename backend_traits<B>::template types<T>::type;
template <backend B, class T>
using backend_input_t = typename backend_traits<B>::template types<T>::type;

namespace detail {

// Native handles cross this interface as integers, as in other runtimes.
using native_handle_type = std::uintptr_t;

platform make_platform(native_handle_type handle, backend be);
device make_device(native_handle_type handle, backend be);
context make_context(native_handle_type handle, const async_handler& handler, backend be,
                     bool keep_ownership, const std::vector<device>& devices = {});
// handle_desc: for Basalt 1 means an immediate command list, 0 a command
// queue; OpenCL ignores it. device may be null: the context's (or the native
// queue's) device is taken.
queue make_queue(native_handle_type handle, int32_t handle_desc, const context& ctx,
                 const device* dev, bool keep_ownership, const property_list& props,
                 const async_handler& handler, backend be);

void* native_of(const platform& p, backend be);
void* native_of(const device& d, backend be);
void* native_of(const context& c, backend be);
void* native_of(const queue& q, backend be);

}  // namespace detail

// The native handle of obj in backend B; an object of another backend throws
// errc::backend_mismatch. OpenCL handles are returned retained: the caller
// releases them.
template <backend B, class T>
backend_return_t<B, T> get_native(const T& obj) {
  return reinterpret_cast<backend_return_t<B, T>>(detail::native_of(obj, B));
}

template <backend B>
platform make_platform(const backend_input_t<B, platform>& h) {
  return detail::make_platform(reinterpret_cast<detail::native_handle_type>(h), B);
}
template <backend B>
device make_device(const backend_input_t<B, device>& h) {
  return detail::make_device(reinterpret_cast<detail::native_handle_type>(h), B);
}
template <backend B>
context make_context(const backend_input_t<B, context>& h, const async_handler& handler = {}) {
  return detail::make_context(reinterpret_cast<detail::native_handle_type>(h), handler, B, false);
}
template <backend B>
queue make_queue(const backend_input_t<B, queue>& h, const context& ctx,
                 const async_handler& handler = {}) {
  return detail::make_queue(reinterpret_cast<detail::native_handle_type>(h), 0, ctx, nullptr,
                            false, {}, handler, B);
}

}  // namespace sycl

#endif  // CRUX_SYCL_DETAIL_INTEROP_HPP
