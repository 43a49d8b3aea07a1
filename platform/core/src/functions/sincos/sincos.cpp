// Classic sine-cosine: vm{s,d}SinCos_64 and vm{s,d}SinCosI_64, the sine into
// the first output and the cosine into the second.
//
// The routines are the vector-math library's own scalar algorithms, taken as
// inline bodies from its freestanding headers (src/functions/sincos/scalar/;
// see exp.cpp for how they are compiled).  Accuracy code 1 la, 2 ha, 3 ep
// selects the functor of that accuracy (float ha is the fp64only functor).
#include "classic_function_v12.hpp"
#include "functions/sincos/scalar/sincos_bodies.hpp"

#define CRUX_CORE_SINCOS(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body

//            t  Function  type    la                                ha                                    ep
CRUX_CORE_V12(s, SinCos,   float,  CRUX_CORE_SINCOS(sincos_s_la_gen), CRUX_CORE_SINCOS(sincos_s_ha_fp64only), CRUX_CORE_SINCOS(sincos_s_ep_gen))
CRUX_CORE_V12(d, SinCos,   double, CRUX_CORE_SINCOS(sincos_d_la_gen), CRUX_CORE_SINCOS(sincos_d_ha_gen),      CRUX_CORE_SINCOS(sincos_d_ep_gen))
