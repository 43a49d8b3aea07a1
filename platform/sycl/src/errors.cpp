// The SYCL error category and the runtime's one way of raising errors.
#include <sycl/sycl.hpp>

namespace sycl {

namespace {
class sycl_error_category final : public std::error_category {
 public:
  const char* name() const noexcept override { return "sycl"; }
  std::string message(int ev) const override {
    switch (static_cast<errc>(ev)) {
      case errc::success: return "success";
      case errc::runtime: return "runtime error";
      case errc::kernel: return "kernel error";
      case errc::accessor: return "accessor error";
      case errc::nd_range: return "invalid range";
      case errc::event: return "event error";
      case errc::kernel_argument: return "invalid kernel argument";
      case errc::build: return "build error";
      case errc::invalid: return "invalid object";
      case errc::memory_allocation: return "memory allocation error";
      case errc::platform: return "platform error";
      case errc::profiling: return "profiling error";
      case errc::feature_not_supported: return "feature not supported";
      case errc::kernel_not_supported: return "kernel not supported";
      case errc::backend_mismatch: return "backend mismatch";
    }
    return "unknown error";
  }
};
}  // namespace

const std::error_category& sycl_category() noexcept {
  static const sycl_error_category cat;
  return cat;
}

namespace detail {
void throw_error(errc e, const std::string& what) { throw sycl::exception(e, what); }
}  // namespace detail

}  // namespace sycl
