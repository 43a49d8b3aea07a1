// The library's device images: the descriptor handed to the SYCL runtime at
// load, the registration of every image, and the SPIR-V inside the images.
#include <cxxabi.h>
#include <dlfcn.h>

#include <complex>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include <crux_host_sycl/config.hpp>

#include "core/device_images.hpp"
#include "every_functor.hpp"  // generated: every function's scalar header and descriptor
#include "gpu/functor.hpp"
#include "gpu/kernels.hpp"
#include "records/kinds.hpp"
#include "spirv_reader.hpp"

// Functor tags as the GPU layer declares them, for the launch layer's own
// unroll kernel type below.
CRUX_VM_GPU_FUNCTOR_TAG(exp_s_ep_gen)
CRUX_VM_GPU_FUNCTOR_TAG(ln_d_ha_gen)
CRUX_VM_GPU_FUNCTOR_TAG(abs_h_la_gen_fp32cast)
CRUX_VM_GPU_FUNCTOR_TAG(add_s_la_gen)
CRUX_VM_GPU_FUNCTOR_TAG(add_h_ep_gen_fp32cast)

namespace {

namespace images = veld::crux::vm::detail::device_images;
namespace scalar = veld::crux::vm::detail::gpu::zanth::scalar;
namespace spirv = crux_test::spirv;

const crux_device_images_descriptor& descriptor() { return images::descriptor(); }

std::vector<const crux_device_image*> all_images() {
  std::vector<const crux_device_image*> v;
  const auto& d = descriptor();
  for (std::uint32_t i = 0; i < d.image_count; ++i) v.push_back(&d.images[i]);
  return v;
}

const crux_device_property_set* find_set(const crux_device_image& img, std::string_view name) {
  for (auto* s = img.properties_begin; s != img.properties_end; ++s)
    if (name == s->name) return s;
  return nullptr;
}

std::size_t set_size(const crux_device_property_set* s) {
  return s && s->begin ? static_cast<std::size_t>(s->end - s->begin) : 0;
}

bool is_library_image(const crux_device_image& img) {
  return find_set(img, images::kExportedSymbols) != nullptr;
}

std::string entry_name(const crux_device_image& img) { return img.entries_begin->name; }

std::vector<const crux_device_image*> library_images() {
  std::vector<const crux_device_image*> v;
  for (auto* img : all_images())
    if (is_library_image(*img)) v.push_back(img);
  return v;
}

std::vector<const crux_device_image*> kernel_images() {
  std::vector<const crux_device_image*> v;
  for (auto* img : all_images())
    if (!is_library_image(*img)) v.push_back(img);
  return v;
}

// The functor a kernel image imports (its one imported symbol).
std::string imported_functor(const crux_device_image& img) {
  const auto* s = find_set(img, images::kImportedSymbols);
  return set_size(s) == 1 ? s->begin->name : "";
}

std::string demangle(const std::string& mangled) {
  int status = 0;
  char* d = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
  std::string r = status == 0 && d ? d : "";
  std::free(d);
  return r;
}

// The parameters of a functor: pointers to const (the inputs), then the
// outputs.
std::vector<std::string> functor_params(const std::string& mangled) {
  const std::string d = demangle(mangled);
  const std::string params = d.substr(d.find('(') + 1, d.rfind(')') - d.find('(') - 1);
  std::vector<std::string> v(1);
  int depth = 0;
  for (char c : params) {
    if (c == '<') ++depth;
    if (c == '>') --depth;
    if (c == ',' && depth == 0) {
      v.emplace_back();
      continue;
    }
    v.back() += c;
  }
  return v;
}
std::size_t functor_inputs(const std::string& mangled) {
  std::size_t k = 0;
  for (const auto& p : functor_params(mangled)) k += p.find("const*") != std::string::npos;
  return k;
}
std::size_t functor_outputs(const std::string& mangled) {
  return functor_params(mangled).size() - functor_inputs(mangled);
}

// The aspect values of an image's "aspects" byte array (64-bit bit count,
// then 32-bit values).
std::vector<std::uint32_t> aspects_of(const crux_device_image& img) {
  const auto* s = find_set(img, images::kDeviceRequirements);
  if (set_size(s) != 1 || std::string_view(s->begin->name) != "aspects") return {~0u};
  const auto& p = *s->begin;
  if (p.type != crux_property_byte_array || p.size < 8) return {~0u};
  std::uint64_t bits = 0;
  std::memcpy(&bits, p.value, 8);
  if (bits != (p.size - 8) * 8 || bits % 32 != 0) return {~0u};
  std::vector<std::uint32_t> v((p.size - 8) / 4);
  if (!v.empty()) std::memcpy(v.data(), static_cast<const unsigned char*>(p.value) + 8, p.size - 8);
  return v;
}

// ---- descriptor values -------------------------------------------------------------

TEST(DeviceImageDescriptor, HeaderAndHostEntriesCoverEveryImage) {
  const auto& d = descriptor();
  EXPECT_EQ(d.version, crux_device_images_descriptor_version);
  ASSERT_GT(d.image_count, 0u);
  ASSERT_EQ(static_cast<std::size_t>(d.host_entries_end - d.host_entries_begin), d.image_count);
  for (std::uint32_t i = 0; i < d.image_count; ++i)
    EXPECT_EQ(d.images[i].entries_begin, d.host_entries_begin + i) << "image " << i;
}

TEST(DeviceImageDescriptor, EveryImageCarriesTheSharedValues) {
  std::set<std::string> names;
  for (auto* img : all_images()) {
    SCOPED_TRACE(img->entries_begin ? img->entries_begin->name : "(no entry)");
    EXPECT_EQ(img->version, 3);
    EXPECT_EQ(img->kind, 4);
    EXPECT_EQ(img->format, 4);
    EXPECT_STREQ(img->target, "spir64");
    EXPECT_STREQ(img->compile_options,
                 "-ftarget-register-alloc-mode=mensa:-vorn-zanth-enable-auto-large-GRF-mode");
    EXPECT_STREQ(img->link_options, "");
    ASSERT_EQ(img->entries_end - img->entries_begin, 1);
    EXPECT_EQ(img->entries_begin->addr, nullptr);
    EXPECT_EQ(img->entries_begin->size, 0u);
    EXPECT_EQ(img->entries_begin->flags, 0);
    EXPECT_TRUE(names.insert(entry_name(*img)).second) << "two images share a name";
    EXPECT_GT(img->image_end - img->image_begin, 0);

    // Property sets, in order: requirements, parameter masks, symbols, misc.
    ASSERT_EQ(img->properties_end - img->properties_begin, 4);
    EXPECT_STREQ(img->properties_begin[0].name, "SYCL/device requirements");
    EXPECT_STREQ(img->properties_begin[1].name, "SYCL/kernel param opt");
    EXPECT_TRUE(std::string_view(img->properties_begin[2].name) == "SYCL/exported symbols" ||
                std::string_view(img->properties_begin[2].name) == "SYCL/imported symbols");
    EXPECT_STREQ(img->properties_begin[3].name, "SYCL/misc properties");

    const auto* misc = &img->properties_begin[3];
    ASSERT_EQ(set_size(misc), 1u);
    EXPECT_STREQ(misc->begin->name, "optLevel");
    EXPECT_EQ(misc->begin->type, crux_property_uint32);
    EXPECT_EQ(misc->begin->value_uint32, 3u);

    const auto aspects = aspects_of(*img);
    for (std::uint32_t a : aspects) EXPECT_TRUE(a == 5 || a == 6) << "aspect " << a;
    EXPECT_EQ(std::set<std::uint32_t>(aspects.begin(), aspects.end()).size(), aspects.size());
  }
}

TEST(DeviceImageDescriptor, LibraryImagesExportTheirEntryName) {
  const auto libs = library_images();
  ASSERT_FALSE(libs.empty());
  for (auto* img : libs) {
    const std::string name = entry_name(*img);
    SCOPED_TRACE(name);
    const auto* exported = find_set(*img, images::kExportedSymbols);
    ASSERT_EQ(set_size(exported), 1u);
    EXPECT_EQ(exported->begin->name, name);
    EXPECT_EQ(exported->begin->type, crux_property_uint32);
    EXPECT_EQ(exported->begin->value_uint32, 1u);
    EXPECT_EQ(find_set(*img, images::kImportedSymbols), nullptr);

    // The parameter-mask set is empty, except for the complex-float functors:
    // one property named by the functor, one argument, not removed.
    const auto* masks = find_set(*img, images::kKernelParamOpt);
    ASSERT_NE(masks, nullptr);
    if (name.find("PKSt7complexIfE") != std::string::npos) {
      ASSERT_EQ(set_size(masks), 1u);
      EXPECT_EQ(masks->begin->name, name);
      ASSERT_EQ(masks->begin->type, crux_property_byte_array);
      const unsigned char expected[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
      ASSERT_EQ(masks->begin->size, sizeof expected);
      EXPECT_EQ(std::memcmp(masks->begin->value, expected, sizeof expected), 0);
    } else {
      EXPECT_EQ(set_size(masks), 0u);
    }
  }
}

// ---- registration --------------------------------------------------------------------

TEST(DeviceImageRegistration, EveryImageIsRegisteredAtLoad) {
  EXPECT_GE(crux_host_sycl::registered_image_count(), descriptor().image_count);
  for (auto* img : all_images())
    EXPECT_TRUE(crux_host_sycl::is_kernel_registered(entry_name(*img))) << entry_name(*img);
}

// The exported host copy of every functor this library has, taken by address:
// its symbol name is the name its library image must export.
struct host_functor {
  const char* label;
  void* address;
};
// One per kernel variant of every descriptor.
#define CRUX_FUNCTOR(f, t, acc, feature, ...) \
  host_functor{#f "_" #t "_" #acc "_" #feature, reinterpret_cast<void*>(&scalar::f##_##t##_##acc##_##feature)},
const host_functor kHostFunctors[] = {CRUX_EVERY_KERNEL_VARIANT(CRUX_FUNCTOR)};
#undef CRUX_FUNCTOR

TEST(DeviceImageRegistration, EveryHostFunctorHasARegisteredLibraryImage) {
  std::set<std::string> exported;
  for (auto* img : library_images()) exported.insert(entry_name(*img));
  for (const auto& f : kHostFunctors) {
    Dl_info info{};
    ASSERT_NE(dladdr(f.address, &info), 0) << f.label;
    ASSERT_NE(info.dli_sname, nullptr) << f.label;
    EXPECT_NE(std::string(info.dli_fname).find(CRUX_VM_LINKED_LIBRARY), std::string::npos) << f.label;
    EXPECT_TRUE(exported.count(info.dli_sname)) << f.label << " " << info.dli_sname;
    EXPECT_TRUE(crux_host_sycl::is_kernel_registered(info.dli_sname)) << f.label;
  }
}

TEST(DeviceImageRegistration, EveryLibraryImageHasAHostCopyInTheLibrary) {
  for (auto* img : library_images()) {
    const std::string name = entry_name(*img);
    void* host = dlsym(RTLD_DEFAULT, name.c_str());
    ASSERT_NE(host, nullptr) << name;
    Dl_info info{};
    ASSERT_NE(dladdr(host, &info), 0) << name;
    EXPECT_NE(std::string(info.dli_fname).find(CRUX_VM_LINKED_LIBRARY), std::string::npos) << name;
  }
}

// ---- SPIR-V content ----------------------------------------------------------------------

enum : std::uint32_t {
  kCapAddresses = 4,
  kCapLinkage = 5,
  kCapKernel = 6,
  kCapGenericPointer = 38,
  kCapInt64 = 11,
  kCapExpectAssumeKHR = 5629,
  kAddressingPhysical64 = 2,
  kMemoryModelOpenCL = 2,
  kParamNoCapture = 5,
  kParamNoWrite = 6,
};

TEST(LibraryImageSpirv, DecompressesToAModuleExportingOnlyItsFunctor) {
  for (auto* img : library_images()) {
    const std::string name = entry_name(*img);
    SCOPED_TRACE(name);
    const auto words = spirv::decompress(img->image_begin, img->image_end);
    ASSERT_FALSE(words.empty()) << "not one zstd frame of whole words";
    ASSERT_EQ(words[0], spirv::kMagic);
    EXPECT_EQ(words[1], 0x00010400u) << "SPIR-V 1.4";
    const auto m = spirv::parse(words);
    ASSERT_TRUE(m.well_formed);

    for (std::uint32_t c : {kCapAddresses, kCapLinkage, kCapKernel, kCapGenericPointer})
      EXPECT_TRUE(m.capabilities.count(c)) << "capability " << c;
    EXPECT_EQ(m.ext_inst_imports, std::vector<std::string>{"OpenCL.std"});
    EXPECT_EQ(m.addressing_model, kAddressingPhysical64);
    EXPECT_EQ(m.memory_model, kMemoryModelOpenCL);
    EXPECT_TRUE(m.entry_points.empty());
    EXPECT_TRUE(m.imports.empty());
    ASSERT_EQ(m.exports.size(), 1u);
    ASSERT_EQ(m.exports.begin()->first, name);

    // int32 F(const T* generic, [const T* generic,] U* generic), defined
    // here; the inputs are neither captured nor written, the output not
    // captured.
    const std::size_t inputs = functor_inputs(name);
    ASSERT_GE(inputs, 1u);
    const auto fn = m.functions.find(m.exports.begin()->second);
    ASSERT_NE(fn, m.functions.end());
    EXPECT_TRUE(fn->second.has_body);
    EXPECT_TRUE(m.is_int(fn->second.result_type, 32));
    const std::size_t outputs = functor_outputs(name);
    ASSERT_TRUE(outputs == 1 || outputs == 2);
    ASSERT_EQ(fn->second.param_types.size(), inputs + outputs);
    ASSERT_EQ(fn->second.param_ids.size(), inputs + outputs);
    for (std::uint32_t t : fn->second.param_types) EXPECT_EQ(m.pointer_storage(t), spirv::kStorageGeneric);
    for (std::size_t k = 0; k < inputs; ++k) {
      const auto in_attrs = m.param_attrs.find(fn->second.param_ids[k]);
      ASSERT_NE(in_attrs, m.param_attrs.end());
      EXPECT_TRUE(in_attrs->second.count(kParamNoCapture));
      EXPECT_TRUE(in_attrs->second.count(kParamNoWrite));
    }
    for (std::size_t k = inputs; k < inputs + outputs; ++k) {
      const auto out_attrs = m.param_attrs.find(fn->second.param_ids[k]);
      ASSERT_NE(out_attrs, m.param_attrs.end());
      EXPECT_TRUE(out_attrs->second.count(kParamNoCapture));
    }
  }
}

// The recorded aspects are what the code needs: fp64 exactly when the module
// declares double arithmetic, fp16 exactly for the half functors.
TEST(LibraryImageSpirv, AspectsMatchTheModule) {
  for (auto* img : library_images()) {
    const std::string name = entry_name(*img);
    SCOPED_TRACE(name);
    const auto m = spirv::parse(spirv::decompress(img->image_begin, img->image_end));
    ASSERT_TRUE(m.well_formed);
    const auto aspects = aspects_of(*img);
    const std::set<std::uint32_t> got(aspects.begin(), aspects.end());
    const bool half = name.find("N4sycl4halfE") != std::string::npos ||
                      m.capabilities.count(spirv::kCapabilityFloat16) ||
                      m.capabilities.count(spirv::kCapabilityFloat16Buffer);
    EXPECT_EQ(got.count(images::kAspectFp16) == 1, half);
    EXPECT_EQ(got.count(images::kAspectFp64) == 1, m.capabilities.count(spirv::kCapabilityFloat64) == 1);
  }
}

// Spot checks of the table of images: the image of a functor of each element
// type records the aspects its type needs.
TEST(LibraryImageSpirv, AspectsOfSampleFunctors) {
  struct row {
    const char* mangled;
    bool fp16, fp64;
  };
  const row rows[] = {
      {"_ZN4veld4crux2vm6detail3gpu5zanth6scalar21abs_h_ep_gen_fp32castEPKN4sycl4halfEPS7_", true, false},
      {"_ZN4veld4crux2vm6detail3gpu5zanth6scalar12abs_s_ep_genEPKfPf", false, false},
      {"_ZN4veld4crux2vm6detail3gpu5zanth6scalar12abs_d_ha_genEPKdPd", false, true},
      {"_ZN4veld4crux2vm6detail3gpu5zanth6scalar12abs_z_ha_genEPKSt7complexIdEPd", false, true},
      {"_ZN4veld4crux2vm6detail3gpu5zanth6scalar12exp_s_la_genEPKfPf", false, false},
      {"_ZN4veld4crux2vm6detail3gpu5zanth6scalar11ln_d_ep_genEPKdPd", false, true},
      // The complex float square root computes its special path in double.
      {"_ZN4veld4crux2vm6detail3gpu5zanth6scalar13sqrt_c_la_genEPKSt7complexIfEPS7_", false, true},
      {"_ZN4veld4crux2vm6detail3gpu5zanth6scalar13sqrt_s_ha_genEPKfPf", false, false},
      {"_ZN4veld4crux2vm6detail3gpu5zanth6scalar22sqrt_h_ep_gen_fp32castEPKN4sycl4halfEPS7_", true, false},
  };
  for (const auto& r : rows) {
    const crux_device_image* found = nullptr;
    for (auto* img : library_images())
      if (entry_name(*img) == r.mangled) found = img;
    ASSERT_NE(found, nullptr) << r.mangled;
    const auto a = aspects_of(*found);
    const std::set<std::uint32_t> got(a.begin(), a.end());
    EXPECT_EQ(got.count(5) == 1, r.fp16) << r.mangled;
    EXPECT_EQ(got.count(6) == 1, r.fp64) << r.mangled;
  }
}

// ---- kernel images --------------------------------------------------------------------------

// The four kernel forms, told apart by the launcher in the kernel's demangled
// name, with the argument count and mask bytes of "kernel param opt" per
// argument kind (1: kind v11, 2: kind v21, 3: kind v31, 4: kind v12, one
// input and two outputs, whose launchers are launch2 and kernel2).
struct kernel_kind {
  const char* launcher;  // part of the demangled kernel name
  std::vector<unsigned char> mask[4];  // bit count (64-bit LE), then the bits
  std::uint32_t min_version;
};
const kernel_kind kKinds[] = {
    {"gpu::zanth::usm::linear::launch<",
     {{3, 0, 0, 0, 0, 0, 0, 0, 0x04}, {4, 0, 0, 0, 0, 0, 0, 0, 0x08}, {5, 0, 0, 0, 0, 0, 0, 0, 0x10}},
     0x00010000},
    {"unroll::usm::linear::kernel<",
     {{2, 0, 0, 0, 0, 0, 0, 0, 0x00}, {3, 0, 0, 0, 0, 0, 0, 0, 0x00}, {4, 0, 0, 0, 0, 0, 0, 0, 0x00}},
     0x00010400},
    {"gpu::zanth::buffer::strided::launch<",
     {{16, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0x2E},
      {20, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0x02},
      {24, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0x2E}},
     0x00010000},
    {"gpu::zanth::usm::strided::launch<",
     {{7, 0, 0, 0, 0, 0, 0, 0, 0x08}, {8, 0, 0, 0, 0, 0, 0, 0, 0x10}, {9, 0, 0, 0, 0, 0, 0, 0, 0x20}},
     0x00010000},
    // One input, two outputs.
    {"gpu::zanth::usm::linear::launch2<", {{}, {}, {}, {4, 0, 0, 0, 0, 0, 0, 0, 0x08}}, 0x00010000},
    {"unroll::usm::linear::kernel2<", {{}, {}, {}, {3, 0, 0, 0, 0, 0, 0, 0, 0x00}}, 0x00010400},
    {"gpu::zanth::buffer::strided::launch2<", {{}, {}, {}, {20, 0, 0, 0, 0, 0, 0, 0, 0xEE, 0xEE, 0x02}},
     0x00010000},
    {"gpu::zanth::usm::strided::launch2<", {{}, {}, {}, {8, 0, 0, 0, 0, 0, 0, 0, 0x10}}, 0x00010000},
};
const kernel_kind* kind_of(const std::string& kernel) {
  const std::string d = demangle(kernel);
  for (const auto& k : kKinds)
    if (d.find(k.launcher) != std::string::npos) return &k;
  return nullptr;
}
// The argument kind named in a kernel's type: its first template argument.
std::size_t kernel_inputs(const std::string& kernel) {
  const std::string d = demangle(kernel);
  if (d.find("<veld::crux::vm::detail::kinds::v11,") != std::string::npos) return 1;
  if (d.find("<veld::crux::vm::detail::kinds::v21,") != std::string::npos) return 2;
  if (d.find("<veld::crux::vm::detail::kinds::v31,") != std::string::npos) return 3;
  if (d.find("<veld::crux::vm::detail::kinds::v12,") != std::string::npos) return 4;
  if (d.find("unroll::usm::linear::kernel2<") != std::string::npos) return 4;
  return 0;
}

TEST(KernelImageDescriptor, EveryKernelImportsARegisteredFunctorAndRecordsItsArgumentMask) {
  std::set<std::string> functors;
  for (auto* img : library_images()) functors.insert(entry_name(*img));
  const auto kernels = kernel_images();
  ASSERT_FALSE(kernels.empty());
  for (auto* img : kernels) {
    const std::string name = entry_name(*img);
    SCOPED_TRACE(name);
    EXPECT_EQ(name.rfind("_ZTS", 0), 0u);
    const auto* imported = find_set(*img, images::kImportedSymbols);
    ASSERT_EQ(set_size(imported), 1u);
    EXPECT_EQ(imported->begin->type, crux_property_uint32);
    EXPECT_EQ(imported->begin->value_uint32, 1u);
    EXPECT_TRUE(functors.count(imported->begin->name)) << "no library image exports " << imported->begin->name;
    // The kernel's type names the functor tag of the same name.
    const std::string functor = demangle(imported->begin->name);
    const std::string ident = functor.substr(0, functor.find('(')).substr(functor.rfind("::", functor.find('(')) + 2);
    EXPECT_NE(demangle(name).find("functor::" + ident + ">"), std::string::npos) << ident;

    const kernel_kind* kind = kind_of(name);
    ASSERT_NE(kind, nullptr);
    // The kernel's kind has as many inputs as its functor.
    const std::size_t inputs = kernel_inputs(name);
    ASSERT_TRUE(inputs >= 1 && inputs <= 4);
    if (inputs == 4) {
      EXPECT_EQ(functor_inputs(imported->begin->name), 1u);
      EXPECT_EQ(functor_outputs(imported->begin->name), 2u);
    } else {
      EXPECT_EQ(inputs, functor_inputs(imported->begin->name));
    }
    const auto& mask = kind->mask[inputs - 1];
    const auto* masks = find_set(*img, images::kKernelParamOpt);
    ASSERT_EQ(set_size(masks), 1u);
    EXPECT_EQ(masks->begin->name, name);
    ASSERT_EQ(masks->begin->type, crux_property_byte_array);
    ASSERT_EQ(masks->begin->size, mask.size());
    EXPECT_EQ(std::memcmp(masks->begin->value, mask.data(), mask.size()), 0);
  }
}

// Half and float functors have five kernels, double four, complex three.
TEST(KernelImageDescriptor, EveryFunctorHasTheKernelsOfItsElementTypes) {
  std::map<std::string, std::multiset<std::string>> kinds;
  for (auto* img : kernel_images()) {
    const kernel_kind* kind = kind_of(entry_name(*img));
    ASSERT_NE(kind, nullptr) << entry_name(*img);
    kinds[imported_functor(*img)].insert(kind->launcher);
  }
  for (auto* img : library_images()) {
    const std::string f = entry_name(*img);
    SCOPED_TRACE(f);
    const int o = functor_outputs(f) == 2 ? 4 : 0;  // the two-output launchers
    std::multiset<std::string> expected = {kKinds[o].launcher, kKinds[o + 2].launcher, kKinds[o + 3].launcher};
    const bool complex = f.find("complex") != std::string::npos;
    const bool real_double = demangle(f).find("(double const*") != std::string::npos;
    if (!complex) expected.insert(kKinds[o + 1].launcher);  // U = 2
    if (!complex && !real_double) expected.insert(kKinds[o + 1].launcher);  // U = 4
    EXPECT_EQ(kinds[f], expected);
  }
}

// The kernel names are the type-name strings of the launchers' kernel types.
TEST(KernelImageDescriptor, KernelNamesDemangleToTheLaunchersKernelTypes) {
  const std::string z = "veld::crux::vm::detail::gpu::zanth::";
  const std::string d = "veld::crux::vm::detail::";
  const auto lambda = [&](const std::string& launcher, const std::string& kind, bool eh, const std::string& tin,
                          const std::string& tout, const std::string& f) {
    const std::string typed = tin == tout && tin.back() == '>' ? tin + ", " + tout + " " : tin + ", " + tout;
    return "typeinfo name for " + z + launcher + "::launch<" + d + "kinds::" + kind + ", " + (eh ? "true" : "false") +
           ", " + tin + ", " + tout + ", " + z + "functor::" + f + ">(" + d + "input::typed_vxx<" + typed + "> const&, " +
           d + "TuningInfo, " + z + "functor::" + f +
           " const&)::{lambda(sycl::handler&)#1}::operator()(sycl::handler&) const::{lambda(sycl::id<1>)#1}";
  };
  const auto unrolled = [&](const std::string& kind, const std::string& t, int u, const std::string& f) {
    return "typeinfo name for " + d + "unroll::usm::linear::kernel<" + d + "kinds::" + kind + ", " + t + ", " + t +
           ", " + std::to_string(u) + ", " + z + "functor::" + f + ">";
  };
  const std::set<std::string> expected = {
      lambda("usm::linear", "v11", false, "float", "float", "exp_s_ep_gen"),
      unrolled("v11", "double", 2, "ln_d_ep_gen"),
      unrolled("v11", "sycl::half", 4, "abs_h_ep_gen_fp32cast"),
      lambda("buffer::strided", "v11", true, "std::complex<float>", "float", "abs_c_la_gen"),
      lambda("usm::strided", "v11", true, "std::complex<double>", "std::complex<double>", "exp_z_ha_nolut"),
      lambda("usm::linear", "v21", false, "std::complex<float>", "std::complex<float>", "add_c_la_gen"),
      unrolled("v21", "float", 4, "add_s_ha_gen"),
      unrolled("v21", "double", 2, "add_d_ep_gen"),
      lambda("buffer::strided", "v21", true, "sycl::half", "sycl::half", "add_h_ep_gen_fp32cast"),
      lambda("usm::strided", "v21", true, "double", "double", "add_d_la_gen"),
  };
  std::set<std::string> found;
  for (auto* img : kernel_images()) {
    const std::string dm = demangle(entry_name(*img));
    EXPECT_FALSE(dm.empty()) << entry_name(*img);
    if (expected.count(dm)) found.insert(dm);
  }
  for (const auto& e : expected) EXPECT_TRUE(found.count(e)) << e;
}

// The unroll kernels are named classes of the launch layer: their type-name
// strings, as this compiler gives them, name registered kernel images.
TEST(KernelImageDescriptor, TheLaunchLayersUnrollKernelTypesHaveImages) {
  namespace unroll = veld::crux::vm::detail::unroll::usm::linear;
  namespace functor = veld::crux::vm::detail::gpu::zanth::functor;
  const std::string names[] = {
      std::string("_ZTS") + typeid(unroll::v11<float, float, 4, functor::exp_s_ep_gen>).name(),
      std::string("_ZTS") + typeid(unroll::v11<float, float, 2, functor::exp_s_ep_gen>).name(),
      std::string("_ZTS") + typeid(unroll::v11<double, double, 2, functor::ln_d_ha_gen>).name(),
      std::string("_ZTS") + typeid(unroll::v11<sycl::half, sycl::half, 4, functor::abs_h_la_gen_fp32cast>).name(),
      std::string("_ZTS") + typeid(unroll::v21<float, float, 2, functor::add_s_la_gen>).name(),
      std::string("_ZTS") + typeid(unroll::v21<sycl::half, sycl::half, 4, functor::add_h_ep_gen_fp32cast>).name(),
  };
  std::set<std::string> kernels;
  for (auto* img : kernel_images()) kernels.insert(entry_name(*img));
  for (const auto& n : names) {
    EXPECT_TRUE(kernels.count(n)) << n;
    EXPECT_TRUE(crux_host_sycl::is_kernel_registered(n)) << n;
  }
}

TEST(KernelImageSpirv, OneEntryPointImportingOnlyItsFunctorAndTheInvocationId) {
  for (auto* img : kernel_images()) {
    const std::string name = entry_name(*img);
    SCOPED_TRACE(name);
    const auto words = spirv::decompress(img->image_begin, img->image_end);
    ASSERT_FALSE(words.empty());
    const auto m = spirv::parse(words);
    ASSERT_TRUE(m.well_formed);
    EXPECT_GE(m.version, kind_of(name)->min_version);
    EXPECT_LE(m.version, 0x00010400u);
    for (std::uint32_t c : {kCapAddresses, kCapLinkage, kCapKernel, kCapGenericPointer, kCapInt64,
                            kCapExpectAssumeKHR})
      EXPECT_TRUE(m.capabilities.count(c)) << "capability " << c;
    EXPECT_EQ(m.ext_inst_imports, std::vector<std::string>{"OpenCL.std"});
    EXPECT_EQ(m.addressing_model, kAddressingPhysical64);
    EXPECT_EQ(m.memory_model, kMemoryModelOpenCL);

    ASSERT_EQ(m.entry_points.size(), 1u);
    EXPECT_EQ(m.entry_points.begin()->first, name);
    EXPECT_TRUE(m.contraction_off.count(m.entry_points.begin()->second));
    EXPECT_TRUE(m.exports.empty());
    const std::string functor = imported_functor(*img);
    ASSERT_EQ(m.imports.size(), 2u);
    EXPECT_TRUE(m.imports.count("__spirv_BuiltInGlobalInvocationId"));
    ASSERT_TRUE(m.imports.count(functor));

    // The functor is declared, not defined: int32 F(generic*, ..., generic*).
    const auto fn = m.functions.find(m.imports.at(functor));
    ASSERT_NE(fn, m.functions.end());
    EXPECT_FALSE(fn->second.has_body);
    EXPECT_TRUE(m.is_int(fn->second.result_type, 32));
    ASSERT_EQ(fn->second.param_types.size(), functor_inputs(functor) + functor_outputs(functor));
    for (std::uint32_t t : fn->second.param_types) EXPECT_EQ(m.pointer_storage(t), spirv::kStorageGeneric);

    const auto aspects = aspects_of(*img);
    const std::set<std::uint32_t> got(aspects.begin(), aspects.end());
    EXPECT_EQ(got.count(images::kAspectFp16) == 1, functor.find("N4sycl4halfE") != std::string::npos);
    EXPECT_EQ(got.count(images::kAspectFp64) == 1, m.capabilities.count(spirv::kCapabilityFloat64) == 1);
  }
}

}  // namespace
