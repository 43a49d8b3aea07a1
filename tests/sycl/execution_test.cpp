// Kernel execution: range limits, command-group rules, ordering by events
// and by buffer accessors, host accessors, parallel coverage, atomics and
// exceptions thrown by kernels.
#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <stdexcept>

#include <sycl/sycl.hpp>

namespace {

// Large enough to be split across the worker pool.
constexpr std::size_t kBig = 1 << 20;

sycl::errc code_of(const sycl::exception& e) { return static_cast<sycl::errc>(e.code().value()); }

TEST(Execution, RangeLimitIsCheckedAtSubmission) {
  sycl::queue q;
  struct row {
    std::size_t n;
    bool accepted;
  };
  for (const row r : {row{0, true}, row{2147483647, true}, row{2147483648ull, false},
                      row{(1ull << 32), false}}) {
    std::atomic<bool> ran{false};
    bool* flag = nullptr;  // the accepted cases run an empty kernel
    auto submit = [&] {
      if (r.accepted)
        q.parallel_for(sycl::range<1>(r.n), [=](sycl::id<1>) { (void)flag; }).wait_and_throw();
      else
        q.parallel_for(sycl::range<1>(r.n), [&](sycl::id<1>) { ran = true; }).wait_and_throw();
    };
    if (r.accepted) {
      EXPECT_NO_THROW(submit()) << r.n;
    } else {
      try {
        submit();
        ADD_FAILURE() << "no exception for " << r.n;
      } catch (const sycl::exception& e) {
        EXPECT_EQ(code_of(e), sycl::errc::nd_range) << r.n;
      }
      EXPECT_FALSE(ran) << r.n;
    }
  }
}

TEST(Execution, SecondActionInOneCommandGroupThrowsRuntime) {
  sycl::queue q;
  int* p = sycl::malloc_shared<int>(4, q);
  try {
    q.submit([&](sycl::handler& h) {
      h.parallel_for(sycl::range<1>(4), [=](sycl::id<1> i) { p[i] = 1; });
      h.memset(p, 0, sizeof(int));
    });
    ADD_FAILURE() << "no exception";
  } catch (const sycl::exception& e) {
    EXPECT_EQ(code_of(e), sycl::errc::runtime);
  }
  sycl::free(p, q);
}

TEST(Execution, EveryWorkItemRunsOnceForIdAndItemKernels) {
  sycl::queue q;
  for (std::size_t n : {std::size_t{1}, std::size_t{1000}, std::size_t{8193}, kBig + 3}) {
    auto* hits = sycl::malloc_shared<std::uint32_t>(n, q);
    std::fill(hits, hits + n, 0u);
    q.parallel_for(sycl::range<1>(n), [=](sycl::id<1> i) {
      sycl::atomic_ref<std::uint32_t, sycl::memory_order::relaxed, sycl::memory_scope::device> a(hits[i]);
      a.fetch_add(1u);
    }).wait();
    q.parallel_for(sycl::range<1>(n), [=](sycl::item<1> it) {
      if (it.get_range()[0] == n) hits[it.get_linear_id()] += 2;
    }).wait();
    EXPECT_EQ(std::count(hits, hits + n, 3u), static_cast<std::ptrdiff_t>(n)) << n;
    sycl::free(hits, q);
  }
}

TEST(Execution, AtomicFetchOrFromManyWorkItems) {
  sycl::queue q;
  auto* word = sycl::malloc_device<std::uint32_t>(2, q);
  q.memset(word, 0, 2 * sizeof(std::uint32_t)).wait();
  q.parallel_for(sycl::range<1>(kBig), [=](sycl::id<1> i) {
    using ref = sycl::atomic_ref<std::uint32_t, sycl::memory_order::relaxed, sycl::memory_scope::device,
                                 sycl::access::address_space::generic_space>;
    ref(word[0]).fetch_or(1u << (i % 32));
    if (i % 1000 == 7) ref(word[1]).fetch_or(0x100u);
  }).wait_and_throw();
  std::uint32_t host[2];
  q.memcpy(host, word, sizeof host).wait();
  EXPECT_EQ(host[0], 0xffffffffu);
  EXPECT_EQ(host[1], 0x100u);
  sycl::free(word, q);
}

// A host accessor that is held keeps device work on its buffer waiting: a
// controllable gate for dependency tests.
TEST(Execution, KernelsStartOnlyAfterTheirDependencies) {
  sycl::queue q;
  sycl::buffer<int, 1> gate(sycl::range<1>(1));
  int* data = sycl::malloc_shared<int>(kBig, q);
  std::fill(data, data + kBig, 1);
  sycl::event first, second, third;
  {
    auto held = gate.get_host_access();
    first = q.submit([&](sycl::handler& h) {
      sycl::accessor g(gate, h, sycl::read_write);
      h.parallel_for(sycl::range<1>(kBig), [=](sycl::id<1> i) {
        data[i] *= 3;
        if (i == 0) g[0] = 1;
      });
    });
    second = q.submit([&](sycl::handler& h) {
      h.depends_on(first);
      h.parallel_for(sycl::range<1>(kBig), [=](sycl::id<1> i) { data[i] += 1; });
    });
    third = q.parallel_for(sycl::range<1>(16), std::vector<sycl::event>{first, second},
                           [=](sycl::id<1> i) { data[i] *= 10; });
    EXPECT_EQ(first.get_info<sycl::info::event::command_execution_status>(),
              sycl::info::event_command_status::submitted);
    EXPECT_EQ(third.get_info<sycl::info::event::command_execution_status>(),
              sycl::info::event_command_status::submitted);
    EXPECT_EQ(data[0], 1);
  }
  third.wait_and_throw();
  EXPECT_EQ(data[0], 40);
  EXPECT_EQ(data[kBig - 1], 4);
  EXPECT_EQ(gate.get_host_access()[0], 1);
  sycl::free(data, q);
}

TEST(Execution, AccessorsOrderKernelsOnOneBuffer) {
  sycl::queue q;
  std::vector<int> host(kBig, 0);
  {
    sycl::buffer<int, 1> b(host.data(), sycl::range<1>(kBig));
    sycl::buffer<int, 1> sum{sycl::range<1>(kBig)};
    for (int round = 0; round < 20; ++round) {
      q.submit([&](sycl::handler& h) {
        auto a = b.get_access<sycl::access::mode::read_write, sycl::access::target::device>(h);
        h.parallel_for(sycl::range<1>(kBig), [=](sycl::id<1> i) { a[i] += 1; });
      });
      q.submit([&](sycl::handler& h) {
        sycl::accessor<int, 1, sycl::access_mode::read, sycl::target::device> in(b, h);
        sycl::accessor<int, 1, sycl::access_mode::write, sycl::target::device> out(sum, h);
        h.parallel_for(sycl::range<1>(kBig), [=](sycl::id<1> i) { out[i] = in[i] * 2; });
      });
    }
    // The host accessor waits for the last writer.
    auto s = sum.get_host_access();
    EXPECT_EQ(s[0], 40);
    EXPECT_EQ(s[kBig - 1], 40);
    EXPECT_EQ(b.size(), kBig);
  }
  // Written back when the buffer went.
  EXPECT_EQ(host[0], 20);
  EXPECT_EQ(host[kBig / 2], 20);
}

TEST(Execution, ReadAndWriteAccessorsOnOneBufferInOneGroup) {
  sycl::queue q;
  sycl::buffer<float, 1> b(sycl::range<1>(100));
  q.submit([&](sycl::handler& h) {
    sycl::accessor in(b, h, sycl::read_only);
    sycl::accessor out(b, h, sycl::read_write);
    h.parallel_for(sycl::range<1>(100), [=](sycl::id<1> i) { out[i] = in[i] + 1.0f; });
  });
  EXPECT_EQ(b.get_host_access(sycl::read_only)[99], 1.0f);
}

TEST(Execution, BufferFromConstDataIsNotWrittenBack) {
  const std::vector<int> src(10, 5);
  std::vector<int> dst(10, 0);
  {
    sycl::queue q;
    sycl::buffer<int, 1> in(src.data(), sycl::range<1>(10));
    sycl::buffer<int, 1> out(dst.data(), sycl::range<1>(10));
    q.submit([&](sycl::handler& h) {
      sycl::accessor a(in, h, sycl::read_write);
      sycl::accessor o(out, h, sycl::write_only);
      h.parallel_for(sycl::range<1>(10), [=](sycl::id<1> i) {
        a[i] = 0;
        o[i] = 7;
      });
    });
  }
  EXPECT_EQ(src[3], 5);
  EXPECT_EQ(dst[3], 7);
}

TEST(Execution, KernelExceptionsReachWaitAndThrowOnce) {
  for (std::size_t n : {std::size_t{10}, kBig}) {
    sycl::queue q;
    auto e = q.parallel_for(sycl::range<1>(n), [=](sycl::id<1> i) {
      if (i == n - 1) throw std::runtime_error("kernel failed");
    });
    e.wait();  // wait alone reports nothing
    EXPECT_THROW(
        {
          try {
            e.wait_and_throw();
          } catch (const std::runtime_error& x) {
            EXPECT_STREQ(x.what(), "kernel failed");
            throw;
          }
        },
        std::runtime_error)
        << n;
    EXPECT_NO_THROW(e.wait_and_throw()) << "reported twice, n = " << n;
    EXPECT_NO_THROW(q.wait_and_throw()) << n;
  }
}

TEST(Execution, KernelExceptionsGoToTheQueuesAsyncHandler) {
  std::vector<std::string> seen;
  sycl::queue q(sycl::default_selector_v, [&](sycl::exception_list l) {
    for (auto& p : l) {
      try {
        std::rethrow_exception(p);
      } catch (const std::exception& x) {
        seen.emplace_back(x.what());
      }
    }
  });
  q.parallel_for(sycl::range<1>(kBig), [=](sycl::id<1> i) {
    if (i == 12345) throw sycl::exception(sycl::errc::kernel, "bad item");
  });
  q.parallel_for(sycl::range<1>(3), [=](sycl::id<1> i) {
    if (i == 1) throw std::logic_error("small");
  });
  q.wait_and_throw();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NE(std::find(seen.begin(), seen.end(), "bad item"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "small"), seen.end());
  q.wait_and_throw();
  EXPECT_EQ(seen.size(), 2u);
}

TEST(Execution, EventsAndQueuesAreValues) {
  sycl::queue q;
  sycl::event a, b;
  EXPECT_NE(a, b);  // each default event is its own
  EXPECT_EQ(a.get_info<sycl::info::event::command_execution_status>(),
            sycl::info::event_command_status::complete);
  sycl::event::wait_and_throw({a, b});
  sycl::queue copy = q;
  EXPECT_EQ(copy, q);
  EXPECT_EQ(std::hash<sycl::queue>()(copy), std::hash<sycl::queue>()(q));
  EXPECT_NE(sycl::queue(q.get_device()), q);
  EXPECT_EQ(sycl::queue(q.get_device()).get_context(), q.get_context());
}

TEST(Execution, QueueWaitWaitsForEverySubmission) {
  sycl::queue q;
  auto* v = sycl::malloc_shared<int>(kBig, q);
  q.fill(v, 2, kBig).wait();
  for (int k = 0; k < 8; ++k)
    q.parallel_for(sycl::range<1>(kBig / 8), [=](sycl::id<1> i) { v[k * (kBig / 8) + i] += k; });
  q.wait();
  for (int k = 0; k < 8; ++k) EXPECT_EQ(v[k * (kBig / 8) + 5], 2 + k);
  sycl::free(v, q);
}

TEST(Execution, VecLoadStoreAndSpan) {
  sycl::queue q;
  auto* in = sycl::malloc_shared<float>(8, q);
  auto* out = sycl::malloc_shared<float>(8, q);
  std::iota(in, in + 8, 1.0f);
  q.parallel_for(sycl::range<1>(2), [=](sycl::id<1> i) {
    sycl::vec<float, 4> v;
    v.load(i, sycl::address_space_cast<sycl::access::address_space::global_space, sycl::access::decorated::no>(
                  static_cast<const float*>(in)));
    sycl::vec<float, 4> r;
    for (int k = 0; k < 4; ++k) r[k] = v[k] * 10.0f;
    r.store(i, sycl::address_space_cast<sycl::access::address_space::global_space, sycl::access::decorated::no>(out));
  }).wait();
  sycl::span<const float> s(out, 8);
  EXPECT_EQ(s.size(), 8u);
  EXPECT_EQ(s[0], 10.0f);
  EXPECT_EQ(s.back(), 80.0f);
  sycl::free(in, q);
  sycl::free(out, q);
}

}  // namespace
