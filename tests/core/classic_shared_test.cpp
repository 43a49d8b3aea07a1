// Classic functions computed with the library's shared scalar algorithms
// (exp, ln) and the classic addition: every kernel set gives the bits of
// the routines compiled for the baseline, and per-element statuses reach
// the classic status and the callback with their classic codes.

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "crux_core.h"
#include "functions/exp/scalar/exp_bodies.hpp"
#include "functions/ln/scalar/ln_bodies.hpp"

namespace {

namespace body = ::veld::crux::vm::detail::gpu::zanth::scalar::impl;
constexpr long long kAcc[] = {CRUX_CLASSIC_LA, CRUX_CLASSIC_HA, CRUX_CLASSIC_EP};

template <class T>
bool same_bits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Random arguments: mostly moderate, some huge, tiny, negative or special.
std::vector<double> draw(size_t n, unsigned seed) {
  std::mt19937_64 rng(seed);
  std::vector<double> v(n);
  const double special[] = {0.0, -0.0, 1.0, -1.0, 709.8, -745.2, 88.8, -104.0, 1e300, -1e300,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN(), 4.9e-324};
  for (size_t i = 0; i < n; ++i) {
    if (i % 50 < std::size(special)) {
      v[i] = special[i % 50];
      continue;
    }
    double m = std::uniform_real_distribution<double>(-1, 1)(rng);
    int e = static_cast<int>(rng() % 24) - 12;
    v[i] = std::ldexp(m, e) * (rng() % 7 == 0 ? 60 : 1);
  }
  return v;
}

template <class CT, class T>
void check_real(void (*classic)(long long, const T*, T*, long long), int (*const (&ref)[3])(const T*, T*),
                const char* what) {
  std::vector<double> src = draw(4000, 5);
  std::vector<T> a(src.begin(), src.end()), y(a.size());
  for (int k = 0; k < 3; ++k) {
    classic(static_cast<long long>(a.size()), a.data(), y.data(), kAcc[k]);
    for (size_t i = 0; i < a.size(); ++i) {
      T r;
      ref[k](&a[i], &r);
      ASSERT_TRUE(same_bits(y[i], r)) << what << " acc " << kAcc[k] << " x " << a[i] << " got " << y[i] << " want " << r;
    }
  }
}

template <class CT, class S>
void check_complex(void (*classic)(long long, const CT*, CT*, long long),
                   int (*const (&ref)[3])(const std::complex<S>*, std::complex<S>*), const char* what) {
  std::vector<double> re = draw(3000, 11), im = draw(3000, 12);
  std::vector<CT> a(re.size()), y(re.size());
  for (size_t i = 0; i < a.size(); ++i) a[i] = {static_cast<S>(re[i]), static_cast<S>(im[(i * 7) % im.size()])};
  for (int k = 0; k < 3; ++k) {
    classic(static_cast<long long>(a.size()), a.data(), y.data(), kAcc[k]);
    for (size_t i = 0; i < a.size(); ++i) {
      std::complex<S> x(a[i].real, a[i].imag), r;
      ref[k](&x, &r);
      ASSERT_TRUE(same_bits(y[i].real, r.real()) && same_bits(y[i].imag, r.imag()))
          << what << " acc " << kAcc[k] << " at " << i << " (" << a[i].real << ", " << a[i].imag << ")";
    }
  }
}

// Under every CRUX_CORE_ISA the results are the baseline bodies' bits.
TEST(ClassicShared, KernelsGiveTheBaselineBits) {
  {
    int (*const ref[3])(const float*, float*) = {body::exp_s_la_gen_body, body::exp_s_ha_gen_body,
                                                 body::exp_s_ep_gen_body};
    check_real<float, float>(vmsExp_64, ref, "vmsExp");
  }
  {
    int (*const ref[3])(const double*, double*) = {body::exp_d_la_gen_body, body::exp_d_ha_gen_body,
                                                   body::exp_d_ep_gen_body};
    check_real<double, double>(vmdExp_64, ref, "vmdExp");
  }
  {
    int (*const ref[3])(const float*, float*) = {body::ln_s_la_gen_body, body::ln_s_ha_gen_body,
                                                 body::ln_s_ep_gen_body};
    check_real<float, float>(vmsLn_64, ref, "vmsLn");
  }
  {
    int (*const ref[3])(const double*, double*) = {body::ln_d_la_gen_body, body::ln_d_ha_gen_body,
                                                   body::ln_d_ep_gen_body};
    check_real<double, double>(vmdLn_64, ref, "vmdLn");
  }
  {
    int (*const ref[3])(const std::complex<float>*, std::complex<float>*) = {
        body::exp_c_la_gen_body, body::exp_c_ha_gen_body, body::exp_c_ep_gen_body};
    check_complex<_CRUX_Complex8, float>(vmcExp_64, ref, "vmcExp");
  }
  {
    int (*const ref[3])(const std::complex<double>*, std::complex<double>*) = {
        body::exp_z_la_gen_body, body::exp_z_ha_nolut_body, body::exp_z_ep_gen_body};
    check_complex<_CRUX_Complex16, double>(vmzExp_64, ref, "vmzExp");
  }
  {
    int (*const ref[3])(const std::complex<float>*, std::complex<float>*) = {
        body::ln_c_la_gen_body, body::ln_c_ha_gen_body, body::ln_c_ep_gen_body};
    check_complex<_CRUX_Complex8, float>(vmcLn_64, ref, "vmcLn");
  }
  {
    int (*const ref[3])(const std::complex<double>*, std::complex<double>*) = {
        body::ln_z_la_gen_body, body::ln_z_ha_nolut_body, body::ln_z_ep_gen_body};
    check_complex<_CRUX_Complex16, double>(vmzLn_64, ref, "vmzLn");
  }
}

std::vector<int32_t> g_codes;
int record(_DefTrxErrorContext* c) {
  g_codes.push_back(c->error_code);
  return 0;
}

// Statuses of the shared routines become classic codes: exp overflow 3 and
// underflow 4, ln of a negative number 1 and of zero 2.
TEST(ClassicShared, StatusesBecomeClassicCodes) {
  struct row {
    void (*f)(long long, const double*, double*, long long);
    double x;
    int32_t code;
  } rows[] = {{vmdExp_64, 800.0, 3}, {vmdExp_64, -800.0, 4}, {vmdLn_64, -1.0, 1}, {vmdLn_64, 0.0, 2}};
  TrxErrorCallBack previous = trxSetErrorCallBack(record);
  for (const row& r : rows) {
    g_codes.clear();
    trxClearErrStatus();
    double x[2] = {1.0, r.x}, y[2];
    r.f(2, x, y, CRUX_CLASSIC_HA | CRUX_CLASSIC_ERRMODE_CALLBACK);
    EXPECT_EQ(trxGetErrStatus(), r.code) << r.x;
    ASSERT_EQ(g_codes.size(), 1u) << r.x;
    EXPECT_EQ(g_codes[0], r.code);
  }
  trxSetErrorCallBack(previous);
  trxClearErrStatus();
}

TEST(ClassicShared, AddIsOneRoundedAdditionPerPart) {
  const float fa[] = {1.0f, 0x1p-24f, -0.0f, INFINITY, 3.4e38f, 1.0f};
  const float fb[] = {0x1p-24f, 1.0f, -0.0f, -INFINITY, 3.4e38f, -1.0f};
  float fy[std::size(fa)];
  vmsAdd_64(std::size(fa), fa, fb, fy, CRUX_CLASSIC_EP);
  for (size_t i = 0; i < std::size(fa); ++i) {
    float want = fa[i] + fb[i];
    EXPECT_TRUE(same_bits(fy[i], want) || (std::isnan(fy[i]) && std::isnan(want))) << i;
  }
  EXPECT_TRUE(std::signbit(fy[2]));  // -0 + -0
  _CRUX_Complex16 za[2] = {{1, 0x1p-53}, {-2, 5}}, zb[2] = {{0x1p-53, 1}, {2, -5}}, zy[2];
  vmzAddI_64(2, za, 1, zb, 1, zy, 1, CRUX_CLASSIC_HA);
  EXPECT_EQ(zy[0].real, 1.0);
  EXPECT_EQ(zy[0].imag, 1.0);
  EXPECT_EQ(zy[1].real, 0.0);
  EXPECT_EQ(zy[1].imag, 0.0);
  _CRUX_Complex8 ca[1] = {{1.5f, -2.5f}}, cy[1];
  vmcAdd_64(1, ca, ca, cy, CRUX_CLASSIC_LA);  // both inputs the same array
  EXPECT_EQ(cy[0].real, 3.0f);
  EXPECT_EQ(cy[0].imag, -5.0f);
  double d[6] = {1, -1, 2, -2, 3, -3};
  vmdAddI_64(3, d, 2, d, 2, d, 2, CRUX_CLASSIC_HA);  // in place, every other element
  EXPECT_EQ(d[0], 2.0);
  EXPECT_EQ(d[2], 4.0);
  EXPECT_EQ(d[4], 6.0);
  EXPECT_EQ(d[5], -3.0);
}

}  // namespace
