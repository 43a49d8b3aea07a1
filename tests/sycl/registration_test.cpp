// Device-image registration records the images' entry names until the
// descriptor is unregistered.
#include <gtest/gtest.h>

#include <crux_host_sycl/config.hpp>
#include <sycl/sycl.hpp>

namespace {

TEST(Registration, RecordsKernelNamesUntilUnregistered) {
  crux_offload_entry kernels[] = {
      {nullptr, "_ZTSN4test7kernel1E", 0, 0, 0},
      {nullptr, "_ZTSN4test7kernel2E", 0, 0, 0},
  };
  crux_offload_entry exported[] = {{nullptr, "_ZN4test7functorEPKfPf", 0, 0, 0}};
  const std::uint32_t optlevel = 3;
  crux_device_property misc[] = {{"optLevel", nullptr, crux_property_uint32, optlevel, 0}};
  crux_device_property_set sets[] = {{"SYCL/misc properties", misc, misc + 1}};
  const unsigned char blob[] = {0x28, 0xb5, 0x2f, 0xfd};
  crux_device_image images[] = {
      {3, 4, 4, "spir64", "", "", blob, blob + 4, kernels, kernels + 2, sets, sets + 1},
      {3, 4, 4, "spir64", "", "", blob, blob + 4, exported, exported + 1, nullptr, nullptr},
  };
  crux_device_images_descriptor desc{crux_device_images_descriptor_version, 0, 2, images, nullptr, nullptr};

  const std::size_t before = crux_host_sycl::registered_image_count();
  __sycl_register_lib(&desc);
  __sycl_register_lib(&desc);  // a second registration of the same descriptor changes nothing
  EXPECT_EQ(crux_host_sycl::registered_image_count(), before + 2);
  EXPECT_TRUE(crux_host_sycl::is_kernel_registered("_ZTSN4test7kernel2E"));
  EXPECT_TRUE(crux_host_sycl::is_kernel_registered("_ZN4test7functorEPKfPf"));
  const auto names = crux_host_sycl::registered_kernel_names();
  EXPECT_NE(std::find(names.begin(), names.end(), "_ZTSN4test7kernel1E"), names.end());

  __sycl_unregister_lib(&desc);
  EXPECT_EQ(crux_host_sycl::registered_image_count(), before);
  EXPECT_FALSE(crux_host_sycl::is_kernel_registered("_ZTSN4test7kernel1E"));
  __sycl_unregister_lib(&desc);  // unknown by now: ignored
}

}  // namespace
