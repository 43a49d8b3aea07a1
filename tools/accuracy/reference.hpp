// Correctly rounded references (MPFR) and the error measure of the accuracy
// tool.
//
// A reference value is kept as a scaled double-double, (hi + lo) * 2^e with
// |hi| in [1, 2): 106 significant bits and an exponent range wide enough for
// every result an element type can round to (and far beyond, so overflow and
// underflow thresholds are judged exactly). The error of a result is measured
// in units in the last place of the element type at the reference's binade
// (the subnormal quantum below the normal range), against the exact value:
// a correctly rounded result is within 0.5.
#pragma once

#include <cstdint>
#include <string>

#include <mpfr.h>

namespace crux_measure {

// The binary formats measured: p significant bits, normal exponents emin..emax.
struct Format {
  const char* name;
  int p;
  int emin;
  int emax;
};
inline constexpr Format kHalf{"half", 11, -14, 15};
inline constexpr Format kFloat{"float", 24, -126, 127};
inline constexpr Format kDouble{"double", 53, -1022, 1023};

// ep asks for half the stored fraction bits to be correct: 5 for half, 11
// for float, 26 for double. Correct bits and ulps are two views of one
// measure here: an error of u ulps leaves p - 1 - log2(u) correct bits (a
// result within 0.5 ulp has all p), so the ep bound is 2^(p - 1 - bits) ulps.
int ep_bits(const Format& f);
double ep_ulp_bound(const Format& f);
double correct_bits(const Format& f, double ulps);

struct Ref {
  enum Class : std::uint8_t { kFinite, kZero, kInf, kNaN };
  double hi = 0;  // sign of the value; |hi| in [1, 2) for kFinite
  double lo = 0;
  std::int64_t e = 0;
  Class cls = kNaN;
  bool negative = false;
};

Ref ref_from_mpfr(const mpfr_t v);
Ref ref_from_double(double v);

// Error of got in ulps of format f against the exact value r. A NaN result
// against a NaN reference and an infinity against a reference that rounds to
// the same infinity are exact (0); any other mismatch of class is infinite.
double ulp_error(double got, const Ref& r, const Format& f);
// |got - r| as a double (infinite on a class mismatch).
double abs_error(double got, const Ref& r);

// A function's correctly rounded reference, given in its row of the
// function table: the exact function on MPFR numbers of the working
// precision (real argument; complex argument, real part first; the complex
// form may be null for functions without complex arguments), and a fast
// double-precision stand-in for the every-float sweeps: within about one
// double ulp of the exact value, so it decides which results are worth an
// MPFR check (null when there is none).  Two-input functions (y = f(a, b))
// give real2 and complex2 instead (complex values by their parts, real part
// first) and leave the one-input forms null.
struct Reference {
  const char* name;  // e.g. "mpfr_exp"
  void (*real)(mpfr_ptr result, mpfr_srcptr x);
  void (*complex)(mpfr_ptr re, mpfr_ptr im, mpfr_srcptr x, mpfr_srcptr y);
  double (*fast)(double x);
  void (*real2)(mpfr_ptr result, mpfr_srcptr a, mpfr_srcptr b) = nullptr;
  void (*complex2)(mpfr_ptr re, mpfr_ptr im, mpfr_srcptr ar, mpfr_srcptr ai, mpfr_srcptr br,
                   mpfr_srcptr bi) = nullptr;
  // Three inputs: y = f(a, b, c).
  void (*real3)(mpfr_ptr result, mpfr_srcptr a, mpfr_srcptr b, mpfr_srcptr c) = nullptr;
  void (*complex3)(mpfr_ptr re, mpfr_ptr im, mpfr_srcptr ar, mpfr_srcptr ai, mpfr_srcptr br, mpfr_srcptr bi,
                   mpfr_srcptr cr, mpfr_srcptr ci) = nullptr;
};

// Inputs are the exact element values; one (real result) or two (complex
// result, real part first) reference values are written.
void reference_real(const Reference& ref, double x, Ref out[1]);
void reference_complex(const Reference& ref, double x, double y, Ref out[2], bool complex_result);
void reference_real2(const Reference& ref, double a, double b, Ref out[1]);
void reference_complex2(const Reference& ref, double ar, double ai, double br, double bi, Ref out[2]);
void reference_real3(const Reference& ref, double a, double b, double c, Ref out[1]);
void reference_complex3(const Reference& ref, double ar, double ai, double br, double bi, double cr, double ci,
                        Ref out[2]);

// An MPFR number of the references' working precision (or of `p` bits),
// cleared with the object: the temporaries of the reference functions.
struct Mp {
  mpfr_t v;
  explicit Mp(mpfr_prec_t p = 192) { mpfr_init2(v, p); }
  ~Mp() { mpfr_clear(v); }
  Mp(const Mp&) = delete;
  Mp& operator=(const Mp&) = delete;
};

// ln|x + iy|, exact to the working precision also where it cancels near
// |z| = 1: the shared real part of the complex logarithms.
void log_modulus(mpfr_srcptr x, mpfr_srcptr y, mpfr_ptr out);

// Bit pattern of a value as 0x-prefixed hex.
std::string hex_bits(std::uint64_t bits, int hex_digits);

}  // namespace crux_measure
