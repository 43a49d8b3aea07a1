#include "public_api.hpp"

#include <complex>
#include <cstring>

#include "measured_paths.hpp"  // generated: CRUX_MEASURE_API_LIST

namespace crux_measure {

namespace {

// One adapter per listed function: `exists` tells whether the overload for
// (Tin, Tout) is declared (checked where Tin and Tout are known, so a missing
// pair is not an error), `call` forwards to it.
// A two-input function (y = f(a, b)) has the pair (T, T) only.
#define CRUX_MEASURE_API_ADAPTER(f, on_cpu, on_gpu)                                                    \
  template <class Tin, class Tout>                                                                     \
  struct api_##f {                                                                                     \
    static constexpr bool one_input = requires(sycl::queue& q, const Tin* a, Tout* y) {                \
      ::veld::crux::vm::f(q, std::int64_t{1}, a, y, std::vector<sycl::event>{}, Mode{});               \
    };                                                                                                 \
    static constexpr bool two_inputs = requires(sycl::queue& q, const Tin* a, Tout* y) {               \
      ::veld::crux::vm::f(q, std::int64_t{1}, a, a, y, std::vector<sycl::event>{}, Mode{});            \
    };                                                                                                 \
    static constexpr bool exists = one_input || two_inputs;                                            \
    static sycl::event call(sycl::queue& q, std::int64_t n, const void* a, const void* b, void* y,     \
                            Mode m) {                                                                  \
      if constexpr (two_inputs)                                                                        \
        return ::veld::crux::vm::f(q, n, static_cast<const Tin*>(a), static_cast<const Tin*>(b),       \
                                   static_cast<Tout*>(y), std::vector<sycl::event>{}, m);              \
      else                                                                                             \
        return ::veld::crux::vm::f(q, n, static_cast<const Tin*>(a), static_cast<Tout*>(y),           \
                                   std::vector<sycl::event>{}, m);                                      \
    }                                                                                                  \
  };
CRUX_MEASURE_API_LIST(CRUX_MEASURE_API_ADAPTER)
#undef CRUX_MEASURE_API_ADAPTER

template <class T> constexpr char letter = 0;
template <> constexpr char letter<sycl::half> = 'h';
template <> constexpr char letter<float> = 's';
template <> constexpr char letter<double> = 'd';
template <> constexpr char letter<std::complex<float>> = 'c';
template <> constexpr char letter<std::complex<double>> = 'z';

template <template <class, class> class A, class Tin, class Tout>
void add_pair(std::vector<ApiEntry>& v, const char* f, bool cpu, bool gpu) {
  if constexpr (A<Tin, Tout>::exists)
    v.push_back({f, cpu, gpu, letter<Tin>, letter<Tout>, &A<Tin, Tout>::call});
}

template <template <class, class> class A>
void add_function(std::vector<ApiEntry>& v, const char* f, bool cpu, bool gpu) {
  using cf = std::complex<float>;
  using cd = std::complex<double>;
  add_pair<A, sycl::half, sycl::half>(v, f, cpu, gpu);
  add_pair<A, float, float>(v, f, cpu, gpu);
  add_pair<A, double, double>(v, f, cpu, gpu);
  add_pair<A, cf, cf>(v, f, cpu, gpu);
  add_pair<A, cd, cd>(v, f, cpu, gpu);
  add_pair<A, cf, float>(v, f, cpu, gpu);
  add_pair<A, cd, double>(v, f, cpu, gpu);
}

}  // namespace

const std::vector<ApiEntry>& api_table() {
  static const std::vector<ApiEntry> table = [] {
    std::vector<ApiEntry> v;
#define CRUX_MEASURE_API_ROW(f, on_cpu, on_gpu) add_function<api_##f>(v, #f, on_cpu, on_gpu);
    CRUX_MEASURE_API_LIST(CRUX_MEASURE_API_ROW)
#undef CRUX_MEASURE_API_ROW
    return v;
  }();
  return table;
}

const ApiEntry* find_api(const char* function, char in, char out) {
  for (const auto& e : api_table())
    if (std::strcmp(e.function, function) == 0 && e.in == in && e.out == out) return &e;
  return nullptr;
}

Mode accuracy_mode(const char* acc) {
  if (std::strcmp(acc, "ha") == 0) return Mode::ha;
  if (std::strcmp(acc, "la") == 0) return Mode::la;
  return Mode::ep;
}

}  // namespace crux_measure
