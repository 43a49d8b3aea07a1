// The scalar bodies with a main pass, for the two-pass check: one row per
// variant, X(name, element type).  Shared by the per-instruction-set block
// builds and the reference build.
#pragma once

#define CRUX_TWO_PASS_FLOAT_VARIANTS(X) \
  X(exp_s_ep_gen, float)                \
  X(exp_s_la_gen, float)                \
  X(exp_s_ha_gen, float)                \
  X(ln_s_ep_gen, float)                 \
  X(ln_s_la_gen, float)                 \
  X(ln_s_ha_gen, float)                 \
  X(ln_s_ep_nofp64, float)              \
  X(ln_s_la_nofp64, float)              \
  X(ln_s_ha_nofp64, float)              \
  X(cos_s_ep_gen, float)                \
  X(cos_s_la_gen, float)                \
  X(sin_s_ep_gen, float)                \
  X(sin_s_la_gen, float)                \
  X(erfc_s_ep_fp64only, float)          \
  X(erfc_s_la_fp64only, float)          \
  X(erfc_s_ha_fp64only, float)          \
  X(cdfnorm_s_ep_fp64only, float)       \
  X(cdfnorm_s_la_fp64only, float)       \
  X(cdfnorm_s_ha_fp64only, float)

#define CRUX_TWO_PASS_DOUBLE_VARIANTS(X) \
  X(exp_d_ep_gen, double)                \
  X(exp_d_la_gen, double)                \
  X(exp_d_la_nolut, double)              \
  X(exp_d_ha_gen, double)                \
  X(ln_d_ep_gen, double)                 \
  X(ln_d_la_gen, double)                 \
  X(ln_d_ha_gen, double)                 \
  X(ln_d_ep_nolut, double)               \
  X(ln_d_la_nolut, double)               \
  X(cos_d_ep_gen, double)                \
  X(cos_d_la_gen, double)                \
  X(cos_d_ha_gen, double)                \
  X(sin_d_ep_gen, double)                \
  X(sin_d_la_gen, double)                \
  X(sin_d_ha_gen, double)                \
  X(erfc_d_ep_gen, double)               \
  X(erfc_d_la_gen, double)               \
  X(erfc_d_ha_gen, double)               \
  X(cdfnorm_d_ep_gen, double)            \
  X(cdfnorm_d_la_gen, double)            \
  X(cdfnorm_d_ha_gen, double)

#define CRUX_TWO_PASS_VARIANTS(X) CRUX_TWO_PASS_FLOAT_VARIANTS(X) CRUX_TWO_PASS_DOUBLE_VARIANTS(X)

namespace crux_two_pass {

// len <= 512 elements; returns the OR of the statuses.
using float_block = int (*)(const float* in, float* out, long len);
using double_block = int (*)(const double* in, double* out, long len);
// One element; returns its status.
using float_one = int (*)(const float* in, float* out);
using double_one = int (*)(const double* in, double* out);

struct row {
  const char* name;
  bool is_double;
  float_block fb;
  double_block db;
};

}  // namespace crux_two_pass
