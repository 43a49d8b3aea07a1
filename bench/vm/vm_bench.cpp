// Throughput (elements per second) of every measured function, element type
// and accuracy level at n = 10^3, 4096, 10^5 and 10^7, through
//   api-cpu   the public API on a CPU queue (the host classic path),
//   api-gpu   the public API on an emulated GPU queue (the kernels),
//   classic   the core stand-in's vm<t><F>_64 called directly,
// and, in the same run, the baselines a user would otherwise pick:
//   libm      a plain loop over the C library's function,
//   sleef-u10 / sleef-u35  SLEEF at the widest vector width of this CPU,
//   memcpy    a copy of the same input bytes (the memory-bandwidth limit).
// After the run a table of ratios against each baseline is printed: against
// libm, SLEEF and memcpy, against the abs path of the same type, path and
// size (abs moves the same bytes, so this is the share of the memory-bound
// rate a function reaches), and, for api-gpu, against api-cpu (the emulated
// GPU against the CPU queue). With --crux_csv=FILE every result and its
// ratios are written as CSV; --crux_min_time=S sets the minimum time of each
// benchmark (0.2 s). With --benchmark_repetitions=R the ratios use the
// median of the R runs (the machine may be shared: use R >= 3).
// --crux_core_threads=N runs the core stand-in (classic and api-cpu paths)
// on N threads (CRUX_CORE_THREADS); with N = 1 the classic rows are one core
// against the single-threaded baselines.
//
// The API paths and the classic functions are switched on per function in
// tools/accuracy/measured_functions.cmake. The API paths and the classic
// functions may use every core; the baselines are single-threaded loops, as
// a user would write them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include <crux_core.h>

#include "measured_paths.hpp"
#include "public_api.hpp"
#include "sleef_loops.hpp"

namespace crux_bench {
namespace {

// y = f(a), or y = f(a, b) for two-input functions (b unused otherwise).
using Body = std::function<void(const void* a, const void* b, void* y, std::size_t n)>;
using cf = std::complex<float>;
using cd = std::complex<double>;

// The C library has no normal distribution function Phi: its expression
// through erfc stands in (measured_functions.cmake).
namespace crux_bench {
inline constexpr auto cdfnorm_by_erfc = [](auto x) -> decltype(std::erfc(x)) {
  using T = decltype(std::erfc(x));
  return T(0.5) * std::erfc(-x * T(0.70710678118654752440));
};
}  // namespace crux_bench

// ---- per-function rows ------------------------------------------------------------
// From the rows of tools/accuracy/measured_functions.cmake: the input range,
// the plain loop over the C/C++ library's function for every type pair the
// public API has, and the SLEEF loops.
struct Baseline {
  char in, out;  // element letters
  Body body;
};

struct BenchRow {
  const char* name;
  int inputs;      // 1: y = f(a); 2: y = f(a, b)
  double lo, hi;   // range of the inputs (each part), log-uniform when lo > 0
  std::vector<Baseline> libm;
  std::vector<Baseline> sleef_u10;
  std::vector<Baseline> sleef_ep;
  const char* sleef_ep_variant = "sleef-u10";
};

template <class T> constexpr char letter = 0;
template <> constexpr char letter<sycl::half> = 'h';
template <> constexpr char letter<float> = 's';
template <> constexpr char letter<double> = 'd';
template <> constexpr char letter<cf> = 'c';
template <> constexpr char letter<cd> = 'z';

// y[i] = libm(a[i]), or libm(a[i], b[i]) for a two-input function; half
// arguments go through float.
template <class Tin, class Tout, class Libm>
void add_libm(std::vector<Baseline>& v, const char* f, Libm libm, int inputs) {
  if (!crux_measure::find_api(f, letter<Tin>, letter<Tout>)) return;
  using Arg = std::conditional_t<std::is_same_v<Tin, sycl::half>, float, Tin>;
  if constexpr (requires(Arg x) { Tout(libm(x)); } || requires(Arg x) { Tout(libm(x, x)); }) {
    v.push_back({letter<Tin>, letter<Tout>, [libm, inputs](const void* a_, const void* b_, void* y_, std::size_t n) {
                   const Tin* a = static_cast<const Tin*>(a_);
                   const Tin* b = static_cast<const Tin*>(b_);
                   Tout* y = static_cast<Tout*>(y_);
                   if constexpr (requires(Arg x) { Tout(libm(x, x)); }) {
                     if (inputs == 2) {
                       for (std::size_t i = 0; i < n; ++i) y[i] = Tout(libm(Arg(a[i]), Arg(b[i])));
                       return;
                     }
                   }
                   if constexpr (requires(Arg x) { Tout(libm(x)); })
                     for (std::size_t i = 0; i < n; ++i) y[i] = Tout(libm(Arg(a[i])));
                 }});
  }
}

template <class Libm>
std::vector<Baseline> libm_baselines(const char* f, Libm libm, int inputs) {
  std::vector<Baseline> v;
  add_libm<sycl::half, sycl::half>(v, f, libm, inputs);
  add_libm<float, float>(v, f, libm, inputs);
  add_libm<double, double>(v, f, libm, inputs);
  add_libm<cf, cf>(v, f, libm, inputs);
  add_libm<cd, cd>(v, f, libm, inputs);
  add_libm<cf, float>(v, f, libm, inputs);
  add_libm<cd, double>(v, f, libm, inputs);
  return v;
}

const std::vector<BenchRow>& bench_rows() {
  static const std::vector<BenchRow> rows = [] {
    std::vector<BenchRow> v;
#define CRUX_BENCH_ROW(f, inputs, lo, hi, libm) \
  v.push_back({#f, inputs, lo, hi, libm_baselines(#f, [](auto... x) -> decltype(libm(x...)) { return libm(x...); }, inputs), {}, {}});
    CRUX_MEASURE_BENCH_LIST(CRUX_BENCH_ROW)
#undef CRUX_BENCH_ROW
    for (auto& r : v) {
      if (const SleefRow* s = sleef_loops().find(r.name)) {
        auto as_body = [](auto loop) -> Body {
          return [loop](const void* a, const void* b, void* y, std::size_t n) { loop(a, b, y, n); };
        };
        r.sleef_u10 = {{'s', 's', as_body(s->f_u10)}, {'d', 'd', as_body(s->d_u10)}};
        r.sleef_ep = {{'s', 's', as_body(s->f_ep)}, {'d', 'd', as_body(s->d_ep)}};
        r.sleef_ep_variant = s->ep_variant;
      }
    }
    return v;
  }();
  return rows;
}

// ---- classic functions of the core stand-in ------------------------------------------
using ClassicCall = std::function<void(const void* a, const void* b, void* y, std::size_t, long long)>;
struct Classic {
  const char* function;
  char in;
  ClassicCall call;
};

template <class CT, class CR>
ClassicCall classic(void (*fn)(long long, const CT*, CR*, long long)) {
  return [fn](const void* a, const void*, void* y, std::size_t n, long long code) {
    fn(static_cast<long long>(n), static_cast<const CT*>(a), static_cast<CR*>(y), code);
  };
}
template <class CT, class CR>
ClassicCall classic(void (*fn)(long long, const CT*, const CT*, CR*, long long)) {
  return [fn](const void* a, const void* b, void* y, std::size_t n, long long code) {
    fn(static_cast<long long>(n), static_cast<const CT*>(a), static_cast<const CT*>(b), static_cast<CR*>(y), code);
  };
}

const std::vector<Classic>& classic_table() {
  static const std::vector<Classic> t = [] {
    std::vector<Classic> v;
#define CRUX_BENCH_CLASSIC(f, Name)                      \
  v.push_back({#f, 's', classic(&vms##Name##_64)});     \
  v.push_back({#f, 'd', classic(&vmd##Name##_64)});     \
  v.push_back({#f, 'c', classic(&vmc##Name##_64)});     \
  v.push_back({#f, 'z', classic(&vmz##Name##_64)});
    CRUX_MEASURE_CLASSIC_LIST(CRUX_BENCH_CLASSIC)
#undef CRUX_BENCH_CLASSIC
#define CRUX_BENCH_CLASSIC(f, Name)                  \
  v.push_back({#f, 's', classic(&vms##Name##_64)}); \
  v.push_back({#f, 'd', classic(&vmd##Name##_64)});
    CRUX_MEASURE_CLASSIC_REAL_LIST(CRUX_BENCH_CLASSIC)
#undef CRUX_BENCH_CLASSIC
    return v;
  }();
  return t;
}

long long classic_code(const std::string& acc) {
  return acc == "ha" ? CRUX_CLASSIC_HA : acc == "la" ? CRUX_CLASSIC_LA : CRUX_CLASSIC_EP;
}

// ---- data ---------------------------------------------------------------------------
std::size_t size_of(char t) {
  switch (t) {
    case 'h': return 2;
    case 's': return 4;
    case 'd': return 8;
    case 'c': return 8;
    default: return 16;
  }
}

const char* type_name(char t) {
  switch (t) {
    case 'h': return "half";
    case 's': return "float";
    case 'd': return "double";
    case 'c': return "complex_float";
    default: return "complex_double";
  }
}

// Fills n elements of type t (each part) from [lo, hi], log-uniform for lo > 0.
void fill(char t, void* p, std::size_t n, double lo, double hi, std::uint64_t seed = 42) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(0, 1);
  auto draw = [&] { return lo > 0 ? lo * std::pow(hi / lo, u(rng)) : lo + (hi - lo) * u(rng); };
  for (std::size_t i = 0; i < n; ++i) {
    switch (t) {
      case 'h': static_cast<sycl::half*>(p)[i] = sycl::half(static_cast<float>(draw())); break;
      case 's': static_cast<float*>(p)[i] = static_cast<float>(draw()); break;
      case 'd': static_cast<double*>(p)[i] = draw(); break;
      case 'c': static_cast<cf*>(p)[i] = cf(static_cast<float>(draw()), static_cast<float>(draw())); break;
      default: static_cast<cd*>(p)[i] = cd(draw(), draw()); break;
    }
  }
}

// Input and output arrays in USM shared memory of a queue, or in host memory;
// the second input only for two-input functions.
struct Arrays {
  sycl::queue* q = nullptr;
  void* a = nullptr;
  void* b = nullptr;
  void* y = nullptr;
  Arrays(sycl::queue* queue, char in, char out, std::size_t n, double lo, double hi, int inputs = 1) : q(queue) {
    const std::size_t bytes_in = n * size_of(in), bytes_out = n * size_of(out);
    auto alloc = [&](std::size_t bytes) { return q ? sycl::malloc_shared(bytes, *q) : std::malloc(bytes); };
    a = alloc(bytes_in);
    y = alloc(bytes_out);
    fill(in, a, n, lo, hi);
    if (inputs == 2) {
      b = alloc(bytes_in);
      fill(in, b, n, lo, hi, 43);
    }
    std::memset(y, 0, bytes_out);
  }
  ~Arrays() {
    for (void* p : {a, b, y}) {
      if (!p) continue;
      if (q) sycl::free(p, *q);
      else std::free(p);
    }
  }
};

// ---- registration -------------------------------------------------------------------
struct Key {
  std::string function, type, acc, path;
  long n;
};
std::map<std::string, Key> g_keys;  // benchmark name -> its parts

std::unique_ptr<sycl::queue> g_cpu, g_gpu;
double g_min_time = 0.2;  // seconds per benchmark (--crux_min_time=)

void add(const std::string& f, char in, const std::string& acc, const std::string& path, long n,
         std::function<void(benchmark::State&)> fn) {
  const std::string name = f + "/" + type_name(in) + "/" + acc + "/" + path + "/" + std::to_string(n);
  g_keys[name] = {f, type_name(in), acc, path, n};
  benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& st) { fn(st); })
      ->Unit(benchmark::kMicrosecond)
      ->UseRealTime()
      ->MinTime(g_min_time);
}

void register_all() {
  const long sizes[] = {1000, 4096, 100000, 10000000};
  for (const auto& row : bench_rows()) {
    for (const auto& types : row.libm) {
      const char in = types.in, out = types.out;
      const crux_measure::ApiEntry* api = crux_measure::find_api(row.name, in, out);
      for (long n : sizes) {
        const std::string f = row.name;
        const double lo = row.lo, hi = row.hi;
        const int inputs = row.inputs;
        for (const char* acc : {"ep", "la", "ha"}) {
          if (api) {
            for (auto [path, on, q] : {std::tuple{"api-cpu", api->cpu, g_cpu.get()},
                                       std::tuple{"api-gpu", api->gpu, g_gpu.get()}}) {
              if (!on || !q) continue;
              const crux_measure::Mode mode =
                  crux_measure::accuracy_mode(acc) |
                  (std::string(path) == "api-gpu" ? crux_measure::Mode::fallback_none : crux_measure::Mode{});
              auto fn = api->fn;
              add(f, in, acc, path, n, [=](benchmark::State& st) {
                Arrays d(q, in, out, static_cast<std::size_t>(n), lo, hi, inputs);
                using veld::crux::vm::enums::status;
                veld::crux::vm::clear_status(*q);
                fn(*q, n, d.a, d.b, d.y, mode).wait();
                if ((veld::crux::vm::get_status(*q) & status::not_computed) != status::success) {
                  st.SkipWithError("not computed (no implementation on this device)");
                  return;
                }
                for (auto _ : st) fn(*q, n, d.a, d.b, d.y, mode).wait();
                st.SetItemsProcessed(st.iterations() * n);
              });
            }
          }
          for (const auto& c : classic_table()) {
            if (c.function != f || c.in != in) continue;
            auto call = c.call;
            const long long code = classic_code(acc);
            add(f, in, acc, "classic", n, [=](benchmark::State& st) {
              Arrays d(nullptr, in, out, static_cast<std::size_t>(n), lo, hi, inputs);
              for (auto _ : st) {
                call(d.a, d.b, d.y, static_cast<std::size_t>(n), code);
                benchmark::ClobberMemory();
              }
              st.SetItemsProcessed(st.iterations() * n);
            });
          }
        }
        auto baseline = [&](const char* path, const std::vector<Baseline>& list) {
          for (const auto& b : list) {
            if (b.in != in || !b.body) continue;
            Body body = b.body;
            add(f, in, "-", path, n, [=](benchmark::State& st) {
              Arrays d(nullptr, in, out, static_cast<std::size_t>(n), lo, hi, inputs);
              for (auto _ : st) {
                body(d.a, d.b, d.y, static_cast<std::size_t>(n));
                benchmark::ClobberMemory();
              }
              st.SetItemsProcessed(st.iterations() * n);
            });
          }
        };
        baseline("libm", row.libm);
        baseline("sleef-u10", row.sleef_u10);
        if (std::strcmp(row.sleef_ep_variant, "sleef-u10") != 0) baseline(row.sleef_ep_variant, row.sleef_ep);
        add(f, in, "-", "memcpy", n, [=](benchmark::State& st) {
          Arrays d(nullptr, in, in, static_cast<std::size_t>(n), lo, hi);
          for (auto _ : st) {
            std::memcpy(d.y, d.a, static_cast<std::size_t>(n) * size_of(in));
            benchmark::ClobberMemory();
          }
          st.SetItemsProcessed(st.iterations() * n);
        });
      }
    }
  }
}

// ---- ratios -------------------------------------------------------------------------
class Collector : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> rate;  // name -> elements per second (median of repetitions)
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.error_occurred) continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (r.run_type != Run::RT_Iteration && !median) continue;
      auto it = r.counters.find("items_per_second");
      if (it == r.counters.end()) continue;
      const std::string& name = r.run_name.function_name;
      // A median replaces the single runs it summarises.
      if (median) medians_.insert(name);
      else if (medians_.count(name)) continue;
      rate[name] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

 private:
  std::set<std::string> medians_;
};

void report_ratios(const Collector& c, const std::string& csv_path) {
  auto rate_of = [&](const std::string& name) -> double {
    auto it = c.rate.find(name);
    return it == c.rate.end() ? 0.0 : it->second;
  };
  auto lookup = [&](const Key& k, const char* path) -> double {
    return rate_of(k.function + "/" + k.type + "/-/" + path + "/" + std::to_string(k.n));
  };
  // The same type, accuracy, path and size of another function or path.
  auto sibling = [&](const Key& k, const std::string& f, const std::string& path) -> double {
    return rate_of(f + "/" + k.type + "/" + k.acc + "/" + path + "/" + std::to_string(k.n));
  };
  FILE* csv = csv_path.empty() ? nullptr : std::fopen(csv_path.c_str(), "w");
  if (csv)
    std::fprintf(csv,
                 "function,type,accuracy,path,n,elements_per_second,vs_libm,vs_sleef,sleef_variant,vs_memcpy,vs_abs,"
                 "vs_cpu_queue\n");
  std::printf("\nRatios (elements per second of the path / of the baseline; >1 is faster)\n");
  const char* threads = std::getenv("CRUX_CORE_THREADS");
  std::printf("core stand-in threads (CRUX_CORE_THREADS): %s\n", threads ? threads : "every processor");
  std::printf("%-6s %-15s %-3s %-8s %9s %14s %9s %9s %-10s %9s %9s %9s\n", "func", "type", "acc", "path", "n",
              "elem/s", "vs libm", "vs sleef", "(sleef)", "vs memcpy", "vs abs", "vs cpu-q");
  for (const auto& [name, k] : g_keys) {
    auto it = c.rate.find(name);
    if (it == c.rate.end()) continue;
    const double v = it->second;
    const bool is_path = k.acc != "-";
    double libm = 0, sleef = 0, mem = 0, abs_rate = 0, cpu_queue = 0;
    std::string sleef_variant;
    if (is_path) {
      libm = lookup(k, "libm");
      mem = lookup(k, "memcpy");
      if (k.function != "abs") abs_rate = sibling(k, "abs", k.path);
      if (k.path == "api-gpu") cpu_queue = sibling(k, k.function, "api-cpu");
      sleef_variant = k.acc == "ep" && lookup(k, "sleef-u35") > 0 ? "sleef-u35" : "sleef-u10";
      sleef = lookup(k, sleef_variant.c_str());
      if (sleef == 0) sleef_variant.clear();
    }
    auto ratio = [&](double base) { return base > 0 ? v / base : 0.0; };
    auto cell = [&](double base) {
      char b[32];
      if (base > 0)
        std::snprintf(b, sizeof b, "%.3f", v / base);
      else
        std::snprintf(b, sizeof b, "-");
      return std::string(b);
    };
    if (is_path)
      std::printf("%-6s %-15s %-3s %-8s %9ld %14.4g %9s %9s %-10s %9s %9s %9s\n", k.function.c_str(),
                  k.type.c_str(), k.acc.c_str(), k.path.c_str(), k.n, v, cell(libm).c_str(), cell(sleef).c_str(),
                  sleef_variant.c_str(), cell(mem).c_str(), cell(abs_rate).c_str(), cell(cpu_queue).c_str());
    if (csv)
      std::fprintf(csv, "%s,%s,%s,%s,%ld,%.6g,%.6g,%.6g,%s,%.6g,%.6g,%.6g\n", k.function.c_str(), k.type.c_str(),
                   k.acc.c_str(), k.path.c_str(), k.n, v, ratio(libm), ratio(sleef), sleef_variant.c_str(),
                   ratio(mem), ratio(abs_rate), ratio(cpu_queue));
  }
  if (csv) std::fclose(csv);
}

}  // namespace
}  // namespace crux_bench

int main(int argc, char** argv) {
  using namespace crux_bench;
  std::string csv;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strncmp(argv[i], "--crux_csv=", 11) == 0)
      csv = argv[i] + 11;
    else if (std::strncmp(argv[i], "--crux_min_time=", 16) == 0)
      g_min_time = std::atof(argv[i] + 16);
    else if (std::strncmp(argv[i], "--crux_core_threads=", 20) == 0)
      setenv("CRUX_CORE_THREADS", argv[i] + 20, 1);  // before the core's first call
    else
      args.push_back(argv[i]);
  }
  int n = static_cast<int>(args.size());
  // The emulated GPU of the api-gpu path, unless the caller configured one.
  setenv("CRUX_SYCL_EMULATED_GPUS", "0x8086:0x0bd5:fp64", 0);
  try {
    g_cpu = std::make_unique<sycl::queue>(sycl::cpu_selector_v);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "no CPU queue: %s\n", e.what());
  }
  try {
    g_gpu = std::make_unique<sycl::queue>(sycl::gpu_selector_v);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "no emulated GPU queue: %s\n", e.what());
  }
  std::printf("SLEEF baselines: %s\n", sleef_loops().isa);
  register_all();
  benchmark::Initialize(&n, args.data());
  if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
  Collector collector;
  benchmark::RunSpecifiedBenchmarks(&collector);
  report_ratios(collector, csv);
  benchmark::Shutdown();
  g_cpu.reset();
  g_gpu.reset();
  return 0;
}
