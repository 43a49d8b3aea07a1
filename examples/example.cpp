// A tour of libcrux_sycl_vm: lists the SYCL devices, then on each of them
// computes exp, ln, abs, sqrt, add and pow through the library, over USM
// memory, a buffer, spans and a strided slice, with error handlers that record
// statuses and fix up overflows and domain errors, and checks every result
// against the C library.
#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

#include <sycl/sycl.hpp>
#include <veld/crux/vm.hpp>

namespace vm = veld::crux::vm;

namespace {

const char* type_name(const sycl::device& d) {
  if (d.is_cpu()) return "cpu";
  if (d.is_gpu()) return "gpu";
  if (d.is_accelerator()) return "accelerator";
  return "other";
}

void list_devices() {
  std::printf("SYCL devices:\n");
  for (const auto& p : sycl::platform::get_platforms()) {
    std::printf("  platform \"%s\"\n", p.get_info<sycl::info::platform::name>().c_str());
    for (const auto& d : p.get_devices()) {
      std::printf("    %-11s vendor 0x%04x  fp64 %-3s  \"%s\"\n", type_name(d),
                  d.get_info<sycl::info::device::vendor_id>(), d.has(sycl::aspect::fp64) ? "yes" : "no",
                  d.get_info<sycl::info::device::name>().c_str());
    }
  }
}

// Relative distance, good enough to tell a right result from a wrong one.
bool close(double got, double want) {
  if (std::isinf(want)) return got == want;
  return std::fabs(got - want) <= 1e-6 * std::fabs(want) + 1e-300;
}

bool run_on(sycl::queue& q) {
  std::printf("\non \"%s\" (%s)\n", q.get_device().get_info<sycl::info::device::name>().c_str(),
              type_name(q.get_device()));
  bool ok = true;
  constexpr std::int64_t n = 6;

  // exp over shared USM, with an error handler: statuses per element, and
  // results that report an overflow replaced by the largest float.
  float* a = sycl::malloc_shared<float>(n, q);
  float* y = sycl::malloc_shared<float>(n, q);
  auto* st = sycl::malloc_shared<vm::enums::status>(n, q);
  const float xs[n] = {-1.0f, 0.0f, 0.5f, 2.0f, 88.0f, 200.0f};
  for (std::int64_t i = 0; i < n; ++i) {
    a[i] = xs[i];
    st[i] = vm::enums::status::success;  // only failing elements are written
  }
  vm::detail::error_handler<float> eh(st, n, vm::enums::status::overflow, 3.4028235e38f);
  vm::exp(q, n, a, y, {}, vm::enums::mode::ha, eh).wait();
  std::printf("  exp  (float, USM, ha):");
  for (std::int64_t i = 0; i < n; ++i) {
    std::printf(" %.7g", y[i]);
    const bool over = xs[i] > 175.0f;  // float exp reports overflow beyond its two-step range
    ok = ok && (over ? y[i] == 3.4028235e38f && st[i] == vm::enums::status::overflow
                     : close(y[i], std::exp(static_cast<double>(xs[i]))));
  }
  std::printf("   statuses:");
  for (std::int64_t i = 0; i < n; ++i) std::printf(" 0x%x", static_cast<unsigned>(st[i]));
  std::printf("\n");

  // ln over a buffer, in double; the results come back when the buffer goes.
  std::vector<double> d = {0.5, 1.0, 2.0, 10.0, 1e300, 3.0};
  std::vector<double> l(n);
  {
    sycl::buffer<double, 1> bd(d.data(), sycl::range<1>(n));
    sycl::buffer<double, 1> bl(l.data(), sycl::range<1>(n));
    vm::ln(q, n, bd, bl, vm::enums::mode::la);
  }
  std::printf("  ln   (double, buffer, la):");
  for (std::int64_t i = 0; i < n; ++i) {
    std::printf(" %.6g", l[i]);
    ok = ok && close(l[i], std::log(d[i]));
  }
  std::printf("\n");

  // abs of complex numbers (their moduli) taken from every second element.
  using cf = std::complex<float>;
  cf* z = sycl::malloc_shared<cf>(2 * n, q);
  float* m = sycl::malloc_shared<float>(n, q);
  for (std::int64_t i = 0; i < 2 * n; ++i) z[i] = cf(3.0f * static_cast<float>(i), 4.0f * static_cast<float>(i));
  vm::abs(q, z, veld::crux::slice{0, n, 2}, m, veld::crux::slice{0, n, 1}).wait();
  std::printf("  abs  (complex float, slice of stride 2):");
  for (std::int64_t i = 0; i < n; ++i) {
    std::printf(" %g", m[i]);
    ok = ok && m[i] == 10.0f * static_cast<float>(i);
  }
  std::printf("\n");

  // sqrt of complex numbers over spans of host memory: the negative real
  // axis has imaginary roots, so nothing is a domain error there.
  using cd = std::complex<double>;
  std::vector<cd> w = {{-4.0, 0.0}, {-1.0, -0.0}, {0.0, 2.0}, {3.0, 4.0}, {-3.0, -4.0}, {1e-300, 0.0}};
  std::vector<cd> rw(n);
  vm::sqrt(q, sycl::span<const cd>(w.data(), n), sycl::span<cd>(rw.data(), n)).wait();
  std::printf("  sqrt (complex double, spans):");
  for (std::int64_t i = 0; i < n; ++i) {
    std::printf(" (%g,%g)", rw[i].real(), rw[i].imag());
    const cd want = std::sqrt(w[i]);
    ok = ok && close(rw[i].real(), want.real()) && close(rw[i].imag(), want.imag());
  }
  std::printf("\n");

  // add of two vectors, ep accuracy (addition is exact at every level).
  double* p = sycl::malloc_shared<double>(n, q);
  double* r = sycl::malloc_shared<double>(n, q);
  double* s = sycl::malloc_shared<double>(n, q);
  for (std::int64_t i = 0; i < n; ++i) {
    p[i] = 0.25 * static_cast<double>(i);
    r[i] = 1.0 - static_cast<double>(i);
  }
  vm::add(q, n, p, r, s, {}, vm::enums::mode::ep).wait();
  std::printf("  add  (double, USM, ep):");
  for (std::int64_t i = 0; i < n; ++i) {
    std::printf(" %g", s[i]);
    ok = ok && s[i] == p[i] + r[i];
  }
  std::printf("\n");

  // pow, base first and exponent second, over spans, float ha: a negative
  // base has a real power only for an integer exponent, so (-8)^(1/3) is a
  // domain error, here fixed up to 0.
  const std::vector<float> base = {2.0f, 10.0f, -2.0f, -8.0f, 0.0f, 9.0f};
  const std::vector<float> expo = {10.0f, -2.0f, 3.0f, 1.0f / 3.0f, 0.5f, 0.5f};
  std::vector<float> pw(n);
  std::vector<vm::enums::status> pst(n, vm::enums::status::success);
  vm::pow(q, sycl::span<const float>(base.data(), n), sycl::span<const float>(expo.data(), n),
          sycl::span<float>(pw.data(), n), {}, vm::enums::mode::ha,
          vm::detail::error_handler<float>(pst.data(), n, vm::enums::status::out_of_domain, 0.0f))
      .wait();
  std::printf("  pow  (float, spans, ha):");
  for (std::int64_t i = 0; i < n; ++i) {
    std::printf(" %g", pw[i]);
    const bool domain = i == 3;
    ok = ok && (domain ? pw[i] == 0.0f && pst[i] == vm::enums::status::out_of_domain
                       : close(pw[i], std::pow(static_cast<double>(base[i]), static_cast<double>(expo[i]))));
  }
  // Kernels report to the queue's word only under mode::global_status_report;
  // the host path also for a call with an enabled error handler.
  std::printf("\n  queue status word: 0x%x%s\n", static_cast<unsigned>(vm::get_status(q)),
              q.get_device().is_cpu() ? "" : "  (kernels fill it only with mode::global_status_report)");

  for (void* ptr : {static_cast<void*>(a), static_cast<void*>(y), static_cast<void*>(st), static_cast<void*>(z),
                    static_cast<void*>(m), static_cast<void*>(p), static_cast<void*>(r), static_cast<void*>(s)})
    sycl::free(ptr, q);
  return ok;
}

}  // namespace

int main() {
  list_devices();
  bool ok = true;
  for (const auto& dev : sycl::device::get_devices()) {
    sycl::queue q(dev);
    try {
      ok = run_on(q) && ok;
    } catch (const std::exception& e) {
      std::printf("  failed: %s\n", e.what());
      ok = false;
    }
  }
  std::printf("\nresults %s\n", ok ? "correct" : "WRONG");
  return ok ? 0 : 1;
}
