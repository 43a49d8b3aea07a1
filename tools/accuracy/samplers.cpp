// Hard regions of each measured function, in terms of the element format so
// that one description serves half, float and double.
#include "samplers.hpp"

namespace crux_measure {

namespace {
constexpr double kLn2 = 0.6931471805599453;
}

std::vector<Region> exp_domain(const Format& f, bool complex) {
  const double over = (f.emax + 1) * kLn2;        // e^x overflows from here
  const double sub = f.emin * kLn2;               // e^x becomes subnormal
  const double zero = (f.emin - f.p) * kLn2;      // e^x rounds to zero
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
  const double big = largest(f);
  return {
      {"moderate", {-10, 10}, {-10, 10}},
      {"near 0", {-1e-3, 1e-3}, {-1e-3, 1e-3}},
      {"large angles", {-5, 5}, {1e3, 1e8}},
      {"huge angles", {-5, 5}, {1e8, big}},
      {"angles near pi/2 and pi", {-2, 2}, {1.5, 3.2}},
      {"near overflow", {over - 1, 2 * over}, {-4, 4}},
      {"near underflow", {2 * zero, sub + 1}, {-4, 4}},
      {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
  };
}

std::vector<Region> log_domain(const Format& f, bool complex) {
  const double big = largest(f);
  const double tiny = smallest_normal(f);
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
}

std::vector<Region> abs_domain(const Format& f, bool complex) {
  const double big = largest(f);
  const double tiny = smallest_normal(f);
  if (!complex) return {{"subnormal x", {-tiny, tiny}}};
  return {
      {"moderate", {-10, 10}, {-10, 10}},
      {"near overflow", {big / 4, big}, {big / 4, big}},
      {"subnormal parts", {-tiny, tiny}, {-tiny, tiny}},
      {"unequal scales", {1, 2}, {-1e-10, 1e-10}},
  };
}

}  // namespace crux_measure
