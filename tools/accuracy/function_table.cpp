// The measured functions. A function joins with one row once its scalar
// functors are built (CRUX_MEASURE_HAVE_<f> comes from the build: the
// functions that have a crux_scalar_<f> library).
#include "function_table.hpp"

#include <cstring>
#include <stdexcept>

#include "measured_paths.hpp"  // generated: CRUX_MEASURE_HAVE_<f>

#if CRUX_MEASURE_HAVE_abs
#include "functions/abs/scalar/abs_scalar.hpp"
#endif
#if CRUX_MEASURE_HAVE_exp
#include "functions/exp/scalar/exp_scalar.hpp"
#endif
#if CRUX_MEASURE_HAVE_ln
#include "functions/ln/scalar/ln_scalar.hpp"
#endif

namespace crux_measure {

Functor parse_functor_name(const char* name) {
  Functor f;
  f.name = name;
  const std::string s = name;
  for (std::size_t i = 0; i + 6 <= s.size(); ++i) {
    if (s[i] != '_' || s[i + 2] != '_' || std::strchr("hsdcz", s[i + 1]) == nullptr) continue;
    const std::string acc = s.substr(i + 3, 2);
    if ((acc == "ep" || acc == "la" || acc == "ha") && (i + 5 == s.size() || s[i + 5] == '_')) {
      f.acc = acc;
      return f;
    }
  }
  throw std::invalid_argument("functor name without _<type>_<accuracy>: " + s);
}

namespace {
// ep and la of the complex double exponential take e^x whole before the
// angle, so past ln(DBL_MAX) both components are infinite.
bool exp_of_real_part_overflows(double re, double) { return re > 709.782712893384; }
}  // namespace

const std::vector<FunctionRow>& function_table() {
  static const std::vector<FunctionRow> rows = {
  // clang-format off
#if CRUX_MEASURE_HAVE_abs
    {"abs", RefKind::kAbs, abs_domain,
     {CRUX_FUNCTOR(abs_h_ep_gen_fp32cast), CRUX_FUNCTOR(abs_h_la_gen_fp32cast), CRUX_FUNCTOR(abs_h_ha_gen_fp32cast),
      CRUX_FUNCTOR(abs_s_ep_gen), CRUX_FUNCTOR(abs_s_la_gen), CRUX_FUNCTOR(abs_s_ha_gen),
      CRUX_FUNCTOR(abs_d_ep_gen), CRUX_FUNCTOR(abs_d_la_gen), CRUX_FUNCTOR(abs_d_ha_gen),
      CRUX_FUNCTOR(abs_c_ep_gen), CRUX_FUNCTOR(abs_c_la_gen), CRUX_FUNCTOR(abs_c_ha_gen),
      CRUX_FUNCTOR(abs_z_ep_gen), CRUX_FUNCTOR(abs_z_la_gen), CRUX_FUNCTOR(abs_z_ha_gen)},
     {}},
#endif
#if CRUX_MEASURE_HAVE_exp
    {"exp", RefKind::kExp, exp_domain,
     {CRUX_FUNCTOR(exp_h_ep_gen), CRUX_FUNCTOR(exp_h_la_gen), CRUX_FUNCTOR(exp_h_ha_gen),
      CRUX_FUNCTOR(exp_s_ep_gen), CRUX_FUNCTOR(exp_s_la_gen), CRUX_FUNCTOR(exp_s_ha_gen),
      CRUX_FUNCTOR(exp_d_ep_gen), CRUX_FUNCTOR(exp_d_la_gen), CRUX_FUNCTOR(exp_d_la_nolut), CRUX_FUNCTOR(exp_d_ha_gen),
      CRUX_FUNCTOR(exp_c_ep_gen), CRUX_FUNCTOR(exp_c_la_gen), CRUX_FUNCTOR(exp_c_ha_gen),
      CRUX_FUNCTOR(exp_z_ep_gen), CRUX_FUNCTOR(exp_z_la_gen), CRUX_FUNCTOR(exp_z_ha_nolut)},
     {{"z_ep", 0, 0, exp_of_real_part_overflows}, {"z_la", 0, 0, exp_of_real_part_overflows}}},
#endif
#if CRUX_MEASURE_HAVE_ln
    // ln_z_ha_nolut: "about one ulp" (1.005 measured); the complex real part
    // ln|z| goes to 0 at |z| = 1 and carries an absolute error floor there.
    {"ln", RefKind::kLog, log_domain,
     {CRUX_FUNCTOR(ln_h_ep_gen), CRUX_FUNCTOR(ln_h_la_gen), CRUX_FUNCTOR(ln_h_ha_gen),
      CRUX_FUNCTOR(ln_s_ep_gen), CRUX_FUNCTOR(ln_s_la_gen), CRUX_FUNCTOR(ln_s_ha_gen),
      CRUX_FUNCTOR(ln_s_ep_nofp64), CRUX_FUNCTOR(ln_s_la_nofp64), CRUX_FUNCTOR(ln_s_ha_nofp64),
      CRUX_FUNCTOR(ln_d_ep_gen), CRUX_FUNCTOR(ln_d_la_gen), CRUX_FUNCTOR(ln_d_ha_gen),
      CRUX_FUNCTOR(ln_d_ep_nolut), CRUX_FUNCTOR(ln_d_la_nolut),
      CRUX_FUNCTOR(ln_c_ep_gen), CRUX_FUNCTOR(ln_c_la_gen), CRUX_FUNCTOR(ln_c_ha_gen),
      CRUX_FUNCTOR(ln_z_ep_gen), CRUX_FUNCTOR(ln_z_la_gen), CRUX_FUNCTOR(ln_z_ha_nolut)},
     {{"z_ha", 1.05}, {"c", 0, 0x1p-47}, {"z", 0, 0x1p-104}}},
#endif
  // clang-format on
  };
  return rows;
}

}  // namespace crux_measure
