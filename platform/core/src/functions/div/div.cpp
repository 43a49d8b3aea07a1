// Classic division: vm{s,d,c,z}Div_64 and vm{s,d,c,z}DivI_64.
//
// The routines are the vector-math library's own scalar algorithms, taken as
// inline bodies from its freestanding headers (src/functions/div/scalar/),
// compiled per instruction set with internal linkage (see exp.cpp).
// Accuracy code 1 la, 2 ha, 3 ep selects the functor of that accuracy (float
// ha is the double-step functor); real division reports a zero divisor, the
// complex la and ha quotients report overflow.
#include <complex>

#include "classic_function.hpp"
#include "functions/div/scalar/div_bodies.hpp"

#define CRUX_CORE_DIV(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body

//            t  Function  a                b                y                la                          ha                               ep
CRUX_CORE_V21(s, Div,      float,           float,           float,           CRUX_CORE_DIV(div_s_la_gen), CRUX_CORE_DIV(div_s_ha_fp64only), CRUX_CORE_DIV(div_s_ep_gen))
CRUX_CORE_V21(d, Div,      double,          double,          double,          CRUX_CORE_DIV(div_d_la_gen), CRUX_CORE_DIV(div_d_ha_gen),      CRUX_CORE_DIV(div_d_ep_gen))
CRUX_CORE_V21(c, Div,      _CRUX_Complex8,  _CRUX_Complex8,  _CRUX_Complex8,  CRUX_CORE_DIV(div_c_la_gen), CRUX_CORE_DIV(div_c_ha_gen),      CRUX_CORE_DIV(div_c_ep_gen))
CRUX_CORE_V21(z, Div,      _CRUX_Complex16, _CRUX_Complex16, _CRUX_Complex16, CRUX_CORE_DIV(div_z_la_gen), CRUX_CORE_DIV(div_z_ha_gen),      CRUX_CORE_DIV(div_z_ep_gen))
