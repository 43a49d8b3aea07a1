// The measured functions, one row each: name, reference, domain sampler,
// functors (from the descriptor's kernel list) and the bounds that differ
// from the level's.  A function joins with its row once its scalar functors
// are built; its public API paths are switched on in measured_functions.cmake.
#include "function_table.hpp"

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "measured_functors.hpp"  // generated: every built function's scalar header and descriptor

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

constexpr double kLn2 = 0.6931471805599453;

// ep and la of the complex double exponential take e^x whole before the
// angle, so past ln(DBL_MAX) both components are infinite.
bool exp_of_real_part_overflows(double re, double) { return re > 709.782712893384; }


// cos(x + iy) = cos x cosh y - i sin x sinh y and sin(x + iy) = sin x cosh y
// + i cos x sinh y; a zero factor keeps its sign through an infinite one.
void complex_sin_cos(bool sine, mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y) {
  Mp s, c, sh, ch;
  mpfr_sin_cos(s.v, c.v, x, MPFR_RNDN);
  mpfr_sinh_cosh(sh.v, ch.v, y, MPFR_RNDN);
  auto product = [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) {
    if (mpfr_zero_p(a) && mpfr_inf_p(b)) mpfr_set_zero(r, mpfr_signbit(a) == (mpfr_sgn(b) < 0) ? 1 : -1);
    else mpfr_mul(r, a, b, MPFR_RNDN);
  };
  if (sine) {
    product(re, s.v, ch.v);
    product(im, c.v, sh.v);
  } else {
    product(re, c.v, ch.v);
    product(im, s.v, sh.v);
    mpfr_neg(im, im, MPFR_RNDN);
  }
}

// The sampling regions of the sine and the cosine: the paths of the float
// and double methods (bounds 10000, 2^19, 2^20, 2^23, 2^24, 2^30) and the
// complex parts up to where cosh overflows.
std::vector<Region> sin_cos_regions(const Format& f, bool complex) {
  const double big = largest(f), tiny = smallest_normal(f);
  if (!complex) {
    return {
        {"tiny x", {-1e-3, 1e-3}},
        {"subnormal x", {-tiny, tiny}},
        {"moderate", {-10, 10}},
        {"up to 10000", {-1e4, 1e4}},
        {"up to 2^19", {-0x1p19, 0x1p19}},
        {"2^19 to 2^30", {0x1p19, std::fmin(0x1p30, big)}},
        {"huge", {-big, big}},
    };
  }
  const double over = (f.emax + 1) * kLn2;
  return {
      {"moderate", {-10, 10}, {-10, 10}},
      {"near 0", {-1e-3, 1e-3}, {-1e-3, 1e-3}},
      {"large real parts", {1e3, 1e8}, {-5, 5}},
      {"huge real parts", {1e8, big}, {-1, 1}},
      {"near overflow", {-5, 5}, {over - 2, over + 2}},
      {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
  };
}

}  // namespace

const std::vector<FunctionRow>& function_table() {
  static const std::vector<FunctionRow> rows = {
  // clang-format off
    {"abs",
     {"mpfr_abs",
      [](mpfr_ptr r, mpfr_srcptr x) { mpfr_abs(r, x, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y) {
        mpfr_hypot(re, x, y, MPFR_RNDN);
        mpfr_set_zero(im, 1);
      },
      [](double x) { return std::fabs(x); }},
     [](const Format& f, bool complex) -> std::vector<Region> {
       const double big = largest(f), tiny = smallest_normal(f);
       if (!complex) return {{"subnormal x", {-tiny, tiny}}};
       return {
           {"moderate", {-10, 10}, {-10, 10}},
           {"near overflow", {big / 4, big}, {big / 4, big}},
           {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
           {"unequal scales", {1, 2}, {-1e-10, 1e-10}},
       };
     },
     CRUX_MEASURE_FUNCTORS(ABS),
     {}},

    {"cos",
     {"mpfr_cos",
      [](mpfr_ptr r, mpfr_srcptr x) { mpfr_cos(r, x, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y) { complex_sin_cos(false, re, im, x, y); },
      [](double x) { return std::cos(x); }},
     sin_cos_regions,
     CRUX_MEASURE_FUNCTORS(COS),
     {}},

    {"sin",
     {"mpfr_sin",
      [](mpfr_ptr r, mpfr_srcptr x) { mpfr_sin(r, x, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y) { complex_sin_cos(true, re, im, x, y); },
      [](double x) { return std::sin(x); }},
     sin_cos_regions,
#ifdef CRUX_VM_SIN_KERNELS
     CRUX_MEASURE_FUNCTORS(SIN),
#else  // the sine's descriptor has no kernel list yet: its functors by name
     {CRUX_FUNCTOR(sin_h_ep_gen), CRUX_FUNCTOR(sin_h_la_gen), CRUX_FUNCTOR(sin_h_ha_gen), CRUX_FUNCTOR(sin_s_ep_gen),
      CRUX_FUNCTOR(sin_s_ep_nofp64), CRUX_FUNCTOR(sin_s_la_gen), CRUX_FUNCTOR(sin_s_la_nofp64),
      CRUX_FUNCTOR(sin_s_ha_fp64only), CRUX_FUNCTOR(sin_d_ep_gen), CRUX_FUNCTOR(sin_d_la_gen),
      CRUX_FUNCTOR(sin_d_ha_gen)},
#endif
     {}},

    // The sine-cosine's two outputs, each against its own reference.
    {"sincos.sin",
     {"mpfr_sin",
      [](mpfr_ptr r, mpfr_srcptr x) { mpfr_sin(r, x, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y) { complex_sin_cos(true, re, im, x, y); },
      [](double x) { return std::sin(x); }},
     sin_cos_regions,
     CRUX_MEASURE_FIRST_OUTPUTS(SINCOS),
     {}},

    {"sincos.cos",
     {"mpfr_cos",
      [](mpfr_ptr r, mpfr_srcptr x) { mpfr_cos(r, x, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y) { complex_sin_cos(false, re, im, x, y); },
      [](double x) { return std::cos(x); }},
     sin_cos_regions,
     CRUX_MEASURE_SECOND_OUTPUTS(SINCOS),
     {}},

    {"exp",
     {"mpfr_exp",
      [](mpfr_ptr r, mpfr_srcptr x) { mpfr_exp(r, x, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y) {
        // e^x cos y + i e^x sin y; sin(+-0) = +-0 keeps its sign even when
        // e^x overflows the (huge) MPFR range.
        Mp ex, c, s;
        mpfr_exp(ex.v, x, MPFR_RNDN);
        mpfr_sin_cos(s.v, c.v, y, MPFR_RNDN);
        mpfr_mul(re, ex.v, c.v, MPFR_RNDN);
        if (mpfr_zero_p(s.v))
          mpfr_set(im, s.v, MPFR_RNDN);
        else
          mpfr_mul(im, ex.v, s.v, MPFR_RNDN);
      },
      [](double x) { return std::exp(x); }},
     [](const Format& f, bool complex) -> std::vector<Region> {
       const double over = (f.emax + 1) * kLn2;    // e^x overflows from here
       const double sub = f.emin * kLn2;           // e^x becomes subnormal
       const double zero = (f.emin - f.p) * kLn2;  // e^x rounds to zero
       const double tiny = smallest_normal(f);
       if (!complex) {
         return {
             {"finite results", {zero - 1, over + 1}},
             {"near 0 (subnormal and tiny x)", {-1e-3, 1e-3}},
             {"subnormal x", {-tiny, tiny}},
             {"near overflow", {over - 0.5, over + 0.5}},
             {"near the subnormal threshold", {sub - 0.5, sub + 0.5}},
             {"near underflow to zero", {zero - 0.5, zero + 0.5}},
         };
       }
       return {
           {"moderate", {-10, 10}, {-10, 10}},
           {"near 0", {-1e-3, 1e-3}, {-1e-3, 1e-3}},
           {"large angles", {-5, 5}, {1e3, 1e8}},
           {"huge angles", {-5, 5}, {1e8, largest(f)}},
           {"angles near pi/2 and pi", {-2, 2}, {1.5, 3.2}},
           {"near overflow", {over - 1, 2 * over}, {-4, 4}},
           {"near underflow", {2 * zero, sub + 1}, {-4, 4}},
           {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
       };
     },
     CRUX_MEASURE_FUNCTORS(EXP),
     {{"z_ep", 0, 0, exp_of_real_part_overflows}, {"z_la", 0, 0, exp_of_real_part_overflows}}},

    // ln_z_ha_nolut: "about one ulp" (1.005 measured); the complex real part
    // ln|z| goes to 0 at |z| = 1 and carries an absolute error floor there.
    {"ln",
     {"mpfr_log",
      [](mpfr_ptr r, mpfr_srcptr x) { mpfr_log(r, x, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y) {
        log_modulus(x, y, re);
        mpfr_atan2(im, y, x, MPFR_RNDN);
      },
      [](double x) { return std::log(x); }},
     [](const Format& f, bool complex) -> std::vector<Region> {
       const double big = largest(f), tiny = smallest_normal(f);
       const double eps = std::ldexp(1.0, -(f.p / 2));
       if (!complex) {
         return {
             {"positive finite", {smallest_subnormal(f), big}},
             {"near 1", {0.5, 2}},
             {"very near 1", {1 - eps, 1 + eps}},
             {"subnormal x", {0, tiny}},
             {"near overflow", {big / 1024, big}},
         };
       }
       return {
           {"moderate", {-10, 10}, {-10, 10}},
           {"|z| near 1 at 1", {1 - eps, 1 + eps}, {-eps, eps}},
           {"|z| near 1 at i", {-eps, eps}, {1 - eps, 1 + eps}},
           {"|z| near 1 at -1", {-1 - eps, -1 + eps}, {-eps, eps}},
           {"|z| near 1 on the diagonal", {0.70, 0.714}, {0.70, 0.714}},
           {"near the positive axis", {0.5, 2}, {-1e-10, 1e-10}},
           {"near the branch cut", {-2, -0.5}, {-1e-10, 1e-10}},
           {"huge parts", {big / 1024, big}, {-big, big}},
           {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
       };
     },
     CRUX_MEASURE_FUNCTORS(LN),
     {{"z_ha", 1.05}, {"c", 0, 0x1p-47}, {"z", 0, 0x1p-104}}},

    {"sqrt",
     {"mpfr_sqrt",
      [](mpfr_ptr r, mpfr_srcptr x) { mpfr_sqrt(r, x, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y) {
        // t = sqrt((|x| + |z|) / 2), u = |y| / (2t); t + i copysign(u, y)
        // when x's sign bit is clear, else u + i copysign(t, y). An infinite
        // y gives (+inf, y) whatever x is; x = +-inf with a NaN y gives
        // (+inf, NaN) and (NaN, +inf).
        if (mpfr_inf_p(y)) {
          mpfr_set_inf(re, 1);
          mpfr_set(im, y, MPFR_RNDN);
          return;
        }
        if (mpfr_inf_p(x) && mpfr_nan_p(y)) {
          mpfr_set_inf(mpfr_sgn(x) > 0 ? re : im, 1);
          mpfr_set_nan(mpfr_sgn(x) > 0 ? im : re);
          return;
        }
        Mp ax, ay, t, u;
        mpfr_abs(ax.v, x, MPFR_RNDN);
        mpfr_abs(ay.v, y, MPFR_RNDN);
        mpfr_hypot(t.v, ax.v, ay.v, MPFR_RNDN);
        mpfr_add(t.v, t.v, ax.v, MPFR_RNDN);
        mpfr_div_2ui(t.v, t.v, 1, MPFR_RNDN);
        mpfr_sqrt(t.v, t.v, MPFR_RNDN);
        if (mpfr_zero_p(t.v)) {
          mpfr_set_zero(u.v, 1);
        } else {
          mpfr_div(u.v, ay.v, t.v, MPFR_RNDN);
          mpfr_div_2ui(u.v, u.v, 1, MPFR_RNDN);
        }
        const bool x_negative = mpfr_signbit(x) != 0;
        mpfr_set(re, x_negative ? u.v : t.v, MPFR_RNDN);
        mpfr_set(im, x_negative ? t.v : u.v, MPFR_RNDN);
        if (mpfr_signbit(y)) mpfr_neg(im, im, MPFR_RNDN);
      },
      [](double x) { return std::sqrt(x); }},
     [](const Format& f, bool complex) -> std::vector<Region> {
       const double big = largest(f), tiny = smallest_normal(f);
       if (!complex) {
         return {
             {"positive finite", {smallest_subnormal(f), big}},
             {"subnormal x", {0, tiny}},
             {"near 1", {0.5, 2}},
             {"negative", {-big, 0}},
         };
       }
       // The complex float method changes path where the larger part
       // crosses 2^-100 and 2^126.
       return {
           {"moderate", {-10, 10}, {-10, 10}},
           {"near the negative real axis", {-2, -0.5}, {-1e-10, 1e-10}},
           {"near the positive real axis", {0.5, 2}, {-1e-10, 1e-10}},
           {"near the imaginary axis", {-1e-10, 1e-10}, {0.5, 2}},
           {"huge parts", {-big, big}, {big / 1024, big}},
           {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
           {"unequal scales", {-big, big}, {-tiny, tiny}},
           {"around 2^-100", {-0x1p-99, 0x1p-99}, {0x1p-101, 0x1p-99}},
           {"around 2^126", {-0x1p127, 0x1p127}, {0x1p125, 0x1p127}},
       };
     },
     CRUX_MEASURE_FUNCTORS(SQRT),
     {}},

    {"erfc",
     {"mpfr_erfc", [](mpfr_ptr r, mpfr_srcptr x) { mpfr_erfc(r, x, MPFR_RNDN); }, nullptr,
      [](double x) { return std::erfc(x); }},
     [](const Format& f, bool) -> std::vector<Region> {
       // erfc(x) becomes subnormal from sub on and rounds to zero from zero on.
       const double sub = f.p == 53 ? 26.5 : f.p == 24 ? 9.1 : 2.8;
       const double zero = f.p == 53 ? 27.3 : f.p == 24 ? 10.1 : 4.0;
       const double tiny = smallest_normal(f);
       return {
           {"moderate", {-6, 6}},
           {"positive", {0, zero}},
           {"near 0", {-1e-3, 1e-3}},
           {"subnormal x", {-tiny, tiny}},
           {"subnormal results", {sub, zero}},
           {"negative", {-zero, 0}},
       };
     },
     CRUX_MEASURE_FUNCTORS(ERFC),
     {}},

    {"cdfnorm",
     {"Phi = erfc(-x/sqrt 2)/2",
      [](mpfr_ptr r, mpfr_srcptr x) {
        // At the working precision, far beyond the element types'.
        Mp s;
        mpfr_set_ui(s.v, 2, MPFR_RNDN);
        mpfr_sqrt(s.v, s.v, MPFR_RNDN);
        mpfr_div(s.v, x, s.v, MPFR_RNDN);
        mpfr_neg(s.v, s.v, MPFR_RNDN);
        mpfr_erfc(r, s.v, MPFR_RNDN);
        mpfr_div_2ui(r, r, 1, MPFR_RNDN);
      },
      nullptr, [](double x) { return 0.5 * std::erfc(-x * 0.70710678118654752440); }},
     [](const Format& f, bool) -> std::vector<Region> {
       // Phi(x) becomes subnormal below -sub and rounds to zero below -zero.
       const double sub = f.p == 53 ? 37.5 : f.p == 24 ? 13.0 : 3.6;
       const double zero = f.p == 53 ? 38.5 : f.p == 24 ? 14.2 : 5.5;
       const double tiny = smallest_normal(f);
       return {
           {"moderate", {-6, 6}},
           {"lower tail", {-zero, 0}},
           {"upper tail", {0, 9}},
           {"near 0", {-1e-3, 1e-3}},
           {"subnormal x", {-tiny, tiny}},
           {"subnormal results", {-zero, -sub}},
       };
     },
     CRUX_MEASURE_FUNCTORS(CDFNORM),
     {}},

    // Two inputs: both are drawn from the same regions, independently.
    {"add",
     {"mpfr_add", nullptr, nullptr, nullptr,
      [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { mpfr_add(r, a, b, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr ar, mpfr_srcptr ai, mpfr_srcptr br, mpfr_srcptr bi) {
        mpfr_add(re, ar, br, MPFR_RNDN);
        mpfr_add(im, ai, bi, MPFR_RNDN);
      }},
     [](const Format& f, bool complex) -> std::vector<Region> {
       const double big = largest(f), tiny = smallest_normal(f);
       if (!complex) {
         return {
             {"moderate", {-10, 10}},
             {"near overflow", {big / 4, big}},
             {"subnormal", {-tiny, tiny}},
             {"cancellation near 1", {0.999, 1.001}},
         };
       }
       return {
           {"moderate", {-10, 10}, {-10, 10}},
           {"near overflow", {big / 4, big}, {-big, big}},
           {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
       };
     },
     CRUX_MEASURE_FUNCTORS(ADD),
     {}},

    // Base and exponent are drawn from the same regions, independently.
    {"pow",
     {"mpfr_pow", nullptr, nullptr, nullptr,
      [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { mpfr_pow(r, a, b, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr ar, mpfr_srcptr ai, mpfr_srcptr br, mpfr_srcptr bi) {
        // exp(b log a) on the principal branch; a real positive base with a
        // real exponent has the imaginary part +0.
        if (mpfr_zero_p(ai) && mpfr_zero_p(bi) && mpfr_sgn(ar) > 0) {
          mpfr_pow(re, ar, br, MPFR_RNDN);
          mpfr_set_zero(im, 1);
          return;
        }
        Mp m, lr, th, wr, wi, t, c, s;
        mpfr_hypot(m.v, ar, ai, MPFR_RNDN);
        mpfr_log(lr.v, m.v, MPFR_RNDN);
        mpfr_atan2(th.v, ai, ar, MPFR_RNDN);
        mpfr_mul(wr.v, br, lr.v, MPFR_RNDN);
        mpfr_mul(t.v, bi, th.v, MPFR_RNDN);
        mpfr_sub(wr.v, wr.v, t.v, MPFR_RNDN);
        mpfr_mul(wi.v, br, th.v, MPFR_RNDN);
        mpfr_mul(t.v, bi, lr.v, MPFR_RNDN);
        mpfr_add(wi.v, wi.v, t.v, MPFR_RNDN);
        mpfr_exp(m.v, wr.v, MPFR_RNDN);
        mpfr_sin_cos(s.v, c.v, wi.v, MPFR_RNDN);
        mpfr_mul(re, m.v, c.v, MPFR_RNDN);
        mpfr_mul(im, m.v, s.v, MPFR_RNDN);
      }},
     [](const Format& f, bool complex) -> std::vector<Region> {
       const double tiny = smallest_normal(f);
       if (!complex) {
         return {
             {"moderate", {0.25, 4}},
             {"near one", {0.99, 1.01}},
             {"large", {1, 60}},
             {"small bases and exponents", {1e-3, 1}},
             {"signed", {-8, 8}},
             {"subnormal", {-tiny, tiny}},
         };
       }
       return {
           {"moderate", {-4, 4}, {-4, 4}},
           {"near one", {0.99, 1.01}, {-0.01, 0.01}},
       };
     },
     CRUX_MEASURE_FUNCTORS(POW),
     {}},
    {"sub",
     {"mpfr_sub", nullptr, nullptr, nullptr,
      [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { mpfr_sub(r, a, b, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr ar, mpfr_srcptr ai, mpfr_srcptr br, mpfr_srcptr bi) {
        mpfr_sub(re, ar, br, MPFR_RNDN);
        mpfr_sub(im, ai, bi, MPFR_RNDN);
      }},
     [](const Format& f, bool complex) -> std::vector<Region> {
       const double big = largest(f), tiny = smallest_normal(f);
       if (!complex) {
         return {
             {"moderate", {-10, 10}},
             {"near overflow", {big / 4, big}},
             {"subnormal", {-tiny, tiny}},
             {"cancellation near 1", {0.999, 1.001}},
         };
       }
       return {
           {"moderate", {-10, 10}, {-10, 10}},
           {"near overflow", {big / 4, big}, {-big, big}},
           {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
       };
     },
     CRUX_MEASURE_FUNCTORS(SUB),
     {}},
    // Three inputs, all drawn from the same regions, independently.  The
    // complex operations round every step on its own (complex float in
    // double, complex double with no fused step), so a sum that cancels, or
    // two products that overflow with opposite signs (NaN where the exact
    // part is huge), has no ulp bound: the complex rows are measured, not
    // bounded.
    {"fma",
     {"mpfr_fma", nullptr, nullptr, nullptr, nullptr, nullptr,
      [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b, mpfr_srcptr c) { mpfr_fma(r, a, b, c, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr ar, mpfr_srcptr ai, mpfr_srcptr br, mpfr_srcptr bi, mpfr_srcptr cr,
         mpfr_srcptr ci) {
        // Exact: products of doubles and their sums with c fit 4400 bits.
        Mp p(4400), q(4400), t(4400);
        mpfr_mul(p.v, ar, br, MPFR_RNDN);
        mpfr_mul(q.v, ai, bi, MPFR_RNDN);
        mpfr_sub(t.v, p.v, q.v, MPFR_RNDN);
        mpfr_add(t.v, t.v, cr, MPFR_RNDN);
        mpfr_set(re, t.v, MPFR_RNDN);
        mpfr_mul(p.v, ai, br, MPFR_RNDN);
        mpfr_mul(q.v, ar, bi, MPFR_RNDN);
        mpfr_add(t.v, p.v, q.v, MPFR_RNDN);
        mpfr_add(t.v, t.v, ci, MPFR_RNDN);
        mpfr_set(im, t.v, MPFR_RNDN);
      }},
     [](const Format& f, bool complex) -> std::vector<Region> {
       const double big = largest(f), tiny = smallest_normal(f);
       if (!complex) {
         return {
             {"moderate", {-10, 10}},
             {"near 1", {0.999, 1.001}},
             {"products near overflow", {std::sqrt(big) / 4, std::sqrt(big)}},
             {"subnormal", {-tiny, tiny}},
         };
       }
       return {
           {"moderate", {-10, 10}, {-10, 10}},
           {"products near overflow", {std::sqrt(big) / 4, std::sqrt(big)}, {-std::sqrt(big), std::sqrt(big)}},
           {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
       };
     },
     CRUX_MEASURE_OPERATION_FUNCTORS(FMA),
     {{"c", HUGE_VAL}, {"z", HUGE_VAL}}},

    // Quotients: the divisor from the same regions, independently; complex
    // quotients from exact products (256 bits hold every product and every
    // sum that cancels).
    {"div",
     {"mpfr_div", nullptr, nullptr, nullptr,
      [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { mpfr_div(r, a, b, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr ar, mpfr_srcptr ai, mpfr_srcptr br, mpfr_srcptr bi) {
        Mp d(256), t(256), n(256);
        mpfr_sqr(d.v, br, MPFR_RNDN);
        mpfr_sqr(t.v, bi, MPFR_RNDN);
        mpfr_add(d.v, d.v, t.v, MPFR_RNDN);
        mpfr_mul(n.v, ar, br, MPFR_RNDN);
        mpfr_mul(t.v, ai, bi, MPFR_RNDN);
        mpfr_add(n.v, n.v, t.v, MPFR_RNDN);
        mpfr_div(re, n.v, d.v, MPFR_RNDN);
        mpfr_mul(n.v, ai, br, MPFR_RNDN);
        mpfr_mul(t.v, ar, bi, MPFR_RNDN);
        mpfr_sub(n.v, n.v, t.v, MPFR_RNDN);
        mpfr_div(im, n.v, d.v, MPFR_RNDN);
      }},
     [](const Format& f, bool complex) -> std::vector<Region> {
       const double big = largest(f), tiny = smallest_normal(f);
       if (!complex) {
         return {
             {"moderate", {-10, 10}},
             {"wide", {-big, big}},
             {"subnormal", {-tiny, tiny}},
             {"near 1", {0.999, 1.001}},
         };
       }
       return {
           {"moderate", {-10, 10}, {-10, 10}},
           {"huge parts", {-big, big}, {-big, big}},
           {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
           {"unequal scales", {-big, big}, {-tiny, tiny}},
       };
     },
     CRUX_MEASURE_FUNCTORS(DIV),
     {}},

    // Products: both operands from the same regions, independently.
    {"mul",
     {"mpfr_mul", nullptr, nullptr, nullptr,
      [](mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { mpfr_mul(r, a, b, MPFR_RNDN); },
      [](mpfr_ptr re, mpfr_ptr im, mpfr_srcptr ar, mpfr_srcptr ai, mpfr_srcptr br, mpfr_srcptr bi) {
        Mp t(256), u(256);
        mpfr_mul(t.v, ar, br, MPFR_RNDN);
        mpfr_mul(u.v, ai, bi, MPFR_RNDN);
        mpfr_sub(re, t.v, u.v, MPFR_RNDN);
        mpfr_mul(t.v, ai, br, MPFR_RNDN);
        mpfr_mul(u.v, ar, bi, MPFR_RNDN);
        mpfr_add(im, t.v, u.v, MPFR_RNDN);
      }},
     [](const Format& f, bool complex) -> std::vector<Region> {
       const double big = largest(f), tiny = smallest_normal(f);
       if (!complex) {
         return {
             {"moderate", {-10, 10}},
             {"wide", {-big, big}},
             {"subnormal", {-tiny, tiny}},
         };
       }
       return {
           {"moderate", {-10, 10}, {-10, 10}},
           {"cancelling", {0.999, 1.001}, {0.999, 1.001}},
           {"huge parts", {-big, big}, {-big, big}},
           {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
           {"unequal scales", {-big, big}, {-tiny, tiny}},
       };
     },
     CRUX_MEASURE_FUNCTORS(MUL),
     {}},
  // clang-format on
  };
  return rows;
}

}  // namespace crux_measure
