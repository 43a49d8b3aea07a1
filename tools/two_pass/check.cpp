// crux_two_pass_check: the two-pass loops give the same bits and statuses as
// the scalar bodies element by element, on every input of a float and on
// ~1.7*10^7 double inputs (random patterns, specials, subnormals, the
// overflow and underflow ranges), at every instruction set.  Not part of CI
// (an exhaustive float sweep takes minutes); run it after changing a body, a
// main pass or a loop:
//
//   crux_two_pass_check [--threads=N] [--doubles=N] [--ref=OLD/libcrux_sycl_vm.so]
//                       [--only=TEXT] [--no-floats]
//
// --only keeps the variants whose name contains TEXT; --no-floats skips the
// float variants (the exhaustive part).
//
// Checked:
//   blocks   two_pass<body> over blocks of 512, built for baseline x86-64,
//            AVX2 and AVX-512 (those the processor runs): every output bit and
//            each block's status OR;
//   core     the classic vm{s,d}{Exp,Ln}_64 at la, ha and ep, once per
//            instruction set (the tool re-runs itself with CRUX_CORE_ISA);
//   kernels  the public API on an emulated GPU (the kernels' chunk loops).
// The reference is each body called for one element (baseline build), or,
// with --ref, the exported scalar functors of another build of the library
// (for example the one before a change), loaded with dlopen.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <crux_core.h>
#include <sycl/sycl.hpp>
#include <veld/crux/vm.hpp>

#include "variants.hpp"

namespace crux_two_pass {
extern const row blocks_baseline[];
extern const row blocks_avx2[];
extern const row blocks_avx512[];
float_one reference_float(const char* name);
double_one reference_double(const char* name);

namespace {

constexpr long kBlock = 512;
int g_threads = 8;
long g_doubles = 1L << 24;
void* g_ref_lib = nullptr;
std::atomic<long> g_failures{0};
std::string g_only;
bool g_floats = true;

bool wanted(const std::string& name, bool is_double) {
  return (is_double || g_floats) && name.find(g_only) != std::string::npos;
}

template <class T>
using one_fn = int (*)(const T*, T*);

// The reference functor of a variant: from --ref's library, or built here.
template <class T>
one_fn<T> reference(const char* name) {
  if (g_ref_lib) {
    std::string sym = "_ZN4veld4crux2vm6detail3gpu5zanth6scalar" + std::to_string(std::strlen(name)) + name +
                      (sizeof(T) == 4 ? "EPKfPf" : "EPKdPd");
    void* p = dlsym(g_ref_lib, sym.c_str());
    if (!p) {
      std::fprintf(stderr, "%s not found in the reference library\n", sym.c_str());
      std::exit(2);
    }
    return reinterpret_cast<one_fn<T>>(p);
  }
  if constexpr (sizeof(T) == 4) return reference_float(name);
  else return reference_double(name);
}

template <class U, class T>
U bits_of(T v) {
  U u;
  std::memcpy(&u, &v, sizeof u);
  return u;
}

void report(const char* what, const char* name, uint64_t in, uint64_t got, uint64_t want) {
  if (g_failures.fetch_add(1) < 20)
    std::printf("MISMATCH %s %s: input %016" PRIx64 " got %016" PRIx64 " want %016" PRIx64 "\n", what, name, in, got,
                want);
}

// Runs body(begin, end) over [0, count) split across the threads.
template <class F>
void parallel(uint64_t count, F body) {
  std::vector<std::thread> ts;
  const uint64_t per = (count + g_threads - 1) / g_threads;
  for (int t = 0; t < g_threads; ++t) {
    const uint64_t b = per * t, e = std::min<uint64_t>(count, b + per);
    if (b < e) ts.emplace_back([=] { body(b, e); });
  }
  for (auto& t : ts) t.join();
}

// Inputs of a check: every float, or the double sample.
struct floats_all {
  static constexpr uint64_t count = uint64_t(1) << 32;
  static float at(uint64_t i) { return bits_of<float>(static_cast<uint32_t>(i)); }
};
std::vector<double> g_double_inputs;

std::vector<double> make_doubles(long n) {
  std::vector<double> v;
  v.reserve(n);
  const double specials[] = {0.0, -0.0, __builtin_inf(), -__builtin_inf(), __builtin_nan(""), -__builtin_nan(""),
                             bits_of<double>(uint64_t(0x7ff0000000000001)), bits_of<double>(uint64_t(0x7ff4000000000000)),
                             bits_of<double>(uint64_t(1)), bits_of<double>(uint64_t(0x000fffffffffffff)),
                             bits_of<double>(uint64_t(0x0010000000000000)), bits_of<double>(uint64_t(0x7fefffffffffffff)),
                             1.0, -1.0, 708.39624, 708.3955078125, 709.782712893384, -708.39624, -745.1332191019412,
                             -754.14404296875, 754.14404296875, 1e-300, 0.5, 2.0};
  for (double s : specials) v.push_back(s);
  std::mt19937_64 rng(20261218);
  std::uniform_real_distribution<double> u(0, 1);
  while (static_cast<long>(v.size()) < n) {
    const uint64_t r = rng();
    switch (v.size() & 3) {
      case 0: v.push_back(bits_of<double>(r)); break;  // every pattern: NaNs, subnormals, huge
      case 1: v.push_back(-760.0 + 1520.0 * u(rng)); break;  // the exponential's whole range
      case 2: v.push_back(std::ldexp(1.0 + u(rng), static_cast<int>(r % 2100) - 1075)); break;  // all exponents
      default: {  // neighbours of the thresholds and of 1
        const double c[] = {708.39624, 708.3955078125, 709.78, -708.39624, -745.13, 754.14404296875, 1.0, 0x1p-1022};
        const double base = c[r % 8];
        v.push_back(bits_of<double>(bits_of<uint64_t>(base) + static_cast<int64_t>(r >> 40) % 4096 - 2048));
      }
    }
  }
  return v;
}

template <class T>
T input_at(uint64_t i) {
  if constexpr (sizeof(T) == 4) return floats_all::at(i);
  else return g_double_inputs[i];
}
template <class T>
uint64_t input_count() {
  if constexpr (sizeof(T) == 4) return floats_all::count;
  else return g_double_inputs.size();
}
template <class T>
using bits_t = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;

// two_pass blocks of one variant at one instruction set.
template <class T>
void check_blocks(const char* isa, const char* name, int (*block)(const T*, T*, long)) {
  if (!wanted(name, sizeof(T) == 8)) return;
  const one_fn<T> ref = reference<T>(name);
  const long before = g_failures.load();
  parallel(input_count<T>() / kBlock + 1, [&](uint64_t b, uint64_t e) {
    T in[kBlock], out[kBlock], want[kBlock];
    for (uint64_t blk = b; blk < e; ++blk) {
      const uint64_t base = blk * kBlock;
      const long len = static_cast<long>(std::min<uint64_t>(kBlock, input_count<T>() - std::min(base, input_count<T>())));
      if (len <= 0) continue;
      int status_want = 0;
      for (long i = 0; i < len; ++i) {
        in[i] = input_at<T>(base + i);
        status_want |= ref(&in[i], &want[i]);
      }
      const int status = block(in, out, len);
      for (long i = 0; i < len; ++i)
        if (bits_of<bits_t<T>>(out[i]) != bits_of<bits_t<T>>(want[i]))
          report(isa, name, bits_of<bits_t<T>>(in[i]), bits_of<bits_t<T>>(out[i]), bits_of<bits_t<T>>(want[i]));
      if (status != status_want) report(isa, name, base, status, status_want);
    }
  });
  std::printf("blocks  %-8s %-16s %s\n", isa, name, g_failures.load() == before ? "same bits and statuses" : "DIFFERENT");
  std::fflush(stdout);
}

// A path that maps n inputs to n outputs (core classic call or public API).
template <class T, class Path>
void check_path(const char* what, const char* name, Path path) {
  if (!wanted(name, sizeof(T) == 8)) return;
  const one_fn<T> ref = reference<T>(name);
  const long before = g_failures.load();
  constexpr uint64_t kPiece = uint64_t(1) << 22;
  const uint64_t count = input_count<T>();
  std::vector<T> in(kPiece), out(kPiece);
  for (uint64_t base = 0; base < count; base += kPiece) {
    const uint64_t len = std::min(kPiece, count - base);
    for (uint64_t i = 0; i < len; ++i) in[i] = input_at<T>(base + i);
    path(in.data(), out.data(), static_cast<long>(len));
    parallel(len, [&](uint64_t b, uint64_t e) {
      for (uint64_t i = b; i < e; ++i) {
        T w;
        (void)ref(&in[i], &w);
        if (bits_of<bits_t<T>>(out[i]) != bits_of<bits_t<T>>(w))
          report(what, name, bits_of<bits_t<T>>(in[i]), bits_of<bits_t<T>>(out[i]), bits_of<bits_t<T>>(w));
      }
    });
  }
  std::printf("%-16s %-16s %s\n", what, name, g_failures.load() == before ? "same bits" : "DIFFERENT");
  std::fflush(stdout);
}

bool cpu_runs(const char* isa) {
  __builtin_cpu_init();
  if (!std::strcmp(isa, "avx2")) return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  if (!std::strcmp(isa, "avx512"))
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512bw");
  return true;
}

const char* kAcc[] = {"la", "ha", "ep"};
long long classic_code(int a) { return a == 0 ? CRUX_CLASSIC_LA : a == 1 ? CRUX_CLASSIC_HA : CRUX_CLASSIC_EP; }

void check_core(const char* isa) {
  for (int a = 0; a < 3; ++a) {
    const std::string acc = kAcc[a];
    const std::string tag = std::string("core-") + isa;
    check_path<float>(tag.c_str(), ("exp_s_" + acc + "_gen").c_str(),
                      [&](const float* x, float* y, long n) { vmsExp_64(n, x, y, classic_code(a)); });
    check_path<float>(tag.c_str(), ("ln_s_" + acc + "_gen").c_str(),
                      [&](const float* x, float* y, long n) { vmsLn_64(n, x, y, classic_code(a)); });
    check_path<double>(tag.c_str(), ("exp_d_" + acc + "_gen").c_str(),
                       [&](const double* x, double* y, long n) { vmdExp_64(n, x, y, classic_code(a)); });
    check_path<double>(tag.c_str(), ("ln_d_" + acc + "_gen").c_str(),
                       [&](const double* x, double* y, long n) { vmdLn_64(n, x, y, classic_code(a)); });
  }
}

void check_kernels() {
  setenv("CRUX_SYCL_EMULATED_GPUS", "0x8086:0x0bd5:fp64", 0);
  sycl::queue q{sycl::gpu_selector_v};
  namespace vm = veld::crux::vm;
  using mode = vm::enums::mode;
  const mode accs[] = {mode::la, mode::ha, mode::ep};
  for (int a = 0; a < 3; ++a) {
    const mode m = accs[a] | mode::fallback_none;
    const std::string acc = kAcc[a];
    auto run = [&](auto f, auto* x, auto* y, long n) {
      using T = std::remove_pointer_t<decltype(y)>;
      T* dx = sycl::malloc_shared<T>(n, q);
      T* dy = sycl::malloc_shared<T>(n, q);
      std::memcpy(dx, x, n * sizeof(T));
      f(q, n, dx, dy, std::vector<sycl::event>{}, m).wait();
      std::memcpy(y, dy, n * sizeof(T));
      sycl::free(dx, q);
      sycl::free(dy, q);
    };
    auto vexp = [](auto&&... args) { return vm::exp(args...); };
    auto vln = [](auto&&... args) { return vm::ln(args...); };
    check_path<float>("kernels", ("exp_s_" + acc + "_gen").c_str(), [&](const float* x, float* y, long n) { run(vexp, x, y, n); });
    check_path<float>("kernels", ("ln_s_" + acc + "_gen").c_str(), [&](const float* x, float* y, long n) { run(vln, x, y, n); });
    check_path<double>("kernels", ("exp_d_" + acc + "_gen").c_str(), [&](const double* x, double* y, long n) { run(vexp, x, y, n); });
    check_path<double>("kernels", ("ln_d_" + acc + "_gen").c_str(), [&](const double* x, double* y, long n) { run(vln, x, y, n); });
  }
}

}  // namespace
}  // namespace crux_two_pass

int main(int argc, char** argv) {
  using namespace crux_two_pass;
  bool core_only = false;
  std::string ref;
  for (int i = 1; i < argc; ++i) {
    if (!std::strncmp(argv[i], "--threads=", 10)) g_threads = std::atoi(argv[i] + 10);
    else if (!std::strncmp(argv[i], "--doubles=", 10)) g_doubles = std::atol(argv[i] + 10);
    else if (!std::strncmp(argv[i], "--ref=", 6)) ref = argv[i] + 6;
    else if (!std::strcmp(argv[i], "--core-only")) core_only = true;
    else if (!std::strncmp(argv[i], "--only=", 7)) g_only = argv[i] + 7;
    else if (!std::strcmp(argv[i], "--no-floats")) g_floats = false;
    else {
      std::fprintf(stderr, "usage: %s [--threads=N] [--doubles=N] [--ref=LIB] [--only=TEXT] [--no-floats]\n", argv[0]);
      return 2;
    }
  }
  if (!ref.empty()) {
    g_ref_lib = dlopen(ref.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!g_ref_lib) {
      std::fprintf(stderr, "cannot load %s: %s\n", ref.c_str(), dlerror());
      return 2;
    }
  }
  g_double_inputs = make_doubles(g_doubles);
  if (core_only) {
    const char* isa = std::getenv("CRUX_CORE_ISA");
    check_core(isa ? isa : "best");
    return g_failures.load() ? 1 : 0;
  }
  std::printf("reference: %s; %zu double inputs; all 2^32 floats\n", ref.empty() ? "bodies, one element per call" : ref.c_str(),
              g_double_inputs.size());
  const struct {
    const char* isa;
    const row* table;
  } isas[] = {{"baseline", blocks_baseline}, {"avx2", blocks_avx2}, {"avx512", blocks_avx512}};
  for (const auto& s : isas) {
    if (!cpu_runs(s.isa)) {
      std::printf("blocks  %-8s skipped: not supported by this processor\n", s.isa);
      continue;
    }
    for (const row* r = s.table; r->name; ++r) {
      if (r->is_double) check_blocks<double>(s.isa, r->name, r->db);
      else check_blocks<float>(s.isa, r->name, r->fb);
    }
  }
  // The core picks its instruction set once per process: one child per set.
  for (const char* isa : {"baseline", "avx2", "avx512"}) {
    if (!cpu_runs(isa)) continue;
    std::string cmd = "CRUX_CORE_ISA=" + std::string(isa) + " /proc/" + std::to_string(getpid()) + "/exe --core-only --threads=" +
                      std::to_string(g_threads) + " --doubles=" + std::to_string(g_doubles) + (ref.empty() ? "" : " --ref=" + ref) +
                      (g_only.empty() ? "" : " --only=" + g_only) + (g_floats ? "" : " --no-floats");
    std::fflush(stdout);
    if (std::system(cmd.c_str()) != 0) g_failures.fetch_add(1);
  }
  check_kernels();
  std::printf("%s\n", g_failures.load() ? "FAILED" : "all same bits and statuses");
  return g_failures.load() ? 1 : 0;
}
