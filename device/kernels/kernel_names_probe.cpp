// Prints the kernel names of the GPU launchers, as the host compiler names the
// kernel types: "<kernel id> _ZTS<mangled type>" per line.
//
// A kernel's name is the type-name string of its kernel type: the work-item
// lambda inside the command-group lambda of a launcher function template
// (plain, buffer-strided, USM-strided) or the unroll kernel class, each a
// template over the argument kind (src/gpu/launchers.hpp, src/gpu/kernels.hpp).
// Those names depend only on the namespaces, the templates' signatures and the
// lambda nesting, which this file repeats with empty bodies; the generated
// rows file (macro CRUX_PROBE_ROWS) instantiates them for each kernel:
//   CRUX_PROBE_FUNCTOR(F)
//   CRUX_PROBE_PLAIN(id, kind, Tin, Tout, F)   CRUX_PROBE_UNROLL(id, kind, Tin, Tout, F, U)
//   CRUX_PROBE_BUFFER(id, kind, Tin, Tout, F)  CRUX_PROBE_USM(id, kind, Tin, Tout, F)
#include <complex>
#include <cstdio>
#include <typeinfo>

namespace sycl {
class half {};
class handler {};
class event {};
template <int D = 1>
class id {};
}  // namespace sycl

namespace {
const char* g_kernel_id = "";
void report(const std::type_info& t) { std::printf("%s _ZTS%s\n", g_kernel_id, t.name()); }
}  // namespace

namespace veld::crux::vm::detail {

struct TuningInfo {
  int unroll_level;
};

namespace kinds {
struct v11 {};
struct v21 {};
struct v31 {};
struct v12 {};
}  // namespace kinds

namespace input {
template <typename Tin, typename Tout>
struct typed_vxx {};
}  // namespace input

namespace unroll::usm::linear {
template <typename Kind, typename Tin, typename Tout, int U, typename F>
struct kernel {};
template <typename Tin, typename Tout, int U, typename F>
struct kernel2 {};
}  // namespace unroll::usm::linear

namespace gpu::zanth {

// The three launchers have the same signature and nesting.
#define CRUX_PROBE_LAUNCHER(ns)                                                        \
  namespace ns {                                                                       \
  template <typename Kind, bool EH, typename Tin, typename Tout, typename F>           \
  sycl::event launch(const input::typed_vxx<Tin, Tout>&, TuningInfo, const F&) {       \
    auto command_group = [&](sycl::handler&) {                                         \
      auto work_item = [](sycl::id<1>) {};                                             \
      report(typeid(work_item));                                                       \
    };                                                                                 \
    sycl::handler h;                                                                   \
    command_group(h);                                                                  \
    return {};                                                                         \
  }                                                                                    \
  }
CRUX_PROBE_LAUNCHER(usm::linear)
CRUX_PROBE_LAUNCHER(usm::strided)
CRUX_PROBE_LAUNCHER(buffer::strided)
#undef CRUX_PROBE_LAUNCHER

// The launchers of two outputs (launch2, src/gpu/entry_v12.hpp), alike.
#define CRUX_PROBE_LAUNCHER2(ns)                                                       \
  namespace ns {                                                                       \
  template <typename Kind, bool EH, typename Tin, typename Tout, typename F>           \
  sycl::event launch2(const input::typed_vxx<Tin, Tout>&, TuningInfo, const F&) {      \
    auto command_group = [&](sycl::handler&) {                                         \
      auto work_item = [](sycl::id<1>) {};                                             \
      report(typeid(work_item));                                                       \
    };                                                                                 \
    sycl::handler h;                                                                   \
    command_group(h);                                                                  \
    return {};                                                                         \
  }                                                                                    \
  }
CRUX_PROBE_LAUNCHER2(usm::linear)
CRUX_PROBE_LAUNCHER2(usm::strided)
CRUX_PROBE_LAUNCHER2(buffer::strided)
#undef CRUX_PROBE_LAUNCHER2

}  // namespace gpu::zanth
}  // namespace veld::crux::vm::detail

#define CRUX_PROBE_FUNCTOR(F)                                  \
  namespace veld::crux::vm::detail::gpu::zanth::functor {      \
  struct F {};                                                 \
  }
#define CRUX_PROBE_PLAIN(id, kind, Tin, Tout, F)
#define CRUX_PROBE_UNROLL(id, kind, Tin, Tout, F, U)
#define CRUX_PROBE_BUFFER(id, kind, Tin, Tout, F)
#define CRUX_PROBE_USM(id, kind, Tin, Tout, F)
#define CRUX_PROBE_PLAIN2(id, Tin, Tout, F)
#define CRUX_PROBE_UNROLL2(id, Tin, Tout, F, U)
#define CRUX_PROBE_BUFFER2(id, Tin, Tout, F)
#define CRUX_PROBE_USM2(id, Tin, Tout, F)
#include CRUX_PROBE_ROWS
#undef CRUX_PROBE_FUNCTOR
#undef CRUX_PROBE_PLAIN
#undef CRUX_PROBE_UNROLL
#undef CRUX_PROBE_BUFFER
#undef CRUX_PROBE_USM
#undef CRUX_PROBE_PLAIN2
#undef CRUX_PROBE_UNROLL2
#undef CRUX_PROBE_BUFFER2
#undef CRUX_PROBE_USM2

int main() {
  namespace d = veld::crux::vm::detail;
  namespace z = veld::crux::vm::detail::gpu::zanth;
#define CRUX_PROBE_FUNCTOR(F)
#define CRUX_PROBE_PLAIN(id, kind, Tin, Tout, F) \
  g_kernel_id = #id;                             \
  z::usm::linear::launch<d::kinds::kind, false, Tin, Tout, z::functor::F>({}, {}, {});
#define CRUX_PROBE_UNROLL(id, kind, Tin, Tout, F, U) \
  g_kernel_id = #id;                                 \
  report(typeid(d::unroll::usm::linear::kernel<d::kinds::kind, Tin, Tout, U, z::functor::F>));
#define CRUX_PROBE_BUFFER(id, kind, Tin, Tout, F) \
  g_kernel_id = #id;                              \
  z::buffer::strided::launch<d::kinds::kind, true, Tin, Tout, z::functor::F>({}, {}, {});
#define CRUX_PROBE_USM(id, kind, Tin, Tout, F) \
  g_kernel_id = #id;                           \
  z::usm::strided::launch<d::kinds::kind, true, Tin, Tout, z::functor::F>({}, {}, {});
#define CRUX_PROBE_PLAIN2(id, Tin, Tout, F) \
  g_kernel_id = #id;                        \
  z::usm::linear::launch2<d::kinds::v12, false, Tin, Tout, z::functor::F>({}, {}, {});
#define CRUX_PROBE_UNROLL2(id, Tin, Tout, F, U) \
  g_kernel_id = #id;                            \
  report(typeid(d::unroll::usm::linear::kernel2<Tin, Tout, U, z::functor::F>));
#define CRUX_PROBE_BUFFER2(id, Tin, Tout, F) \
  g_kernel_id = #id;                         \
  z::buffer::strided::launch2<d::kinds::v12, true, Tin, Tout, z::functor::F>({}, {}, {});
#define CRUX_PROBE_USM2(id, Tin, Tout, F) \
  g_kernel_id = #id;                      \
  z::usm::strided::launch2<d::kinds::v12, true, Tin, Tout, z::functor::F>({}, {}, {});
#include CRUX_PROBE_ROWS
  return 0;
}
