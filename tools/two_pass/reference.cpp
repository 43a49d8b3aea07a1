// The reference: every variant's body called for one element at a time and
// never inlined into a loop (baseline instruction set), as the exported
// functors run.
#include "functions/exp/scalar/exp_bodies.hpp"
#include "functions/ln/scalar/ln_bodies.hpp"
#include "functions/cos/scalar/cos_bodies.hpp"
#include "functions/sin/scalar/sin_bodies.hpp"
#include "functions/erfc/scalar/erfc_bodies.hpp"
#include "functions/cdfnorm/scalar/cdfnorm_bodies.hpp"
#include "variants.hpp"

namespace crux_two_pass {
namespace {
namespace scalar = ::veld::crux::vm::detail::gpu::zanth::scalar::impl;
#define CRUX_TWO_PASS_ONE(name, T) \
  __attribute__((noinline)) int name##_one(const T* in, T* out) { return scalar::name##_body(in, out); }
CRUX_TWO_PASS_VARIANTS(CRUX_TWO_PASS_ONE)
}  // namespace

float_one reference_float(const char* name) {
#define CRUX_TWO_PASS_FIND(n, T) \
  if (__builtin_strcmp(name, #n) == 0) return &n##_one;
  CRUX_TWO_PASS_FLOAT_VARIANTS(CRUX_TWO_PASS_FIND)
  return nullptr;
}
double_one reference_double(const char* name) {
  CRUX_TWO_PASS_DOUBLE_VARIANTS(CRUX_TWO_PASS_FIND)
  return nullptr;
}
}  // namespace crux_two_pass
