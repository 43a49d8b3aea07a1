// USM: the pointer-type registry and copies between every kind of memory.
#include <gtest/gtest.h>

#include <numeric>

#include <sycl/sycl.hpp>

namespace {

TEST(Usm, PointerTypeRegistry) {
  sycl::queue q;
  const sycl::context ctx = q.get_context();
  constexpr std::size_t n = 1000;
  auto* dev = sycl::malloc_device<double>(n, q);
  auto* host = sycl::malloc_host<double>(n, q);
  auto* shared = sycl::malloc_shared<double>(n, q);
  auto* aligned_dev = static_cast<char*>(sycl::aligned_alloc_device(4096, 5000, q));
  auto* aligned_host = static_cast<char*>(sycl::aligned_alloc_host(256, 10, q));
  double stack_value = 0;
  std::vector<double> vec(10);

  struct row {
    const char* what;
    const void* p;
    sycl::usm::alloc kind;
  };
  const row rows[] = {
      {"device", dev, sycl::usm::alloc::device},
      {"device interior", dev + n / 2, sycl::usm::alloc::device},
      {"device last element", dev + n - 1, sycl::usm::alloc::device},
      {"host", host, sycl::usm::alloc::host},
      {"host interior", host + 17, sycl::usm::alloc::host},
      {"shared", shared, sycl::usm::alloc::shared},
      {"aligned device", aligned_dev + 4999, sycl::usm::alloc::device},
      {"aligned host", aligned_host, sycl::usm::alloc::host},
      {"stack", &stack_value, sycl::usm::alloc::unknown},
      {"std::vector", vec.data(), sycl::usm::alloc::unknown},
      {"null", nullptr, sycl::usm::alloc::unknown},
  };
  for (const auto& r : rows) EXPECT_EQ(sycl::get_pointer_type(r.p, ctx), r.kind) << r.what;

  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned_dev) % 4096, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned_host) % 256, 0u);
  EXPECT_EQ(sycl::get_pointer_device(dev, ctx), q.get_device());
  // A context that did not allocate the memory does not know it.
  const sycl::context other(std::vector<sycl::device>{q.get_device()});
  EXPECT_EQ(sycl::get_pointer_type(dev, other), sycl::usm::alloc::unknown);
  // Alignments that are not powers of two give no memory.
  EXPECT_EQ(sycl::aligned_alloc_device(48, 100, q), nullptr);

  sycl::free(dev, q);
  EXPECT_EQ(sycl::get_pointer_type(dev + 1, ctx), sycl::usm::alloc::unknown);
  sycl::free(host, ctx);
  sycl::free(shared, q);
  sycl::free(aligned_dev, q);
  sycl::free(aligned_host, q);
  sycl::free(nullptr, q);
}

TEST(Usm, MemcpyBetweenEveryKind) {
  sycl::queue q;
  // Sizes below and above the size that is copied in pieces on the pool.
  for (std::size_t n : {std::size_t{3}, std::size_t{1} << 20}) {
    std::vector<int> plain_src(n), plain_dst(n);
    auto alloc = [&](int kind) -> int* {
      switch (kind) {
        case 0: return sycl::malloc_device<int>(n, q);
        case 1: return sycl::malloc_host<int>(n, q);
        case 2: return sycl::malloc_shared<int>(n, q);
        default: return nullptr;
      }
    };
    for (int from = 0; from < 4; ++from)
      for (int to = 0; to < 4; ++to) {
        int* src = from < 3 ? alloc(from) : plain_src.data();
        int* dst = to < 3 ? alloc(to) : plain_dst.data();
        std::vector<int> pattern(n);
        std::iota(pattern.begin(), pattern.end(), from * 100 + to);
        q.memcpy(src, pattern.data(), n * sizeof(int)).wait();
        q.memcpy(dst, src, n * sizeof(int)).wait_and_throw();
        std::vector<int> back(n);
        q.memcpy(back.data(), dst, n * sizeof(int)).wait();
        EXPECT_EQ(back, pattern) << "from " << from << " to " << to << " n " << n;
        if (from < 3) sycl::free(src, q);
        if (to < 3) sycl::free(dst, q);
      }
  }
}

TEST(Usm, MemcpyWaitsForItsDependencies) {
  sycl::queue q;
  constexpr std::size_t n = 1 << 20;
  auto* d = sycl::malloc_device<float>(n, q);
  std::vector<float> out(n, 0.0f);
  auto k = q.parallel_for(sycl::range<1>(n), [=](sycl::id<1> i) { d[i] = static_cast<float>(i) * 0.5f; });
  q.memcpy(out.data(), d, n * sizeof(float), k).wait();
  EXPECT_EQ(out[n - 1], static_cast<float>(n - 1) * 0.5f);
  sycl::free(d, q);
}

}  // namespace
