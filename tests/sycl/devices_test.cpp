// Devices: the environment syntax, emulated device properties, selection
// and partitioning.
#include <gtest/gtest.h>

#include <crux_host_sycl/config.hpp>
#include <sycl/sycl.hpp>

namespace {

using crux_host_sycl::device_config;
using crux_host_sycl::device_kind;

class Devices : public ::testing::Test {
 protected:
  void TearDown() override { crux_host_sycl::reset_emulated_devices(); }
};

TEST_F(Devices, ParsesTheEnvironmentSyntax) {
  struct row {
    const char* text;
    std::vector<device_config> expect;
  };
  auto cfg = [](device_kind k, std::uint32_t v, std::uint32_t d, bool fp64, bool id, std::uint32_t tiles) {
    device_config c;
    c.kind = k, c.vendor_id = v, c.device_id = d, c.fp64 = fp64, c.has_device_id = id, c.sub_devices = tiles;
    return c;
  };
  const row rows[] = {
      {"", {}},
      {"0x8086:0x0bd5:fp64", {cfg(device_kind::gpu, 0x8086, 0x0bd5, true, true, 0)}},
      {"32902:3029", {cfg(device_kind::gpu, 0x8086, 3029, true, true, 0)}},
      {" 0x1002:0x73bf:nofp64:noid , 0x8086:0x56C0:tiles=2",
       {cfg(device_kind::gpu, 0x1002, 0x73bf, false, false, 0), cfg(device_kind::gpu, 0x8086, 0x56c0, true, true, 2)}},
      {"0x10de:1:accelerator,0x8086:2:cpu:nofp64",
       {cfg(device_kind::accelerator, 0x10de, 1, true, true, 0), cfg(device_kind::cpu, 0x8086, 2, false, true, 0)}},
  };
  for (const auto& r : rows) {
    const auto got = crux_host_sycl::parse_emulated_devices(r.text);
    ASSERT_EQ(got.size(), r.expect.size()) << r.text;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].kind, r.expect[i].kind) << r.text;
      EXPECT_EQ(got[i].vendor_id, r.expect[i].vendor_id) << r.text;
      EXPECT_EQ(got[i].device_id, r.expect[i].device_id) << r.text;
      EXPECT_EQ(got[i].fp64, r.expect[i].fp64) << r.text;
      EXPECT_EQ(got[i].has_device_id, r.expect[i].has_device_id) << r.text;
      EXPECT_EQ(got[i].sub_devices, r.expect[i].sub_devices) << r.text;
    }
  }
  for (const char* bad : {"0x8086", "0x8086:", "zz:1", "1:2:fp32", "0x1:0x100000000", "1:2:tiles=1", "-1:2"})
    EXPECT_THROW(crux_host_sycl::parse_emulated_devices(bad), std::invalid_argument) << bad;
}

TEST_F(Devices, CpuDeviceAlwaysPresent) {
  crux_host_sycl::set_emulated_devices({});
  const auto platforms = sycl::platform::get_platforms();
  ASSERT_EQ(platforms.size(), 1u);
  const auto devs = sycl::device::get_devices();
  ASSERT_EQ(devs.size(), 1u);
  EXPECT_TRUE(devs[0].is_cpu());
  EXPECT_TRUE(devs[0].has(sycl::aspect::fp64));
  EXPECT_FALSE(devs[0].has(static_cast<sycl::aspect>(35)));
  EXPECT_EQ(sycl::queue().get_device(), devs[0]);
  EXPECT_THROW(sycl::device(sycl::gpu_selector_v), sycl::exception);
}

TEST_F(Devices, EmulatedDevicePropertiesFollowTheConfiguration) {
  crux_host_sycl::set_emulated_devices(
      crux_host_sycl::parse_emulated_devices("0x8086:0x0bd5,0x8086:0x56c0:nofp64:noid,0x10de:0x2330:accelerator"));
  const auto gpus = sycl::device::get_devices(sycl::info::device_type::gpu);
  ASSERT_EQ(gpus.size(), 2u);
  const auto& a = gpus[0];
  const auto& b = gpus[1];
  EXPECT_EQ(a.get_backend(), sycl::backend::ext_veld_basalt);
  EXPECT_EQ(a.get_platform().get_backend(), sycl::backend::ext_veld_basalt);
  EXPECT_EQ(a.get_info<sycl::info::device::vendor_id>(), 0x8086u);
  EXPECT_FALSE(a.get_info<sycl::info::device::double_fp_config>().empty());
  EXPECT_TRUE(a.has(sycl::aspect::fp64));
  EXPECT_TRUE(a.has(static_cast<sycl::aspect>(35)));
  EXPECT_EQ(a.get_info<sycl::ext::zanth::info::device::device_id>(), 0x0bd5u);

  EXPECT_TRUE(b.get_info<sycl::info::device::double_fp_config>().empty());
  EXPECT_FALSE(b.has(sycl::aspect::fp64));
  EXPECT_FALSE(b.has(sycl::aspect::ext_zanth_device_id));
  EXPECT_THROW(b.get_info<sycl::ext::zanth::info::device::device_id>(), sycl::exception);

  const auto acc = sycl::device::get_devices(sycl::info::device_type::accelerator);
  ASSERT_EQ(acc.size(), 1u);
  EXPECT_TRUE(acc[0].is_accelerator());
  EXPECT_EQ(acc[0].get_info<sycl::info::device::device_type>(), sycl::info::device_type::accelerator);
  EXPECT_EQ(acc[0].get_info<sycl::info::device::vendor_id>(), 0x10deu);

  // The default selection prefers a GPU; the CPU stays first in the list.
  EXPECT_EQ(sycl::queue().get_device(), a);
  EXPECT_TRUE(sycl::device::get_devices().front().is_cpu());

  // Kernels on an emulated GPU run like any other.
  sycl::queue q(b);
  auto* p = sycl::malloc_device<int>(4, q);
  q.parallel_for(sycl::range<1>(4), [=](sycl::id<1> i) { p[i] = static_cast<int>(i) * 2; }).wait();
  int h[4];
  q.memcpy(h, p, sizeof h).wait();
  EXPECT_EQ(h[3], 6);
  EXPECT_EQ(sycl::get_pointer_type(p, q.get_context()), sycl::usm::alloc::device);
  sycl::free(p, q);
}

TEST_F(Devices, PartitionByAffinityDomain) {
  device_config c;
  c.vendor_id = 0x8086;
  c.device_id = 0x0bd5;
  c.sub_devices = 2;
  device_config flat = c;
  flat.sub_devices = 0;
  crux_host_sycl::set_emulated_devices({c, flat});
  const auto gpus = sycl::device::get_devices(sycl::info::device_type::gpu);
  ASSERT_EQ(gpus.size(), 2u);
  using pp = sycl::info::partition_property;
  using dom = sycl::info::partition_affinity_domain;
  EXPECT_EQ(gpus[0].get_info<sycl::info::device::partition_properties>(), std::vector<pp>{pp::partition_by_affinity_domain});
  EXPECT_TRUE(gpus[1].get_info<sycl::info::device::partition_properties>().empty());

  const auto subs = gpus[0].create_sub_devices<pp::partition_by_affinity_domain>(dom::next_partitionable);
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_NE(subs[0], subs[1]);
  EXPECT_EQ(subs[0].get_info<sycl::info::device::parent_device>(), gpus[0]);
  EXPECT_EQ(subs[0].get_info<sycl::info::device::vendor_id>(), 0x8086u);
  EXPECT_TRUE(subs[0].get_info<sycl::info::device::partition_properties>().empty());
  const auto h0 = sycl::get_native<sycl::backend::ext_veld_basalt>(subs[0]);
  EXPECT_NE(h0, sycl::get_native<sycl::backend::ext_veld_basalt>(subs[1]));
  EXPECT_NE(h0, sycl::get_native<sycl::backend::ext_veld_basalt>(gpus[0]));
  // Partitioning again gives the same sub-devices.
  EXPECT_EQ(gpus[0].create_sub_devices<pp::partition_by_affinity_domain>(dom::next_partitionable), subs);

  EXPECT_THROW(gpus[1].create_sub_devices<pp::partition_by_affinity_domain>(dom::next_partitionable), sycl::exception);
  EXPECT_THROW(gpus[0].create_sub_devices<pp::partition_by_affinity_domain>(dom::L1_cache), sycl::exception);
}

TEST_F(Devices, ReconfigurationKeepsExistingObjectsUsable) {
  crux_host_sycl::set_emulated_devices(crux_host_sycl::parse_emulated_devices("0x8086:0x0bd5"));
  sycl::queue q(sycl::gpu_selector_v);
  crux_host_sycl::set_emulated_devices({});
  EXPECT_TRUE(q.get_device().is_gpu());
  auto* p = sycl::malloc_shared<int>(1, q);
  q.parallel_for(sycl::range<1>(1), [=](sycl::id<1>) { *p = 9; }).wait();
  EXPECT_EQ(*p, 9);
  sycl::free(p, q);
}

}  // namespace
