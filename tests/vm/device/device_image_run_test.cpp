// The device images run: every registered library image and kernel image,
// translated back from SPIR-V and compiled for the host (host_run/), gives
// the bits of the host copy.
//
// The images are those the library registers: every library image gives a
// functor (its exported name is the host copy's mangled name, whose
// parameters give the element types), every kernel image a kernel of the
// functor it imports, its form read from its name.
//
// Library images: the exported functor is called on the inputs the accuracy
// tool uses for its function (every half; otherwise random bit patterns from
// a fixed seed plus the function's hard regions) and its results and statuses
// are compared with the host copy's.  Kernel images: each is driven over a
// range of work items (the test's loop supplies the global invocation id)
// with the arguments of its kind, calling the device functor of the same
// shared object, and its outputs, statuses and status word are compared with
// those of the host-run kernel bodies (gpu/kernels.hpp) over the host copy.
// Results compare bit for bit, a NaN with any NaN.
#include <dlfcn.h>

#include <array>
#include <complex>
#include <cstdint>
#include <cstring>
#include <set>
#include <random>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <crux_host_sycl/config.hpp>

#include "core/device_images.hpp"
#include "function_table.hpp"
#include "gpu/functor.hpp"
#include "gpu/entry.hpp"
#include "gpu/kernels.hpp"
#include "host_runs.hpp"  // generated: CRUX_DEVICE_HOST_RUNS, the shared objects of the translated images
#include "records/kinds.hpp"
#include "samplers.hpp"

namespace {

namespace vm = veld::crux::vm;
namespace detail = veld::crux::vm::detail;
namespace zanth = veld::crux::vm::detail::gpu::zanth;
namespace images = veld::crux::vm::detail::device_images;
namespace measure = crux_measure;

// ---- the translated images ---------------------------------------------------------

struct host_run {
  std::string path;
  void* handle = nullptr;
  std::int64_t* work_item = nullptr;  // read by get_global_id(0)
};

const std::vector<host_run>& host_runs() {
  static const std::vector<host_run> runs = [] {
    std::vector<host_run> v;
    for (const char* path : {CRUX_DEVICE_HOST_RUNS}) {
      host_run r;
      r.path = path;
      r.handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
      if (r.handle) r.work_item = static_cast<std::int64_t*>(dlsym(r.handle, "crux_work_item"));
      v.push_back(r);
    }
    return v;
  }();
  return runs;
}

// The definition of a device symbol: the image's code and the work-item
// variable of its shared object.
struct device_symbol {
  void* address = nullptr;
  std::int64_t* work_item = nullptr;
};

device_symbol find_device_symbol(const std::string& name) {
  for (const auto& r : host_runs()) {
    if (!r.handle) continue;
    if (void* p = dlsym(r.handle, name.c_str())) return {p, r.work_item};
  }
  return {};
}

// ---- the registered images -------------------------------------------------------

std::string entry_name(const crux_device_image& img) { return img.entries_begin->name; }

const crux_device_property_set* property_set(const crux_device_image& img, std::string_view name) {
  for (auto* s = img.properties_begin; s != img.properties_end; ++s)
    if (name == s->name) return s;
  return nullptr;
}

bool is_library_image(const crux_device_image& img) {
  return property_set(img, images::kExportedSymbols) != nullptr;
}

std::string imported_functor(const crux_device_image& img) {
  const auto* s = property_set(img, images::kImportedSymbols);
  return s && s->begin && s->end - s->begin == 1 ? s->begin->name : "";
}

std::vector<const crux_device_image*> registered_images() {
  const auto& d = images::descriptor();
  std::vector<const crux_device_image*> v;
  for (std::uint32_t i = 0; i < d.image_count; ++i) v.push_back(&d.images[i]);
  return v;
}

// ---- element comparison ------------------------------------------------------------

template <class T>
bool same_part(T a, T b) {
  if constexpr (std::is_same_v<T, sycl::half>) {
    const auto x = measure::bits_of(a), y = measure::bits_of(b);
    const bool nan_x = (x & 0x7C00u) == 0x7C00u && (x & 0x3FFu) != 0;
    const bool nan_y = (y & 0x7C00u) == 0x7C00u && (y & 0x3FFu) != 0;
    return x == y || (nan_x && nan_y);
  } else {
    return measure::bits_of(a) == measure::bits_of(b) || (a != a && b != b);
  }
}

template <class T>
bool same_element(const T& a, const T& b) {
  if constexpr (measure::Elem<T>::is_complex)
    return same_part(a.real(), b.real()) && same_part(a.imag(), b.imag());
  else
    return same_part(a, b);
}

template <class T>
std::string show(const T& v) {
  using E = measure::Elem<T>;
  using P = typename E::Part;
  std::string s;
  char buf[64];
  for (int k = 0; k < E::parts; ++k) {
    P p;
    if constexpr (E::is_complex)
      p = k == 0 ? v.real() : v.imag();
    else
      p = v;
    std::snprintf(buf, sizeof buf, "%s0x%llx", k ? "," : "", static_cast<unsigned long long>(measure::bits_of(p)));
    s += buf;
  }
  return s;
}

// A recognisable pattern in every output element before the calls, the same
// for host and device runs (an element a call does not write compares too).
template <class T>
std::vector<T> filled(std::size_t n) {
  std::vector<T> v(n);
  std::memset(static_cast<void*>(v.data()), 0xA5, n * sizeof(T));
  return v;
}

// ---- inputs ------------------------------------------------------------------------------

const measure::Format& format_of(char letter) {
  switch (letter) {
    case 'h':
      return measure::kHalf;
    case 's':
    case 'c':
      return measure::kFloat;
    default:
      return measure::kDouble;
  }
}

constexpr std::uint64_t kRandomInputs = 1 << 14;
constexpr std::uint64_t kRegionInputs = 1 << 11;

// Input k of function `function`: every half in order for the first input of
// a half functor, else random bit patterns from a fixed seed followed by
// samples of the function's hard regions (from the accuracy tool's row; a
// function without a row gets random patterns only).  Every input of one
// call has the same length.
template <class T>
std::vector<T> sample_inputs(const char* function, int k) {
  using E = measure::Elem<T>;
  std::vector<T> v;
  std::size_t n = 0;
  std::vector<measure::Region> regions;
  for (const auto& row : measure::function_table())
    if (std::string_view(row.name) == function) regions = row.domain(format_of(E::letter), E::is_complex);
  if constexpr (!E::is_complex && sizeof(T) == 2) {
    n = 1 << 16;
    if (k == 0) {
      for (std::size_t i = 0; i < n; ++i) v.push_back(measure::from_bits<T>(static_cast<std::uint16_t>(i)));
      return v;
    }
  } else {
    n = kRandomInputs + kRegionInputs * regions.size();
  }
  std::mt19937_64 rng(0x5eed0000ull + static_cast<std::uint64_t>(k));
  for (std::uint64_t i = 0; i < kRandomInputs && v.size() < n; ++i) v.push_back(measure::sample<T>(rng, nullptr));
  for (const auto& r : regions)
    for (std::uint64_t i = 0; i < kRegionInputs && v.size() < n; ++i) v.push_back(measure::sample<T>(rng, &r));
  while (v.size() < n) v.push_back(measure::sample<T>(rng, nullptr));
  return v;
}

// ---- calls through the translated images ---------------------------------------------

template <class T, std::size_t>
using ptr_of = T;

// The device functor through its C symbol: int F(const Tin*..., Tout*).
template <class Tin, class Tout, std::size_t N, std::size_t... K>
int call_device_functor(void* f, const std::array<const Tin*, N>& a, Tout* y, std::index_sequence<K...>) {
  using fn = int (*)(ptr_of<const Tin*, K>..., Tout*);
  return reinterpret_cast<fn>(f)(a[K]..., y);
}

// The kernels' parameters per form (device/kernels/kernels.clcpp): the
// structures pass by value, in memory, as the kernels' by-value parameters.
template <class Tin, class Tout, std::size_t N, std::size_t... K>
void call_fast_kernel(void* f, const std::array<const Tin*, N>& a, Tout* y, std::index_sequence<K...>) {
  using fn = void (*)(ptr_of<const Tin*, K>..., Tout*);
  reinterpret_cast<fn>(f)(a[K]..., y);
}

template <class Tin, class Tout, int N>
void call_buffer_kernel(void* f, const std::array<const Tin*, N>& a, Tout* y, std::uint32_t* status,
                        const detail::strider<N, 1>& s, const zanth::scalar_error_handler<Tout>& h,
                        std::uint32_t* word) {
  if constexpr (N == 1) {
    using fn = void (*)(const Tin*, Tout*, std::uint32_t*, detail::strider<1, 1>, zanth::scalar_error_handler<Tout>,
                        std::uint32_t*);
    reinterpret_cast<fn>(f)(a[0], y, status, s, h, word);
  } else if constexpr (N == 2) {
    using fn = void (*)(const Tin*, const Tin*, Tout*, std::uint32_t*, detail::strider<2, 1>,
                        zanth::scalar_error_handler<Tout>, std::uint32_t*);
    reinterpret_cast<fn>(f)(a[0], a[1], y, status, s, h, word);
  } else {
    using fn = void (*)(const Tin*, const Tin*, const Tin*, Tout*, std::uint32_t*, detail::strider<3, 1>,
                        zanth::scalar_error_handler<Tout>, std::uint32_t*);
    reinterpret_cast<fn>(f)(a[0], a[1], a[2], y, status, s, h, word);
  }
}

template <class Tin, class Tout, int N>
void call_usm_kernel(void* f, const std::array<const Tin*, N>& a, Tout* y, std::uint32_t* status,
                     const detail::strider<N, 1>& s, const zanth::scalar_error_handler<Tout>& h,
                     std::uint32_t* word) {
  if constexpr (N == 1) {
    using fn = void (*)(const Tin*, detail::strider<1, 1>, Tout*, std::uint32_t*, zanth::scalar_error_handler<Tout>,
                        std::uint32_t*);
    reinterpret_cast<fn>(f)(a[0], s, y, status, h, word);
  } else if constexpr (N == 2) {
    using fn = void (*)(const Tin*, detail::strider<2, 1>, const Tin*, Tout*, std::uint32_t*,
                        zanth::scalar_error_handler<Tout>, std::uint32_t*);
    reinterpret_cast<fn>(f)(a[0], s, a[1], y, status, h, word);
  } else {
    using fn = void (*)(const Tin*, detail::strider<3, 1>, const Tin*, const Tin*, Tout*, std::uint32_t*,
                        zanth::scalar_error_handler<Tout>, std::uint32_t*);
    reinterpret_cast<fn>(f)(a[0], s, a[1], a[2], y, status, h, word);
  }
}

// ---- one functor: its library image and its kernel images ------------------------------

enum class form { plain, unroll, buffer, usm, unknown };

// The kernel's form from its name (the launchers' kernel types; the
// two-output launchers are launch2 and kernel2).
form form_of(const std::string& name, int* unroll_by) {
  if (name.find("6unroll3usm6linear7kernel2") != std::string::npos) {
    *unroll_by = name.find("Li4ENS") != std::string::npos ? 4 : 2;
    return form::unroll;
  }
  if (name.find("3usm6linear7launch2") != std::string::npos) return form::plain;
  if (name.find("6buffer7strided7launch2") != std::string::npos) return form::buffer;
  if (name.find("3usm7strided7launch2") != std::string::npos) return form::usm;
  if (name.find("6unroll3usm6linear6kernel") != std::string::npos) {
    *unroll_by = name.find("Li4ENS") != std::string::npos ? 4 : 2;
    return form::unroll;
  }
  if (name.find("3usm6linear6launch") != std::string::npos) return form::plain;
  if (name.find("6buffer7strided6launch") != std::string::npos) return form::buffer;
  if (name.find("3usm7strided6launch") != std::string::npos) return form::usm;
  return form::unknown;
}

// A strided call: the index map, the handler's policy, where statuses go.
struct strided_case {
  const char* what;
  bool cyclic;           // inputs wrap around slices of a quarter of the elements
  std::int64_t stride;   // of the inputs and the output
  std::int64_t status;   // status_length: 0 none, 1 ORed, -1 per element (the output's length)
  std::uint32_t to_fix;  // statuses whose results are replaced
  bool copy_sign;
  bool word;             // a status word is given
};
const strided_case kStridedCases[] = {
    {"contiguous, status per element, fix-up with the argument's sign", false, 1, -1, ~0u, true, true},
    {"strided, cyclic inputs, status ORed, fix-up as given", true, 2, 1, 0x4u | 0x1u, false, true},
    {"no status destination, no word", false, 3, 0, ~0u, false, false},
};

template <class T>
T fixup_value() {
  if constexpr (measure::Elem<T>::is_complex)
    return T(1.5f, -2.5f);
  else
    return T(-1.5f);
}

// A functor of the library: its library image's exported name (the host
// copy's mangled name), identifier and function, the host copy and the
// device image's definition.
struct functor_info {
  std::string mangled;
  std::string ident;     // e.g. exp_s_ha_gen
  std::string function;  // e.g. exp
  void* host = nullptr;
  device_symbol device;
};

// A functor tag (gpu/functor.hpp) over a host copy chosen at run time, for the
// host-run kernel bodies: they call F::apply.
template <class Tin, class Tout, int N>
struct runtime_tag {
  using in_type = Tin;
  using out_type = Tout;
  static constexpr int inputs = N;
  static inline thread_local void* host = nullptr;
  template <class... P>
  static int apply(P... p) {
    using fn = int (*)(P...);
    return reinterpret_cast<fn>(host)(p...);
  }
};

template <class F>
struct shape {
  using Tin = typename F::in_type;
  using Tout = typename F::out_type;
  static constexpr int N = F::inputs;
  using Kind = std::conditional_t<N == 1, detail::kinds::v11,
                                  std::conditional_t<N == 2, detail::kinds::v21, detail::kinds::v31>>;
};

template <class F>
std::array<std::vector<typename shape<F>::Tin>, shape<F>::N> inputs_of(const functor_info& v) {
  std::array<std::vector<typename shape<F>::Tin>, shape<F>::N> in;
  for (int k = 0; k < shape<F>::N; ++k) in[k] = sample_inputs<typename shape<F>::Tin>(v.function.c_str(), k);
  return in;
}

template <class Tin, std::size_t N>
std::array<const Tin*, N> pointers(const std::array<std::vector<Tin>, N>& in, std::size_t at) {
  std::array<const Tin*, N> p;
  for (std::size_t k = 0; k < N; ++k) p[k] = in[k].data() + at;
  return p;
}

template <class Tin, std::size_t N>
std::string show_args(const std::array<std::vector<Tin>, N>& in, std::size_t at) {
  std::string s;
  for (std::size_t k = 0; k < N; ++k) s += (k ? " " : "") + show(in[k][at]);
  return s;
}

template <class F>
void check_library(const functor_info& v) {
  F::host = v.host;
  using S = shape<F>;
  const auto in = inputs_of<F>(v);
  const std::size_t n = in[0].size();
  auto host_out = filled<typename S::Tout>(n), device_out = filled<typename S::Tout>(n);
  int mismatches = 0;
  for (std::size_t i = 0; i < n && mismatches < 10; ++i) {
    const auto a = pointers(in, i);
    const int hs = zanth::call_at<F, S::N>(a, {}, &host_out[i], std::make_index_sequence<S::N>{});
    const int ds = call_device_functor(v.device.address, a, &device_out[i], std::make_index_sequence<S::N>{});
    if (hs != ds || !same_element(host_out[i], device_out[i])) {
      ++mismatches;
      ADD_FAILURE() << v.ident << "(" << show_args(in, i) << "): host " << show(host_out[i]) << " status " << hs
                    << ", device image " << show(device_out[i]) << " status " << ds;
    }
  }
}

// At most this many work items per kernel, taken evenly from the inputs of
// the library check (so every region is represented).
constexpr std::size_t kKernelItems = 1 << 12;

template <class F>
void check_kernel(const functor_info& v, form k, int unroll_by, const device_symbol& kernel) {
  F::host = v.host;
  using S = shape<F>;
  using Tin = typename S::Tin;
  using Tout = typename S::Tout;
  constexpr int N = S::N;
  const auto all = inputs_of<F>(v);
  const std::size_t step = std::max<std::size_t>(1, all[0].size() / kKernelItems);
  std::array<std::vector<Tin>, N> in;
  for (int j = 0; j < N; ++j)
    for (std::size_t i = 0; i < all[j].size(); i += step) in[j].push_back(all[j][i]);
  const std::size_t n = in[0].size();
  const auto a = pointers(in, 0);
  std::int64_t& work_item = *kernel.work_item;

  auto compare_outputs = [&](const std::vector<Tout>& host, const std::vector<Tout>& device, const char* what) {
    int mismatches = 0;
    for (std::size_t i = 0; i < host.size() && mismatches < 10; ++i) {
      if (same_element(host[i], device[i])) continue;
      ++mismatches;
      ADD_FAILURE() << v.ident << " " << what << " output element " << i << ": host kernel " << show(host[i])
                    << ", kernel image " << show(device[i]);
    }
  };

  if (k == form::plain || k == form::unroll) {
    const std::size_t u = k == form::unroll ? static_cast<std::size_t>(unroll_by) : 1;
    const std::size_t items = n / u;
    auto host_out = filled<Tout>(n), device_out = filled<Tout>(n);
    for (std::size_t i = 0; i < items; ++i) {
      if (k == form::plain) {
        zanth::plain_item<F, N>(a, host_out.data(), i);
      } else if (u == 4) {
        detail::unroll::usm::linear::kernel<typename S::Kind, Tin, Tout, 4, F>(a, host_out.data())(sycl::id<1>(i));
      } else {
        detail::unroll::usm::linear::kernel<typename S::Kind, Tin, Tout, 2, F>(a, host_out.data())(sycl::id<1>(i));
      }
      work_item = static_cast<std::int64_t>(i);
      call_fast_kernel(kernel.address, a, device_out.data(), std::make_index_sequence<N>{});
    }
    compare_outputs(host_out, device_out, k == form::plain ? "plain" : "unrolled");
    return;
  }

  static_assert(std::is_trivially_copyable_v<detail::strider<N, 1>> &&
                std::is_trivially_copyable_v<zanth::scalar_error_handler<Tout>>);
  static_assert(sizeof(detail::strider<N, 1>) > 16 && sizeof(zanth::scalar_error_handler<Tout>) > 16,
                "passed in memory, as the kernels' by-value parameters");
  static_assert(sizeof(vm::enums::status) == sizeof(std::uint32_t));
  for (const auto& c : kStridedCases) {
    SCOPED_TRACE(c.what);
    const std::int64_t items = static_cast<std::int64_t>(n) / c.stride;
    detail::strider<N, 1> s;
    s.cyclic = c.cyclic;
    for (int j = 0; j < N; ++j) {
      s.divisor[j] = c.cyclic ? j + 1 : 1;
      s.in_size[j] = c.cyclic ? std::max<std::int64_t>(1, items / 4) : items;
      s.in_start[j] = c.stride - 1 - j % c.stride;
      s.in_stride[j] = c.stride;
      s.in_extent[j] = static_cast<std::int64_t>(n);
    }
    s.out_start[0] = c.stride - 1;
    s.out_stride[0] = c.stride;
    s.out_extent[0] = static_cast<std::int64_t>(n) + c.stride;
    s.neval = items;
    zanth::scalar_error_handler<Tout> h;
    h.fixup = fixup_value<Tout>();
    h.status_to_fix = c.to_fix;
    h.copy_sign = c.copy_sign;
    const std::size_t out_n = static_cast<std::size_t>(s.out_extent[0]);
    h.status_length = c.status < 0 ? static_cast<std::int64_t>(out_n) : c.status;
    const std::size_t status_n = c.status == 0 ? 0 : static_cast<std::size_t>(h.status_length);

    auto host_out = filled<Tout>(out_n), device_out = filled<Tout>(out_n);
    std::vector<vm::enums::status> host_status(status_n, vm::enums::status::success);
    std::vector<std::uint32_t> device_status(status_n, 0);
    vm::enums::status host_word = vm::enums::status::success;
    std::uint32_t device_word = 0;
    for (std::int64_t i = 0; i < items; ++i) {
      zanth::strided_item<F, N>(a, s, host_out.data(), status_n ? host_status.data() : nullptr, h,
                                c.word ? &host_word : nullptr, static_cast<std::uint64_t>(i));
      work_item = i;
      if (k == form::buffer)
        call_buffer_kernel<Tin, Tout, N>(kernel.address, a, device_out.data(),
                                         status_n ? device_status.data() : nullptr, s, h,
                                         c.word ? &device_word : nullptr);
      else
        call_usm_kernel<Tin, Tout, N>(kernel.address, a, device_out.data(), status_n ? device_status.data() : nullptr,
                                      s, h, c.word ? &device_word : nullptr);
    }
    compare_outputs(host_out, device_out, k == form::buffer ? "buffer-strided" : "USM-strided");
    EXPECT_EQ(static_cast<std::uint32_t>(host_word), device_word) << v.ident << " status word";
    int mismatches = 0;
    for (std::size_t i = 0; i < status_n && mismatches < 10; ++i) {
      if (static_cast<std::uint32_t>(host_status[i]) == device_status[i]) continue;
      ++mismatches;
      ADD_FAILURE() << v.ident << " status element " << i << ": host kernel "
                    << static_cast<std::uint32_t>(host_status[i]) << ", kernel image " << device_status[i];
    }
  }
}

// ---- one input, two outputs ---------------------------------------------------------

template <class T>
struct tag2 {
  using in_type = T;
  using out_type = T;
  static inline thread_local void* host = nullptr;
  static int apply(const T* a, T* y, T* z) { return reinterpret_cast<int (*)(const T*, T*, T*)>(host)(a, y, z); }
};

template <class T>
void check_library2(const functor_info& v) {
  const auto in = sample_inputs<T>(v.function.c_str(), 0);
  const std::size_t n = in.size();
  auto hs = filled<T>(n), hc = filled<T>(n), ds = filled<T>(n), dc = filled<T>(n);
  using fn = int (*)(const T*, T*, T*);
  int mismatches = 0;
  for (std::size_t i = 0; i < n && mismatches < 10; ++i) {
    const int h = reinterpret_cast<fn>(v.host)(&in[i], &hs[i], &hc[i]);
    const int d = reinterpret_cast<fn>(v.device.address)(&in[i], &ds[i], &dc[i]);
    if (h != d || !same_element(hs[i], ds[i]) || !same_element(hc[i], dc[i])) {
      ++mismatches;
      ADD_FAILURE() << v.ident << "(" << show(in[i]) << "): host " << show(hs[i]) << " " << show(hc[i]) << " status "
                    << h << ", device image " << show(ds[i]) << " " << show(dc[i]) << " status " << d;
    }
  }
}

template <class T>
void check_kernel2(const functor_info& v, form k, int unroll_by, const device_symbol& kernel) {
  using F = tag2<T>;
  F::host = v.host;
  const auto all = sample_inputs<T>(v.function.c_str(), 0);
  const std::size_t step = std::max<std::size_t>(1, all.size() / kKernelItems);
  std::vector<T> in;
  for (std::size_t i = 0; i < all.size(); i += step) in.push_back(all[i]);
  const std::size_t n = in.size();
  const T* a = in.data();
  std::int64_t& work_item = *kernel.work_item;
  auto compare = [&](const std::vector<T>& host, const std::vector<T>& device, const std::string& what) {
    int mismatches = 0;
    for (std::size_t i = 0; i < host.size() && mismatches < 10; ++i) {
      if (same_element(host[i], device[i])) continue;
      ++mismatches;
      ADD_FAILURE() << v.ident << " " << what << " element " << i << ": host kernel " << show(host[i])
                    << ", kernel image " << show(device[i]);
    }
  };

  if (k == form::plain || k == form::unroll) {
    const std::size_t u = k == form::unroll ? static_cast<std::size_t>(unroll_by) : 1;
    auto hy = filled<T>(n), hz = filled<T>(n), dy = filled<T>(n), dz = filled<T>(n);
    for (std::size_t i = 0; i < n / u; ++i) {
      if (k == form::plain) zanth::plain_item2<F>(a, hy.data(), hz.data(), i);
      else if (u == 4) detail::unroll::usm::linear::kernel2<T, T, 4, F>(a, hy.data(), hz.data())(sycl::id<1>(i));
      else detail::unroll::usm::linear::kernel2<T, T, 2, F>(a, hy.data(), hz.data())(sycl::id<1>(i));
      work_item = static_cast<std::int64_t>(i);
      reinterpret_cast<void (*)(const T*, T*, T*)>(kernel.address)(a, dy.data(), dz.data());
    }
    compare(hy, dy, "first output");
    compare(hz, dz, "second output");
    return;
  }

  for (const auto& c : kStridedCases) {
    SCOPED_TRACE(c.what);
    const std::int64_t items = static_cast<std::int64_t>(n) / c.stride;
    detail::strider<1, 2> s;
    s.cyclic = c.cyclic;
    s.divisor[0] = 1;
    s.in_size[0] = c.cyclic ? std::max<std::int64_t>(1, items / 4) : items;
    s.in_start[0] = c.stride - 1;
    s.in_stride[0] = c.stride;
    s.in_extent[0] = static_cast<std::int64_t>(n);
    s.out_start[0] = c.stride - 1;
    s.out_stride[0] = c.stride;
    s.out_start[1] = 0;
    s.out_stride[1] = c.stride;
    s.out_extent[0] = s.out_extent[1] = static_cast<std::int64_t>(n) + c.stride;
    s.neval = items;
    zanth::scalar_error_handler<T> h;
    h.fixup = fixup_value<T>();
    h.fixup2 = zanth::companion_fixup(h.fixup);
    h.status_to_fix = c.to_fix;
    h.copy_sign = c.copy_sign;
    const std::size_t out_n = static_cast<std::size_t>(s.out_extent[0]);
    h.status_length = c.status < 0 ? static_cast<std::int64_t>(out_n) : c.status;
    const std::size_t status_n = c.status == 0 ? 0 : static_cast<std::size_t>(h.status_length);
    auto hy = filled<T>(out_n), hz = filled<T>(out_n), dy = filled<T>(out_n), dz = filled<T>(out_n);
    std::vector<vm::enums::status> host_status(status_n, vm::enums::status::success);
    std::vector<std::uint32_t> device_status(status_n, 0);
    vm::enums::status host_word = vm::enums::status::success;
    std::uint32_t device_word = 0;
    for (std::int64_t i = 0; i < items; ++i) {
      zanth::strided_item2<F>(a, s, hy.data(), hz.data(), status_n ? host_status.data() : nullptr, h,
                              c.word ? &host_word : nullptr, static_cast<std::uint64_t>(i));
      work_item = i;
      std::uint32_t* st = status_n ? device_status.data() : nullptr;
      std::uint32_t* w = c.word ? &device_word : nullptr;
      if (k == form::buffer)
        reinterpret_cast<void (*)(const T*, T*, T*, std::uint32_t*, detail::strider<1, 2>,
                                  zanth::scalar_error_handler<T>, std::uint32_t*)>(kernel.address)(
            a, dy.data(), dz.data(), st, s, h, w);
      else
        reinterpret_cast<void (*)(const T*, detail::strider<1, 2>, T*, T*, std::uint32_t*,
                                  zanth::scalar_error_handler<T>, std::uint32_t*)>(kernel.address)(
            a, s, dy.data(), dz.data(), st, h, w);
    }
    compare(hy, dy, "strided first output");
    compare(hz, dz, "strided second output");
    EXPECT_EQ(static_cast<std::uint32_t>(host_word), device_word) << v.ident << " status word";
    for (std::size_t i = 0; i < status_n; ++i)
      EXPECT_EQ(static_cast<std::uint32_t>(host_status[i]), device_status[i]) << v.ident << " status " << i;
  }
}

// The element types of a functor from its parameters, one row per signature
// the functors have (the kernel-image build has the same rows): the part of
// the mangled name after the identifier.
struct signature_row {
  const char* tail;
  void (*library)(const functor_info&);
  void (*kernel)(const functor_info&, form, int, const device_symbol&);
};
template <class Tin, class Tout, int N>
constexpr signature_row row(const char* tail) {
  using F = runtime_tag<Tin, Tout, N>;
  return {tail, &check_library<F>, &check_kernel<F>};
}
using cfloat = std::complex<float>;
using cdouble = std::complex<double>;
const signature_row kSignatures[] = {
    row<float, float, 1>("PKfPf"),
    row<double, double, 1>("PKdPd"),
    row<sycl::half, sycl::half, 1>("PKN4sycl4halfEPS7_"),
    row<cfloat, cfloat, 1>("PKSt7complexIfEPS7_"),
    row<cdouble, cdouble, 1>("PKSt7complexIdEPS7_"),
    row<cfloat, float, 1>("PKSt7complexIfEPf"),
    row<cdouble, double, 1>("PKSt7complexIdEPd"),
    row<float, float, 2>("PKfS7_Pf"),
    row<double, double, 2>("PKdS7_Pd"),
    row<sycl::half, sycl::half, 2>("PKN4sycl4halfES9_PS7_"),
    row<cfloat, cfloat, 2>("PKSt7complexIfES9_PS7_"),
    row<cdouble, cdouble, 2>("PKSt7complexIdES9_PS7_"),
    row<float, float, 3>("PKfS7_S7_Pf"),
    row<double, double, 3>("PKdS7_S7_Pd"),
    row<cfloat, cfloat, 3>("PKSt7complexIfES9_S9_PS7_"),
    row<cdouble, cdouble, 3>("PKSt7complexIdES9_S9_PS7_"),
    // One input, two outputs.
    {"PKfPfS8_", &check_library2<float>, &check_kernel2<float>},
    {"PKdPdS8_", &check_library2<double>, &check_kernel2<double>},
    {"PKN4sycl4halfEPS7_SA_", &check_library2<sycl::half>, &check_kernel2<sycl::half>},
};

constexpr std::string_view kScalarPrefix = "_ZN4veld4crux2vm6detail3gpu5zanth6scalar";

// The identifier and the parameter part of a functor's mangled name.
bool split_functor_name(const std::string& mangled, std::string* ident, std::string* tail) {
  if (mangled.rfind(kScalarPrefix, 0) != 0) return false;
  std::size_t at = kScalarPrefix.size();
  std::size_t len = 0;
  while (at < mangled.size() && mangled[at] >= '0' && mangled[at] <= '9') len = len * 10 + (mangled[at++] - '0');
  if (len == 0 || at + len + 1 > mangled.size() || mangled[at + len] != 'E') return false;
  *ident = mangled.substr(at, len);
  *tail = mangled.substr(at + len + 1);
  return true;
}

// The function of identifier <f>_<t>_<acc>_<feature>: what precedes the
// first _<t>_<acc> (f may hold underscores itself).
std::string function_of(const std::string& ident) {
  for (std::size_t i = 0; i + 5 <= ident.size(); ++i) {
    if (ident[i] != '_' || std::strchr("hsdcz", ident[i + 1]) == nullptr || ident[i + 2] != '_') continue;
    const std::string acc = ident.substr(i + 3, 2);
    if ((acc == "ep" || acc == "la" || acc == "ha") && (i + 5 == ident.size() || ident[i + 5] == '_'))
      return ident.substr(0, i);
  }
  return ident;
}

const signature_row* signature_of(const std::string& tail) {
  for (const auto& r : kSignatures)
    if (tail == r.tail) return &r;
  return nullptr;
}

// The exported names of the registered library images.
std::vector<std::string> library_image_names() {
  std::vector<std::string> v;
  for (const auto* img : registered_images())
    if (is_library_image(*img)) v.push_back(entry_name(*img));
  return v;
}

// ---- the tests -------------------------------------------------------------------------------

TEST(DeviceImageRun, EveryTranslatedImageLoadsWithItsWorkItemVariable) {
  ASSERT_FALSE(host_runs().empty());
  for (const auto& r : host_runs()) {
    EXPECT_NE(r.handle, nullptr) << r.path << ": " << dlerror();
    EXPECT_NE(r.work_item, nullptr) << r.path;
  }
}

// Every registered image is defined by a translated shared object, every
// library image has a signature row and a host copy, and every kernel image
// imports a registered functor and has a known form: the runs below cover
// every image.
TEST(DeviceImageRun, EveryRegisteredImageIsTranslatedAndRun) {
  std::set<std::string> functors;
  for (const auto& name : library_image_names()) {
    functors.insert(name);
    std::string ident, tail;
    ASSERT_TRUE(split_functor_name(name, &ident, &tail)) << name;
    EXPECT_NE(signature_of(tail), nullptr) << name << ": no signature row for " << tail;
    EXPECT_NE(dlsym(RTLD_DEFAULT, name.c_str()), nullptr) << name << ": no host copy";
  }
  for (const auto* img : registered_images()) {
    const std::string name = entry_name(*img);
    EXPECT_NE(find_device_symbol(name).address, nullptr) << name << " has no translated definition";
    if (is_library_image(*img)) continue;
    EXPECT_TRUE(functors.count(imported_functor(*img))) << name << " imports " << imported_functor(*img);
    int u = 0;
    EXPECT_NE(form_of(name, &u), form::unknown) << name;
  }
}

class FunctorRun : public testing::TestWithParam<std::string> {};

TEST_P(FunctorRun, LibraryAndKernelImagesGiveTheHostBits) {
  functor_info v;
  v.mangled = GetParam();
  std::string tail;
  ASSERT_TRUE(split_functor_name(v.mangled, &v.ident, &tail)) << v.mangled;
  v.function = function_of(v.ident);
  const signature_row* sig = signature_of(tail);
  ASSERT_NE(sig, nullptr) << v.mangled;
  v.host = dlsym(RTLD_DEFAULT, v.mangled.c_str());
  ASSERT_NE(v.host, nullptr) << v.mangled << ": no host copy";
  v.device = find_device_symbol(v.mangled);
  ASSERT_NE(v.device.address, nullptr) << v.ident << ": no translated library image";
  {
    SCOPED_TRACE("library image");
    sig->library(v);
  }
  int kernels = 0;
  for (const auto* img : registered_images()) {
    if (is_library_image(*img) || imported_functor(*img) != v.mangled) continue;
    const std::string name = entry_name(*img);
    SCOPED_TRACE(name);
    int unroll_by = 0;
    const form k = form_of(name, &unroll_by);
    ASSERT_NE(k, form::unknown);
    const device_symbol kernel = find_device_symbol(name);
    ASSERT_NE(kernel.address, nullptr) << "no translated kernel image";
    ASSERT_NE(kernel.work_item, nullptr);
    sig->kernel(v, k, unroll_by, kernel);
    ++kernels;
  }
  EXPECT_GE(kernels, 3) << v.ident << ": plain and the two strided kernels at least";
}

std::string functor_test_name(const testing::TestParamInfo<std::string>& i) {
  std::string ident;
  std::string tail;
  return split_functor_name(i.param, &ident, &tail) ? ident : "unnamed";
}

INSTANTIATE_TEST_SUITE_P(Functors, FunctorRun, testing::ValuesIn(library_image_names()), functor_test_name);

}  // namespace
