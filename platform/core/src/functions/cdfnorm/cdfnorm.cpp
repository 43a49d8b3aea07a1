// Classic normal distribution function: vm{s,d}CdfNorm_64 and
// vm{s,d}CdfNormI_64.
//
// The routines are the vector-math library's own scalar algorithms, taken as
// inline bodies from its freestanding headers (src/functions/cdfnorm/scalar/;
// the methods are described there; see exp.cpp for how they are compiled).
// Accuracy code 1 la, 2 ha, 3 ep selects the functor of that accuracy.
#include "classic_function.hpp"
#include "functions/cdfnorm/scalar/cdfnorm_bodies.hpp"

#define CRUX_CORE_CDFNORM(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body

//            t  Function  input   output  la                                        ha                                        ep
CRUX_CORE_V11(s, CdfNorm,  float,  float,  CRUX_CORE_CDFNORM(cdfnorm_s_la_fp64only), CRUX_CORE_CDFNORM(cdfnorm_s_ha_fp64only), CRUX_CORE_CDFNORM(cdfnorm_s_ep_fp64only))
CRUX_CORE_V11(d, CdfNorm,  double, double, CRUX_CORE_CDFNORM(cdfnorm_d_la_gen),      CRUX_CORE_CDFNORM(cdfnorm_d_ha_gen),      CRUX_CORE_CDFNORM(cdfnorm_d_ep_gen))
