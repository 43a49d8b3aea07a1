// Lists the SYCL devices, then runs kernels over USM and over a buffer on
// the default device and checks the results.
#include <cmath>
#include <cstdio>
#include <vector>

#include <sycl/sycl.hpp>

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

}  // namespace

int main() {
  list_devices();

  sycl::queue q;
  std::printf("\nrunning on \"%s\"\n", q.get_device().get_info<sycl::info::device::name>().c_str());
  bool ok = true;

  // USM: y = 2x + 1 in device memory, filled from and copied back to the host.
  constexpr std::size_t n = 8;
  std::vector<float> x(n), y(n);
  for (std::size_t i = 0; i < n; ++i) x[i] = static_cast<float>(i);
  float* dx = sycl::malloc_device<float>(n, q);
  float* dy = sycl::malloc_device<float>(n, q);
  auto copied = q.memcpy(dx, x.data(), n * sizeof(float));
  auto kernel = q.submit([&](sycl::handler& h) {
    h.depends_on(copied);
    h.parallel_for(sycl::range<1>(n), [=](sycl::id<1> i) { dy[i] = 2.0f * dx[i] + 1.0f; });
  });
  q.memcpy(y.data(), dy, n * sizeof(float), kernel).wait_and_throw();
  std::printf("\nUSM     2x+1 :");
  for (std::size_t i = 0; i < n; ++i) {
    std::printf(" %g", y[i]);
    ok = ok && y[i] == 2.0f * x[i] + 1.0f;
  }
  std::printf("\n");
  sycl::free(dx, q);
  sycl::free(dy, q);

  // Buffer: square roots in half precision, written back when the buffer goes.
  std::vector<sycl::half> s(n);
  {
    sycl::buffer<sycl::half, 1> b(s.data(), sycl::range<1>(n));
    q.submit([&](sycl::handler& h) {
      sycl::accessor a(b, h, sycl::write_only);
      h.parallel_for(sycl::range<1>(n), [=](sycl::item<1> it) {
        a[it.get_id()] = sycl::sqrt(sycl::half(static_cast<float>(it.get_linear_id())));
      });
    });
  }
  std::printf("buffer  sqrt(i) in half:");
  for (std::size_t i = 0; i < n; ++i) {
    std::printf(" %.4g", static_cast<float>(s[i]));
    ok = ok && s[i] == sycl::half(std::sqrt(static_cast<float>(i)));
  }
  std::printf("\n\nresults %s\n", ok ? "correct" : "WRONG");
  return ok ? 0 : 1;
}
