#include "reference.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace crux_measure {

int ep_bits(const Format& f) { return (f.p - 1) / 2; }
double ep_ulp_bound(const Format& f) { return std::ldexp(1.0, f.p - 1 - ep_bits(f)); }
double correct_bits(const Format& f, double ulps) {
  if (!(ulps > 0.5)) return f.p;
  if (std::isinf(ulps)) return 0;
  return std::max(0.0, f.p - 1 - std::log2(ulps));
}

Ref ref_from_mpfr(const mpfr_t v) {
  Ref r;
  if (mpfr_nan_p(v)) return r;
  r.negative = mpfr_signbit(v) != 0;
  if (mpfr_inf_p(v)) {
    r.cls = Ref::kInf;
    return r;
  }
  if (mpfr_zero_p(v)) {
    r.cls = Ref::kZero;
    return r;
  }
  r.cls = Ref::kFinite;
  // MPFR writes v = m * 2^exp with |m| in [0.5, 1); scale to [1, 2).
  r.e = static_cast<std::int64_t>(mpfr_get_exp(v)) - 1;
  mpfr_t t;
  mpfr_init2(t, mpfr_get_prec(v));
  mpfr_mul_2si(t, v, -static_cast<long>(r.e), MPFR_RNDN);  // exact
  r.hi = mpfr_get_d(t, MPFR_RNDN);
  mpfr_sub_d(t, t, r.hi, MPFR_RNDN);  // exact: same binade, hi has 53 of its bits
  r.lo = mpfr_get_d(t, MPFR_RNDN);
  mpfr_clear(t);
  if (std::fabs(r.hi) == 2.0) {  // rounding of the head carried into the next binade
    r.hi *= 0.5;
    r.lo *= 0.5;
    r.e += 1;
  }
  return r;
}

Ref ref_from_double(double v) {
  Ref r;
  if (std::isnan(v)) return r;
  r.negative = std::signbit(v);
  if (std::isinf(v)) {
    r.cls = Ref::kInf;
    return r;
  }
  if (v == 0) {
    r.cls = Ref::kZero;
    return r;
  }
  r.cls = Ref::kFinite;
  int e;
  const double m = std::frexp(v, &e);  // |m| in [0.5, 1)
  r.hi = 2 * m;
  r.e = e - 1;
  return r;
}

namespace {

constexpr double kInf = HUGE_VAL;

// x * 2^k, exact while the product stays normal; a product with a normal power
// of two instead of ldexp keeps the every-float sweep fast.
double scale2(double x, std::int64_t k) {
  if (k >= -1022 && k <= 1023) return x * std::bit_cast<double>(static_cast<std::uint64_t>(k + 1023) << 52);
  return std::ldexp(x, static_cast<int>(std::clamp<std::int64_t>(k, -4000, 4000)));
}

// Does the finite non-zero exact value round to infinity in f (round to
// nearest even: from the midpoint between the largest finite value and 2^(emax+1)
// on, the largest finite value's last bit being odd)?
bool rounds_to_inf(const Ref& r, const Format& f) {
  if (r.e != f.emax) return r.e > f.emax;
  const double a = std::fabs(r.hi);
  const double b = r.negative ? -r.lo : r.lo;
  const double largest = 2.0 - std::ldexp(1.0, 1 - f.p);
  return (a - largest) + b >= std::ldexp(1.0, -f.p);  // a - largest is exact
}

}  // namespace

double ulp_error(double got, const Ref& r, const Format& f) {
  switch (r.cls) {
    case Ref::kNaN:
      return std::isnan(got) ? 0 : kInf;
    case Ref::kInf:
      return (std::isinf(got) && std::signbit(got) == r.negative) ? 0 : kInf;
    default:
      break;
  }
  if (std::isnan(got)) return kInf;
  const int quantum = f.emin - (f.p - 1);  // exponent of the smallest subnormal
  if (r.cls == Ref::kZero) {
    if (std::isinf(got)) return kInf;
    return std::ldexp(std::fabs(got), -quantum);
  }
  if (std::isinf(got)) return (rounds_to_inf(r, f) && std::signbit(got) == r.negative) ? 0 : kInf;
  // Unit of the last place at the exact value's binade, clamped to the
  // subnormal quantum below and to the top binade above.
  const std::int64_t binade = std::clamp<std::int64_t>(r.e, f.emin, f.emax);
  const int ulp_exp = static_cast<int>(binade) - (f.p - 1);
  const std::int64_t k = r.e - ulp_exp;
  const double g = scale2(got, -ulp_exp);  // exact: got is a value of f
  const double rh = scale2(r.hi, k);
  const double rl = scale2(r.lo, k);
  return std::fabs((g - rh) - rl);  // g - rh exact when the two are close
}

double abs_error(double got, const Ref& r) {
  switch (r.cls) {
    case Ref::kNaN:
      return std::isnan(got) ? 0 : kInf;
    case Ref::kInf:
      return (std::isinf(got) && std::signbit(got) == r.negative) ? 0 : kInf;
    case Ref::kZero:
      return std::fabs(got);
    default:
      break;
  }
  const int e = static_cast<int>(std::clamp<std::int64_t>(r.e, -3000, 3000));
  return std::fabs((got - std::ldexp(r.hi, e)) - std::ldexp(r.lo, e));
}

namespace {

void widest_exponent_range() {
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
}

}  // namespace

// Near |z| = 1 the logarithm is about |z|^2 - 1, which cancels: x^2 + y^2 - 1
// is summed exactly (mpfr_sum of exact squares rounds once) and handed to
// log1p; elsewhere log of the correctly rounded x^2 + y^2 is exact to the
// working precision.
void log_modulus(mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr out) {
  Mp xx(2 * 53 + 2), yy(2 * 53 + 2), one(2), s;
  mpfr_sqr(xx.v, x, MPFR_RNDN);  // exact: x and y are doubles
  mpfr_sqr(yy.v, y, MPFR_RNDN);
  mpfr_set_si(one.v, -1, MPFR_RNDN);
  mpfr_ptr terms[3] = {xx.v, yy.v, one.v};
  mpfr_sum(s.v, terms, 3, MPFR_RNDN);  // x^2 + y^2 - 1, rounded once
  if (mpfr_cmp_d(s.v, -0.5) >= 0 && mpfr_cmp_d(s.v, 1.0) <= 0) {
    mpfr_log1p(out, s.v, MPFR_RNDN);
  } else {
    mpfr_sum(s.v, terms, 2, MPFR_RNDN);  // x^2 + y^2
    mpfr_log(out, s.v, MPFR_RNDN);
  }
  mpfr_div_2ui(out, out, 1, MPFR_RNDN);
}

// Working precision of the references (Mp's default): far beyond the 2p + a
// few bits that decide the rounding of a double result in all but
// astronomically rare cases, and enough that the 106-bit double-double kept
// is the limit.
void reference_real(const Reference& ref, double x, Ref out[1]) {
  widest_exponent_range();
  Mp a, r;
  mpfr_set_d(a.v, x, MPFR_RNDN);
  ref.real(r.v, a.v);
  out[0] = ref_from_mpfr(r.v);
}

void reference_complex(const Reference& ref, double x, double y, Ref out[2], bool complex_result) {
  widest_exponent_range();
  Mp re, im, a, b;
  mpfr_set_d(a.v, x, MPFR_RNDN);
  mpfr_set_d(b.v, y, MPFR_RNDN);
  ref.complex(re.v, im.v, a.v, b.v);
  out[0] = ref_from_mpfr(re.v);
  if (complex_result) out[1] = ref_from_mpfr(im.v);
}

void reference_real2(const Reference& ref, double a, double b, Ref out[1]) {
  widest_exponent_range();
  Mp r, x, y;
  mpfr_set_d(x.v, a, MPFR_RNDN);
  mpfr_set_d(y.v, b, MPFR_RNDN);
  ref.real2(r.v, x.v, y.v);
  out[0] = ref_from_mpfr(r.v);
}

void reference_complex2(const Reference& ref, double ar, double ai, double br, double bi, Ref out[2]) {
  widest_exponent_range();
  Mp re, im, xr, xi, yr, yi;
  mpfr_set_d(xr.v, ar, MPFR_RNDN);
  mpfr_set_d(xi.v, ai, MPFR_RNDN);
  mpfr_set_d(yr.v, br, MPFR_RNDN);
  mpfr_set_d(yi.v, bi, MPFR_RNDN);
  ref.complex2(re.v, im.v, xr.v, xi.v, yr.v, yi.v);
  out[0] = ref_from_mpfr(re.v);
  out[1] = ref_from_mpfr(im.v);
}

void reference_real3(const Reference& ref, double a, double b, double c, Ref out[1]) {
  widest_exponent_range();
  Mp r, x, y, z;
  mpfr_set_d(x.v, a, MPFR_RNDN);
  mpfr_set_d(y.v, b, MPFR_RNDN);
  mpfr_set_d(z.v, c, MPFR_RNDN);
  ref.real3(r.v, x.v, y.v, z.v);
  out[0] = ref_from_mpfr(r.v);
}

void reference_complex3(const Reference& ref, double ar, double ai, double br, double bi, double cr, double ci,
                        Ref out[2]) {
  widest_exponent_range();
  Mp re, im, xr, xi, yr, yi, zr, zi;
  mpfr_set_d(xr.v, ar, MPFR_RNDN);
  mpfr_set_d(xi.v, ai, MPFR_RNDN);
  mpfr_set_d(yr.v, br, MPFR_RNDN);
  mpfr_set_d(yi.v, bi, MPFR_RNDN);
  mpfr_set_d(zr.v, cr, MPFR_RNDN);
  mpfr_set_d(zi.v, ci, MPFR_RNDN);
  ref.complex3(re.v, im.v, xr.v, xi.v, yr.v, yi.v, zr.v, zi.v);
  out[0] = ref_from_mpfr(re.v);
  out[1] = ref_from_mpfr(im.v);
}

std::string hex_bits(std::uint64_t bits, int hex_digits) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "0x%0*llX", hex_digits, static_cast<unsigned long long>(bits));
  return buf;
}

}  // namespace crux_measure
