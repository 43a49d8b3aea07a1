// crux_accuracy: the largest error of every built function, element type and
// accuracy level against a correctly rounded MPFR reference, on three paths:
//   scalar   the exported host copies of the scalar functors, called directly;
//   api-cpu  the public API on a SYCL CPU queue (the host classic path);
//   api-gpu  the public API on an emulated GPU queue (the kernels).
// Inputs: random bit patterns over the whole domain, dense samples of each
// function's hard regions, and every half (and, in the full run, every float).
//
// Usage: crux_accuracy [--smoke] [--check] [--csv FILE] [--functions f,g]
//                      [--types s,d] [--paths scalar,api-cpu,api-gpu]
//                      [--threads N] [--no-every-float] [--scale X]
//                      [--show-outside N]
// --smoke     a few thousand inputs per function and type (CI);
// --check     exit status 1 when a result leaves its bound or a path fails;
// --scale X   multiplies the sample counts of the full run;
// --show-outside N  lists up to N inputs outside the bound per measurement.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "function_table.hpp"
#include "public_api.hpp"
#include "reference.hpp"
#include "samplers.hpp"

namespace crux_measure {
namespace {

struct Options {
  bool smoke = false;
  bool check = false;
  bool every_float = true;
  double scale = 1;
  int show_outside = 0;  // inputs outside the bound listed per measurement
  std::string csv;
  std::set<std::string> functions, types, paths;
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
};

template <class F>
void parallel_for(std::size_t n, unsigned threads, F body) {  // body(begin, end, thread)
  threads = static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(1, n / 1024)));
  if (threads <= 1) {
    body(std::size_t{0}, n, 0u);
    return;
  }
  std::vector<std::thread> pool;
  const std::size_t step = (n + threads - 1) / threads;
  for (unsigned t = 0; t < threads; ++t) {
    const std::size_t b = std::min(n, t * step), e = std::min(n, b + step);
    pool.emplace_back([=] { body(b, e, t); });
  }
  for (auto& th : pool) th.join();
}

const Format& format_of(char letter) {
  switch (letter) {
    case 'h':
      return kHalf;
    case 's':
    case 'c':
      return kFloat;
    default:
      return kDouble;
  }
}

// ---- what is measured ------------------------------------------------------------
struct Bound {
  double ulps;
  double abs_floor;
  bool (*inf_ok)(double, double);
};

Bound bound_of(const FunctionRow& row, char in, char out, const std::string& acc) {
  Bound b{acc == "ha" ? 1.0 : acc == "la" ? 4.0 : ep_ulp_bound(format_of(out)), 0.0, nullptr};
  const std::string both = std::string(1, in) + "_" + acc;
  for (const auto& o : row.overrides) {
    if (o.selector != both && o.selector != std::string(1, in)) continue;
    if (o.ulps > 0) b.ulps = o.ulps;
    if (o.abs_floor > 0) b.abs_floor = o.abs_floor;
    if (o.inf_ok) b.inf_ok = o.inf_ok;
  }
  return b;
}

struct Result {
  std::string function, acc, path, variant;
  char in = 0, out = 0;
  Bound bound{};
  std::uint64_t samples = 0, outside = 0, accepted = 0;
  double max_ulp = 0;
  int worst_part = 0;
  std::string worst_input = "-";
  std::string note;  // a failure or why nothing was measured
  bool failed = false;
  std::vector<std::string> examples;  // inputs outside the bound (--show-outside)
};

Result make_result(const FunctionRow& row, const std::string& acc, const char* path, const std::string& variant,
                   char in, char out) {
  Result r;
  r.function = row.name;
  r.acc = acc;
  r.path = path;
  r.variant = variant;
  r.in = in;
  r.out = out;
  r.bound = bound_of(row, in, out, acc);
  return r;
}

// One way of computing y = f(a), or y = f(a, b) with the second input in2,
// or y = f(a, b, c) with the third in3, over a chunk.
struct Target {
  Result result;
  std::function<bool(const void* in, const void* in2, const void* in3, void* out, std::size_t n, std::string& why)>
      eval;
};

struct ThreadStat {
  double max_ulp = -1;
  std::size_t where = 0;
  int part = 0;
  std::uint64_t outside = 0, accepted = 0;
  std::vector<std::pair<std::size_t, double>> examples;  // (index, ulp) outside the bound
};

template <class T>
std::string describe(const T& v) {
  using E = Elem<T>;
  using P = typename E::Part;
  constexpr int digits = static_cast<int>(2 * sizeof(P));
  std::ostringstream s;
  char buf[64];
  if constexpr (E::is_complex) {
    std::snprintf(buf, sizeof buf, "(%.9g, %.9g)", E::part(v, 0), E::part(v, 1));
    s << "(" << hex_bits(bits_of<P>(v.real()), digits) << "," << hex_bits(bits_of<P>(v.imag()), digits) << ") "
      << buf;
  } else {
    std::snprintf(buf, sizeof buf, "%.17g", E::part(v, 0));
    s << hex_bits(bits_of<P>(v), digits) << " " << buf;
  }
  return s.str();
}

// ---- the input plan of one function and type --------------------------------------
struct Segment {
  const Region* region;  // nullptr: random bit patterns (or every value)
  std::uint64_t count;
  bool every_value;
};

// Two-input functions sample both inputs (random bit patterns, then the
// regions for both); every value of one input is not a plan for them.
template <class Tin>
std::vector<Segment> plan(const std::vector<Region>& regions, const Options& opt, int inputs) {
  using E = Elem<Tin>;
  std::vector<Segment> s;
  if constexpr (!E::is_complex && sizeof(Tin) <= 4) {
    if (inputs == 1 && (sizeof(Tin) == 2 || (!opt.smoke && opt.every_float))) {
      s.push_back({nullptr, std::uint64_t{1} << (8 * sizeof(Tin)), true});
      if (sizeof(Tin) == 2) return s;  // every half covers every region
    }
  }
  const double k = opt.smoke ? 1.0 : opt.scale;
  const std::uint64_t random = opt.smoke ? 2048 : static_cast<std::uint64_t>(k * (E::is_complex ? 1 << 20 : 1 << 22));
  const std::uint64_t per_region = opt.smoke ? 256 : static_cast<std::uint64_t>(k * (E::is_complex ? 1 << 17 : 1 << 19));
  if (s.empty()) s.push_back({nullptr, random, false});
  if (s.empty() || !s.front().every_value)
    for (const auto& r : regions) s.push_back({&r, per_region, false});
  return s;
}

template <class Tin>
void fill_chunk(const Segment& seg, std::size_t seg_index, std::uint64_t first, std::vector<Tin>& in) {
  using E = Elem<Tin>;
  if (seg.every_value) {
    using Bits = typename Real<typename E::Part>::Bits;
    if constexpr (!E::is_complex)
      for (std::size_t i = 0; i < in.size(); ++i) in[i] = from_bits<Tin>(static_cast<Bits>(first + i));
    return;
  }
  std::mt19937_64 rng(0x5eed0000ull ^ (seg_index << 40) ^ first);
  for (auto& v : in) {
    v = sample<Tin>(rng, seg.region);
    if constexpr (E::is_complex) {
      // Special complex values follow the tables of their own tests; the
      // sweep measures finite arguments.
      while (!std::isfinite(E::part(v, 0)) || !std::isfinite(E::part(v, 1))) v = sample<Tin>(rng, seg.region);
    }
  }
}

template <class Tin>
void reference_of(const Reference& k, const Tin& v, Ref* out, bool complex_result) {
  using E = Elem<Tin>;
  if constexpr (E::is_complex)
    reference_complex(k, E::part(v, 0), E::part(v, 1), out, complex_result);
  else
    reference_real(k, E::part(v, 0), out);
}

template <class Tin>
void reference_of2(const Reference& k, const Tin& a, const Tin& b, Ref* out) {
  using E = Elem<Tin>;
  if constexpr (E::is_complex)
    reference_complex2(k, E::part(a, 0), E::part(a, 1), E::part(b, 0), E::part(b, 1), out);
  else
    reference_real2(k, E::part(a, 0), E::part(b, 0), out);
}

template <class Tin>
void reference_of3(const Reference& k, const Tin& a, const Tin& b, const Tin& c, Ref* out) {
  using E = Elem<Tin>;
  if constexpr (E::is_complex)
    reference_complex3(k, E::part(a, 0), E::part(a, 1), E::part(b, 0), E::part(b, 1), E::part(c, 0), E::part(c, 1),
                       out);
  else
    reference_real3(k, E::part(a, 0), E::part(b, 0), E::part(c, 0), out);
}

std::string type_name(char in);
std::string fmt_ulp(double u);

// ---- measuring one function and input type -------------------------------------------
template <class Tin, class Tout>
void measure(const FunctionRow& row, std::vector<Target>& targets, const Options& opt, int inputs) {
  using Ein = Elem<Tin>;
  using Eout = Elem<Tout>;
  constexpr int P = Eout::parts;
  const Format& fout = format_of(Eout::letter);
  const auto regions = row.domain(format_of(Ein::letter), Ein::is_complex);
  const auto segments = plan<Tin>(regions, opt, inputs);
  const auto fast = (!Ein::is_complex && sizeof(Tin) == 4 && inputs == 1) ? row.ref.fast : nullptr;
  constexpr std::size_t kChunk = std::size_t{1} << 22;
  std::vector<Tin> in, in2, in3;
  std::vector<Tout> out;
  std::vector<Ref> ref;
  for (std::size_t si = 0; si < segments.size(); ++si) {
    const Segment& seg = segments[si];
    const bool use_fast = fast && seg.every_value;
    for (std::uint64_t first = 0; first < seg.count; first += kChunk) {
      const std::size_t m = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, seg.count - first));
      in.resize(m);
      out.resize(m);
      ref.resize(m * P);
      fill_chunk(seg, si, first, in);
      if (inputs >= 2) {
        in2.resize(m);
        fill_chunk(seg, si + segments.size(), first, in2);  // a sequence of its own
      }
      if (inputs == 3) {
        in3.resize(m);
        fill_chunk(seg, si + 2 * segments.size(), first, in3);
      }
      parallel_for(m, opt.threads, [&](std::size_t b, std::size_t e, unsigned) {
        for (std::size_t i = b; i < e; ++i) {
          if (use_fast)
            ref[i] = ref_from_double(fast(Ein::part(in[i], 0)));
          else if (inputs == 3)
            reference_of3(row.ref, in[i], in2[i], in3[i], &ref[i * P]);
          else if (inputs == 2)
            reference_of2(row.ref, in[i], in2[i], &ref[i * P]);
          else
            reference_of(row.ref, in[i], &ref[i * P], Eout::is_complex);
        }
      });
      for (auto& t : targets) {
        Result& r = t.result;
        if (r.failed || !r.note.empty()) continue;
        std::string why;
        try {
          if (!t.eval(in.data(), inputs >= 2 ? in2.data() : nullptr, inputs == 3 ? in3.data() : nullptr, out.data(),
                      m, why)) {
            r.note = why;
            continue;
          }
        } catch (const std::exception& ex) {
          r.note = std::string("exception: ") + ex.what();
          r.failed = true;
          continue;
        }
        std::vector<ThreadStat> stats(opt.threads);
        parallel_for(m, opt.threads, [&](std::size_t b, std::size_t e, unsigned th) {
          ThreadStat& st = stats[th];
          st.max_ulp = std::max(st.max_ulp, r.max_ulp);
          Ref exact[2];
          for (std::size_t i = b; i < e; ++i) {
            const Ref* rr = &ref[i * P];
            for (int j = 0; j < P; ++j) {
              const double got = Eout::part(out[i], j);
              double u = ulp_error(got, rr[j], fout);
              if (use_fast && u > std::max(std::min(r.bound.ulps, st.max_ulp) - 1e-6, 1e-6)) {
                // The double stand-in is within 2^-28 ulp of float; settle
                // every result that could matter with the exact value.
                reference_of(row.ref, in[i], exact, false);
                rr = exact;
                u = ulp_error(got, rr[j], fout);
              }
              if (u > r.bound.ulps && r.bound.inf_ok && std::isinf(got) &&
                  r.bound.inf_ok(Ein::part(in[i], 0), Ein::part(in[i], Ein::parts - 1))) {
                ++st.accepted;
                continue;
              }
              if (u > r.bound.ulps && !(j == 0 && r.bound.abs_floor > 0 && abs_error(got, rr[j]) <= r.bound.abs_floor)) {
                ++st.outside;
                if (st.examples.size() < static_cast<std::size_t>(opt.show_outside)) st.examples.push_back({i, u});
              }
              if (u > st.max_ulp || (std::isnan(u) && !std::isnan(st.max_ulp))) {
                st.max_ulp = u;
                st.where = i;
                st.part = j;
              }
            }
          }
        });
        for (const auto& st : stats) {
          r.outside += st.outside;
          r.accepted += st.accepted;
          for (auto [i, u] : st.examples)
            if (r.examples.size() < static_cast<std::size_t>(opt.show_outside))
              r.examples.push_back(describe(in[i]) + (inputs >= 2 ? ", " + describe(in2[i]) : std::string()) +
                                   (inputs == 3 ? ", " + describe(in3[i]) : std::string()) + " -> " + fmt_ulp(u) +
                                   " ulp");
          if (st.max_ulp > r.max_ulp) {
            r.max_ulp = st.max_ulp;
            r.worst_part = st.part;
            r.worst_input = describe(in[st.where]) + (inputs >= 2 ? ", " + describe(in2[st.where]) : std::string()) +
                            (inputs == 3 ? ", " + describe(in3[st.where]) : std::string());
          }
        }
        r.samples += m;
      }
    }
  }
}

// ---- the three paths --------------------------------------------------------------
struct Queues {
  std::unique_ptr<sycl::queue> cpu, gpu;
  std::string cpu_error, gpu_error;
};

Queues make_queues(const Options& opt) {
  Queues q;
  auto want = [&](const char* p) { return opt.paths.empty() || opt.paths.count(p) != 0; };
  if (want("api-cpu") && !api_table().empty()) {
    try {
      q.cpu = std::make_unique<sycl::queue>(sycl::cpu_selector_v);
    } catch (const std::exception& e) {
      q.cpu_error = e.what();
    }
  }
  if (want("api-gpu") && !api_table().empty()) {
    try {
      q.gpu = std::make_unique<sycl::queue>(sycl::gpu_selector_v);
    } catch (const std::exception& e) {
      q.gpu_error = e.what();
    }
  }
  return q;
}

// Runs the public API on USM shared copies of a chunk.
template <class Tin, class Tout>
std::function<bool(const void*, const void*, const void*, void*, std::size_t, std::string&)> api_eval(sycl::queue& q, ApiFn fn, Mode mode) {
  struct Usm {
    sycl::queue* q;
    Tin* a = nullptr;
    Tin* b = nullptr;
    Tout* y = nullptr;
    std::size_t cap = 0;
    ~Usm() {
      if (a) sycl::free(a, *q);
      if (b) sycl::free(b, *q);
      if (y) sycl::free(y, *q);
    }
  };
  auto usm = std::make_shared<Usm>();
  usm->q = &q;
  return [usm, fn, mode](const void* in, const void* in2, const void*, void* out, std::size_t n, std::string& why) {
    sycl::queue& q = *usm->q;
    if (n > usm->cap) {
      if (usm->a) sycl::free(usm->a, q);
      if (usm->b) sycl::free(usm->b, q);
      if (usm->y) sycl::free(usm->y, q);
      usm->a = sycl::malloc_shared<Tin>(n, q);
      usm->b = sycl::malloc_shared<Tin>(n, q);
      usm->y = sycl::malloc_shared<Tout>(n, q);
      usm->cap = n;
    }
    std::memcpy(static_cast<void*>(usm->a), in, n * sizeof(Tin));
    if (in2) std::memcpy(static_cast<void*>(usm->b), in2, n * sizeof(Tin));
    veld::crux::vm::clear_status(q);
    fn(q, static_cast<std::int64_t>(n), usm->a, usm->b, usm->y, mode).wait_and_throw();
    using veld::crux::vm::enums::status;
    if ((veld::crux::vm::get_status(q) & status::not_computed) != status::success) {
      why = "not computed (no implementation on this device)";
      return false;
    }
    std::memcpy(out, static_cast<const void*>(usm->y), n * sizeof(Tout));
    return true;
  };
}

template <class Tin, class Tout>
std::vector<Result> measure_type(const FunctionRow& row, const Options& opt, Queues& qs) {
  constexpr char in = Elem<Tin>::letter, out = Elem<Tout>::letter;
  auto want = [&](const char* p) { return opt.paths.empty() || opt.paths.count(p) != 0; };
  std::vector<Target> targets;
  std::set<std::string> levels;
  int inputs = 1;
  for (const auto& f : row.functors) {
    if (f.in != in || f.out != out) continue;
    levels.insert(f.acc);
    inputs = f.inputs;
    if (!want("scalar")) continue;
    Target t;
    t.result = make_result(row, f.acc, "scalar", f.name, in, out);
    auto run = f.run;
    const unsigned threads = opt.threads;
    t.eval = [run, threads](const void* a, const void* a2, const void* a3, void* y, std::size_t n, std::string&) {
      parallel_for(n, threads, [&](std::size_t b, std::size_t e, unsigned) {
        run(static_cast<const Tin*>(a) + b, a2 ? static_cast<const Tin*>(a2) + b : nullptr,
            a3 ? static_cast<const Tin*>(a3) + b : nullptr, static_cast<Tout*>(y) + b, e - b);
      });
      return true;
    };
    targets.push_back(std::move(t));
  }
  const ApiEntry* api = find_api(row.name, in, out);
  for (const char* acc : {"ep", "la", "ha"}) {
    if (!levels.count(acc) || !api) continue;
    struct {
      const char* path;
      bool on;
      sycl::queue* q;
      const std::string* err;
      Mode extra;
    } paths[] = {
        {"api-cpu", api->cpu, qs.cpu.get(), &qs.cpu_error, Mode{}},
        // Kernels only: a missing kernel must not fall back to the host.
        {"api-gpu", api->gpu, qs.gpu.get(), &qs.gpu_error, Mode::fallback_none},
    };
    for (const auto& p : paths) {
      if (!p.on || !want(p.path)) continue;
      Target t;
      t.result = make_result(row, acc, p.path, "public API", in, out);
      if (!p.q) {
        t.result.note = "no queue: " + *p.err;
        t.result.failed = true;
      } else {
        t.eval = api_eval<Tin, Tout>(*p.q, api->fn, accuracy_mode(acc) | p.extra);
      }
      targets.push_back(std::move(t));
    }
  }
  if (!targets.empty()) {
    const auto start = std::chrono::steady_clock::now();
    measure<Tin, Tout>(row, targets, opt, inputs);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%s %s: %zu measurements in %.1f s\n", row.name, type_name(in).c_str(), targets.size(),
                 took.count());
  }
  std::vector<Result> results;
  for (auto& t : targets) {
    if (t.result.accepted && t.result.note.empty())
      t.result.note = std::to_string(t.result.accepted) + " infinite parts past the method's overflow limit accepted";
    results.push_back(std::move(t.result));
  }
  return results;
}

std::vector<Result> measure_row(const FunctionRow& row, const Options& opt, Queues& qs) {
  using cf = std::complex<float>;
  using cd = std::complex<double>;
  std::vector<Result> all;
  auto want = [&](char t) { return opt.types.empty() || opt.types.count(std::string(1, t)) != 0; };
  std::set<std::pair<char, char>> pairs;
  for (const auto& f : row.functors) pairs.insert({f.in, f.out});
  for (char t : {'h', 's', 'd', 'c', 'z'}) {
    if (!want(t)) continue;
    for (auto [in, out] : pairs) {
      if (in != t) continue;
      std::vector<Result> r;
      if (in == 'h' && out == 'h') r = measure_type<sycl::half, sycl::half>(row, opt, qs);
      else if (in == 's' && out == 's') r = measure_type<float, float>(row, opt, qs);
      else if (in == 'd' && out == 'd') r = measure_type<double, double>(row, opt, qs);
      else if (in == 'c' && out == 'c') r = measure_type<cf, cf>(row, opt, qs);
      else if (in == 'z' && out == 'z') r = measure_type<cd, cd>(row, opt, qs);
      else if (in == 'c' && out == 's') r = measure_type<cf, float>(row, opt, qs);
      else if (in == 'z' && out == 'd') r = measure_type<cd, double>(row, opt, qs);
      all.insert(all.end(), r.begin(), r.end());
    }
  }
  return all;
}

// ---- output -----------------------------------------------------------------------
std::string fmt_ulp(double u) {
  if (std::isinf(u)) return "inf";
  if (std::isnan(u)) return "nan";
  char b[32];
  std::snprintf(b, sizeof b, u < 100 ? "%.4f" : "%.4g", u);
  return b;
}

std::string type_name(char in) {
  switch (in) {
    case 'h': return "half";
    case 's': return "float";
    case 'd': return "double";
    case 'c': return "complex<float>";
    default: return "complex<double>";
  }
}

std::string bits_column(const Result& r) {
  if (r.acc != "ep" || r.samples == 0) return "-";
  char b[16];
  std::snprintf(b, sizeof b, "%.1f", correct_bits(format_of(r.out), r.max_ulp));
  return b;
}

std::string bound_column(const Result& r) {
  std::string s = r.acc == "ep" ? std::to_string(ep_bits(format_of(r.out))) + " bits" : fmt_ulp(r.bound.ulps);
  if (r.bound.abs_floor > 0) {
    char b[32];
    std::snprintf(b, sizeof b, " (re abs %.3g)", r.bound.abs_floor);
    s += b;
  }
  return s;
}

void print_table(const std::vector<Result>& rs) {
  std::printf("%-6s %-16s %-3s %-8s %-22s %11s %10s %5s %-18s %9s  %s\n", "func", "type", "acc", "path", "variant",
              "samples", "max ulp", "bits", "bound", "outside", "worst input (part)");
  for (const auto& r : rs) {
    if (!r.note.empty() && r.samples == 0) {
      std::printf("%-6s %-16s %-3s %-8s %-22s %11s %10s %5s %-18s %9s  %s%s\n", r.function.c_str(),
                  type_name(r.in).c_str(), r.acc.c_str(), r.path.c_str(), r.variant.c_str(), "-", "-", "-",
                  bound_column(r).c_str(), "-", r.failed ? "FAILED: " : "", r.note.c_str());
      continue;
    }
    std::printf("%-6s %-16s %-3s %-8s %-22s %11" PRIu64 " %10s %5s %-18s %9" PRIu64 "  %s%s%s\n", r.function.c_str(),
                type_name(r.in).c_str(), r.acc.c_str(), r.path.c_str(), r.variant.c_str(), r.samples,
                fmt_ulp(r.max_ulp).c_str(), bits_column(r).c_str(), bound_column(r).c_str(), r.outside,
                r.worst_input.c_str(), (r.out == 'c' || r.out == 'z') ? (r.worst_part ? " (im)" : " (re)") : "",
                r.note.empty() ? "" : ("  " + r.note).c_str());
  }
}

std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"") == std::string::npos) return s;
  std::string o = "\"";
  for (char c : s) o += c == '"' ? std::string("\"\"") : std::string(1, c);
  return o + "\"";
}

void write_csv(const std::string& path, const std::vector<Result>& rs) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    std::perror(path.c_str());
    return;
  }
  std::fprintf(f, "function,type,accuracy,path,variant,samples,max_ulp,correct_bits,bound_ulp,abs_floor,outside,"
                  "worst_input,worst_part,note\n");
  for (const auto& r : rs) {
    std::fprintf(f, "%s,%s,%s,%s,%s,%" PRIu64 ",%s,%s,%.17g,%.17g,%" PRIu64 ",%s,%s,%s\n", r.function.c_str(),
                 type_name(r.in).c_str(), r.acc.c_str(), r.path.c_str(), csv_field(r.variant).c_str(), r.samples,
                 r.samples ? fmt_ulp(r.max_ulp).c_str() : "", bits_column(r).c_str(), r.bound.ulps, r.bound.abs_floor,
                 r.outside, csv_field(r.worst_input).c_str(),
                 (r.out == 'c' || r.out == 'z') ? (r.worst_part ? "im" : "re") : "", csv_field(r.note).c_str());
  }
  std::fclose(f);
}

std::set<std::string> split(const char* s) {
  std::set<std::string> out;
  std::stringstream ss(s);
  std::string item;
  while (std::getline(ss, item, ','))
    if (!item.empty()) out.insert(item);
  return out;
}

int run(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&]() -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--smoke") opt.smoke = true;
    else if (a == "--check") opt.check = true;
    else if (a == "--no-every-float") opt.every_float = false;
    else if (a == "--csv") opt.csv = value();
    else if (a == "--functions") opt.functions = split(value());
    else if (a == "--types") opt.types = split(value());
    else if (a == "--paths") opt.paths = split(value());
    else if (a == "--threads") opt.threads = static_cast<unsigned>(std::max(1, std::atoi(value())));
    else if (a == "--scale") opt.scale = std::atof(value());
    else if (a == "--show-outside") opt.show_outside = std::max(0, std::atoi(value()));
    else {
      std::fprintf(stderr,
                   "usage: %s [--smoke] [--check] [--csv FILE] [--functions f,g] [--types h,s,d,c,z]\n"
                   "          [--paths scalar,api-cpu,api-gpu] [--threads N] [--no-every-float] [--scale X]\n"
                   "          [--show-outside N]\n",
                   argv[0]);
      return 2;
    }
  }
  // The emulated GPU of the api-gpu path, unless the caller configured one.
  setenv("CRUX_SYCL_EMULATED_GPUS", "0x8086:0x0bd5:fp64", 0);
  Queues qs = make_queues(opt);

  std::vector<Result> all;
  for (const auto& row : function_table()) {
    if (!opt.functions.empty() && !opt.functions.count(row.name)) continue;
    auto r = measure_row(row, opt, qs);
    print_table(r);
    for (const auto& m : r)
      for (const auto& e : m.examples)
        std::printf("  outside: %s %s %s %s %s: %s\n", m.function.c_str(), type_name(m.in).c_str(), m.acc.c_str(),
                    m.path.c_str(), m.variant.c_str(), e.c_str());
    std::fflush(stdout);
    all.insert(all.end(), r.begin(), r.end());
  }
  if (!opt.csv.empty()) write_csv(opt.csv, all);

  int failures = 0;
  for (const auto& r : all) failures += (r.outside > 0 || r.failed) ? 1 : 0;
  std::printf("\n%zu measurements, %d outside their bounds or failed\n", all.size(), failures);
  return opt.check && failures ? 1 : 0;
}

}  // namespace
}  // namespace crux_measure

int main(int argc, char** argv) { return crux_measure::run(argc, argv); }
