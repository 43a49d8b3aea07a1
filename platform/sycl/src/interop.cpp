// Interoperability with native OpenCL and Basalt handles.
//
// OpenCL: the handles come from the ICD loader. A SYCL object made from one
// retains it and releases it when the object goes; one native handle always
// yields the same SYCL platform, device or context. Kernels of queues made
// this way still run on the host pool.
// Basalt: devices and the platform carry fake handles made by the runtime
// (or given by tests); contexts and queues keep the handle they were made
// from, or get a fake one on first request.
#include <CL/cl.h>

#include <map>

#include <sycl/sycl.hpp>

namespace sycl::detail {

namespace {

std::mutex& interop_mutex() {
  static auto* m = new std::mutex;  // outlives exit-time releases
  return *m;
}

template <class K, class V>
std::shared_ptr<V> lookup(std::map<K, std::weak_ptr<V>>& m, K k) {
  auto it = m.find(k);
  if (it == m.end()) return nullptr;
  return it->second.lock();
}
template <class K, class V>
std::shared_ptr<V> lookup(std::map<K, std::shared_ptr<V>>& m, K k) {
  auto it = m.find(k);
  return it == m.end() ? nullptr : it->second;
}

// OpenCL platforms and devices stay for the life of the process, so that one
// handle always gives the same object.
std::map<cl_platform_id, std::shared_ptr<platform_impl>>& cl_platforms() {
  static auto* m = new std::map<cl_platform_id, std::shared_ptr<platform_impl>>;
  return *m;
}
std::map<cl_device_id, std::shared_ptr<device_impl>>& cl_devices() {
  static auto* m = new std::map<cl_device_id, std::shared_ptr<device_impl>>;
  return *m;
}
std::map<std::pair<int, void*>, std::weak_ptr<context_impl>>& contexts_by_handle() {
  static auto* m = new std::map<std::pair<int, void*>, std::weak_ptr<context_impl>>;
  return *m;
}

void check_cl(cl_int rc, const char* what) {
  if (rc != CL_SUCCESS)
    throw_error(errc::platform, std::string(what) + " failed with OpenCL error " + std::to_string(rc));
}

std::string cl_string(cl_int (*fn)(void*, cl_uint, size_t, void*, size_t*), void* obj, cl_uint param) {
  size_t n = 0;
  if (fn(obj, param, 0, nullptr, &n) != CL_SUCCESS || n == 0) return {};
  std::string s(n, '\0');
  if (fn(obj, param, n, s.data(), nullptr) != CL_SUCCESS) return {};
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

std::string platform_string(cl_platform_id p, cl_platform_info what) {
  return cl_string([](void* o, cl_uint w, size_t n, void* v, size_t* r) {
    return clGetPlatformInfo(static_cast<cl_platform_id>(o), w, n, v, r);
  }, p, what);
}
std::string device_string(cl_device_id d, cl_device_info what) {
  return cl_string([](void* o, cl_uint w, size_t n, void* v, size_t* r) {
    return clGetDeviceInfo(static_cast<cl_device_id>(o), w, n, v, r);
  }, d, what);
}

template <class T>
T device_value(cl_device_id d, cl_device_info what) {
  T v{};
  check_cl(clGetDeviceInfo(d, what, sizeof v, &v, nullptr), "clGetDeviceInfo");
  return v;
}

// Under interop_mutex.
std::shared_ptr<device_impl> cl_device_locked(cl_device_id h, const std::shared_ptr<platform_impl>& p) {
  if (auto d = lookup(cl_devices(), h)) return d;
  auto d = std::make_shared<device_impl>();
  d->be = backend::opencl;
  const auto type = device_value<cl_device_type>(h, CL_DEVICE_TYPE);
  d->type = (type & CL_DEVICE_TYPE_GPU)   ? info::device_type::gpu
            : (type & CL_DEVICE_TYPE_CPU) ? info::device_type::cpu
                                          : info::device_type::accelerator;
  d->vendor_id = device_value<cl_uint>(h, CL_DEVICE_VENDOR_ID);
  d->compute_units = device_value<cl_uint>(h, CL_DEVICE_MAX_COMPUTE_UNITS);
  d->fp64 = device_value<cl_device_fp_config>(h, CL_DEVICE_DOUBLE_FP_CONFIG) != 0;
  d->has_device_id = false;
  d->name = device_string(h, CL_DEVICE_NAME);
  d->vendor = device_string(h, CL_DEVICE_VENDOR);
  d->driver_version = device_string(h, CL_DRIVER_VERSION);
  clRetainDevice(h);
  d->native = h;
  d->native_ref = std::shared_ptr<void>(h, [](void* x) { clReleaseDevice(static_cast<cl_device_id>(x)); });
  d->platform = p;
  cl_devices()[h] = d;
  return d;
}

std::shared_ptr<platform_impl> cl_platform_locked(cl_platform_id h) {
  if (auto p = lookup(cl_platforms(), h)) return p;
  auto p = std::make_shared<platform_impl>();
  p->be = backend::opencl;
  p->native = h;
  p->name = platform_string(h, CL_PLATFORM_NAME);
  p->vendor = platform_string(h, CL_PLATFORM_VENDOR);
  p->version = platform_string(h, CL_PLATFORM_VERSION);
  cl_uint n = 0;
  if (clGetDeviceIDs(h, CL_DEVICE_TYPE_ALL, 0, nullptr, &n) == CL_SUCCESS && n) {
    std::vector<cl_device_id> ids(n);
    check_cl(clGetDeviceIDs(h, CL_DEVICE_TYPE_ALL, n, ids.data(), nullptr), "clGetDeviceIDs");
    for (auto id : ids) p->devices.push_back(cl_device_locked(id, p));
  }
  cl_platforms()[h] = p;
  return p;
}

std::shared_ptr<device_impl> cl_device_from_handle_locked(cl_device_id h) {
  if (auto d = lookup(cl_devices(), h)) return d;
  cl_platform_id pid = nullptr;
  check_cl(clGetDeviceInfo(h, CL_DEVICE_PLATFORM, sizeof pid, &pid, nullptr), "clGetDeviceInfo");
  auto p = cl_platform_locked(pid);
  return cl_device_locked(h, p);  // found in the platform, or a device outside its list
}

// The Basalt device with native handle h, searching the sub-devices made so far.
std::shared_ptr<device_impl> find_basalt(const std::shared_ptr<device_impl>& d, void* h) {
  if (d->native == h) return d;
  std::lock_guard lk(d->sub_mutex);
  for (auto& s : d->subs)
    if (auto r = find_basalt(s, h)) return r;
  return nullptr;
}

[[noreturn]] void mismatch(const char* what) {
  throw_error(errc::backend_mismatch, std::string(what) + ": the object belongs to another backend");
}

void require_interop_backend(backend be) {
  if (be != backend::opencl && be != backend::ext_veld_basalt)
    throw_error(errc::feature_not_supported, "the backend has no native handles");
}

}  // namespace

platform make_platform(native_handle_type handle, backend be) {
  require_interop_backend(be);
  void* h = reinterpret_cast<void*>(handle);
  if (be == backend::opencl) {
    std::lock_guard lk(interop_mutex());
    return platform(detail_tag{}, cl_platform_locked(static_cast<cl_platform_id>(h)));
  }
  for (auto& p : platforms())
    if (p->be == backend::ext_veld_basalt && p->native == h) return platform(detail_tag{}, p);
  throw_error(errc::invalid, "Native platform isn't exposed to SYCL.");
}

device make_device(native_handle_type handle, backend be) {
  require_interop_backend(be);
  void* h = reinterpret_cast<void*>(handle);
  if (be == backend::opencl) {
    std::lock_guard lk(interop_mutex());
    return device(detail_tag{}, cl_device_from_handle_locked(static_cast<cl_device_id>(h)));
  }
  for (auto& p : platforms())
    if (p->be == backend::ext_veld_basalt)
      for (auto& d : p->devices)
        if (auto r = find_basalt(d, h)) return device(detail_tag{}, r);
  throw_error(errc::invalid, "Native device isn't exposed to SYCL.");
}

context make_context(native_handle_type handle, const async_handler& handler, backend be,
                     bool /*keep_ownership*/, const std::vector<device>& devices) {
  require_interop_backend(be);
  for (auto& d : devices)
    if (d.get_backend() != be) mismatch("make_context");
  void* h = reinterpret_cast<void*>(handle);
  if (!h) throw_error(errc::invalid, "make_context: null native handle");
  std::lock_guard lk(interop_mutex());
  const auto key = std::make_pair(static_cast<int>(be), h);
  if (auto c = lookup(contexts_by_handle(), key)) return context(detail_tag{}, c);
  auto c = std::make_shared<context_impl>();
  c->be = be;
  c->handler = handler;
  c->native = h;
  for (auto& d : devices) c->devices.push_back(d.impl_);
  if (be == backend::opencl) {
    auto ch = static_cast<cl_context>(h);
    if (c->devices.empty()) {
      size_t bytes = 0;
      check_cl(clGetContextInfo(ch, CL_CONTEXT_DEVICES, 0, nullptr, &bytes), "clGetContextInfo");
      std::vector<cl_device_id> ids(bytes / sizeof(cl_device_id));
      check_cl(clGetContextInfo(ch, CL_CONTEXT_DEVICES, bytes, ids.data(), nullptr), "clGetContextInfo");
      for (auto id : ids) c->devices.push_back(cl_device_from_handle_locked(id));
    }
    clRetainContext(ch);
    c->native_ref = std::shared_ptr<void>(ch, [](void* x) { clReleaseContext(static_cast<cl_context>(x)); });
  } else if (c->devices.empty()) {
    for (auto& p : platforms())
      if (p->be == backend::ext_veld_basalt) c->devices = p->devices;
  }
  if (c->devices.empty()) throw_error(errc::invalid, "make_context: the context has no device");
  c->platform = c->devices.front()->platform;
  contexts_by_handle()[key] = c;
  return context(detail_tag{}, c);
}

queue make_queue(native_handle_type handle, int32_t /*handle_desc*/, const context& ctx, const device* dev,
                 bool /*keep_ownership*/, const property_list&, const async_handler& handler, backend be) {
  require_interop_backend(be);
  if (ctx.get_backend() != be || (dev && dev->get_backend() != be)) mismatch("make_queue");
  void* h = reinterpret_cast<void*>(handle);
  if (!h) throw_error(errc::invalid, "make_queue: null native handle");
  std::shared_ptr<device_impl> d = dev ? dev->impl_ : nullptr;
  std::shared_ptr<void> ref;
  if (be == backend::opencl) {
    auto qh = static_cast<cl_command_queue>(h);
    if (!d) {
      cl_device_id id = nullptr;
      check_cl(clGetCommandQueueInfo(qh, CL_QUEUE_DEVICE, sizeof id, &id, nullptr), "clGetCommandQueueInfo");
      std::lock_guard lk(interop_mutex());
      d = cl_device_from_handle_locked(id);
    }
    clRetainCommandQueue(qh);
    ref = std::shared_ptr<void>(qh, [](void* x) { clReleaseCommandQueue(static_cast<cl_command_queue>(x)); });
  } else if (!d) {
    d = ctx.impl_->devices.front();
  }
  auto q = make_queue_impl(d, ctx.impl_, handler);
  q->native = h;
  q->native_ref = std::move(ref);
  return queue(detail_tag{}, q);
}

namespace {
// The native handle of an object; OpenCL handles come back retained.
template <class Impl>
void* native_or_fake(Impl& impl, backend be, const char* what) {
  if (impl.be != be) mismatch(what);
  std::lock_guard lk(interop_mutex());
  if (!impl.native) {
    if (be == backend::opencl) throw_error(errc::invalid, std::string(what) + ": the object has no OpenCL handle");
    impl.native_ref = std::make_shared<std::uint64_t>(0);
    impl.native = impl.native_ref.get();
  }
  return impl.native;
}
}  // namespace

void* native_of(const platform& p, backend be) { return native_or_fake(*p.impl_, be, "get_native"); }

void* native_of(const device& d, backend be) {
  void* h = native_or_fake(*d.impl_, be, "get_native");
  if (be == backend::opencl) clRetainDevice(static_cast<cl_device_id>(h));
  return h;
}

void* native_of(const context& c, backend be) {
  auto& impl = *c.impl_;
  if (impl.be != be) mismatch("get_native");
  std::lock_guard lk(interop_mutex());
  if (!impl.native) {
    if (be == backend::opencl) {
      std::vector<cl_device_id> ids;
      for (auto& d : impl.devices) ids.push_back(static_cast<cl_device_id>(d->native));
      cl_int rc = CL_SUCCESS;
      cl_context ch = clCreateContext(nullptr, static_cast<cl_uint>(ids.size()), ids.data(), nullptr, nullptr, &rc);
      check_cl(rc, "clCreateContext");
      impl.native_ref = std::shared_ptr<void>(ch, [](void* x) { clReleaseContext(static_cast<cl_context>(x)); });
      impl.native = ch;
    } else {
      impl.native_ref = std::make_shared<std::uint64_t>(0);
      impl.native = impl.native_ref.get();
    }
    // Making a context from this handle gives this context back.
    contexts_by_handle()[std::make_pair(static_cast<int>(be), impl.native)] = c.impl_;
  }
  if (be == backend::opencl) clRetainContext(static_cast<cl_context>(impl.native));
  return impl.native;
}

void* native_of(const queue& q, backend be) {
  auto& impl = *q.impl_;
  if (impl.dev->be != be || impl.ctx->be != be) mismatch("get_native");
  if (be == backend::opencl) {
    auto ctx = static_cast<cl_context>(native_of(q.get_context(), be));  // retained
    std::lock_guard lk(interop_mutex());
    if (!impl.native) {
      cl_int rc = CL_SUCCESS;
      cl_command_queue qh = clCreateCommandQueueWithProperties(ctx, static_cast<cl_device_id>(impl.dev->native),
                                                               nullptr, &rc);
      if (rc != CL_SUCCESS) clReleaseContext(ctx);
      check_cl(rc, "clCreateCommandQueueWithProperties");
      impl.native = qh;
      impl.native_ref =
          std::shared_ptr<void>(qh, [](void* x) { clReleaseCommandQueue(static_cast<cl_command_queue>(x)); });
    }
    clReleaseContext(ctx);
    clRetainCommandQueue(static_cast<cl_command_queue>(impl.native));
    return impl.native;
  }
  std::lock_guard lk(interop_mutex());
  if (!impl.native) {
    impl.native_ref = std::make_shared<std::uint64_t>(0);
    impl.native = impl.native_ref.get();
  }
  return impl.native;
}

}  // namespace sycl::detail
