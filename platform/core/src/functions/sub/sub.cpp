// Classic subtraction: vm{s,d,c,z}Sub_64 and vm{s,d,c,z}SubI_64.
//
// The routines are the vector-math library's own scalar algorithms, taken as
// inline bodies from its freestanding headers (src/functions/sub/scalar/),
// compiled per instruction set with internal linkage (see exp.cpp).
// Accuracy code 1 la, 2 ha, 3 ep selects the functor of that accuracy: the
// complex la and ha differences report overflow when finite parts give an infinite
// part.
#include <complex>

#include "classic_function.hpp"
#include "functions/sub/scalar/sub_bodies.hpp"

#define CRUX_CORE_SUB(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body

//            t  Function  a                b                y                la                          ha                          ep
CRUX_CORE_V21(s, Sub,      float,           float,           float,           CRUX_CORE_SUB(sub_s_la_gen), CRUX_CORE_SUB(sub_s_ha_gen), CRUX_CORE_SUB(sub_s_ep_gen))
CRUX_CORE_V21(d, Sub,      double,          double,          double,          CRUX_CORE_SUB(sub_d_la_gen), CRUX_CORE_SUB(sub_d_ha_gen), CRUX_CORE_SUB(sub_d_ep_gen))
CRUX_CORE_V21(c, Sub,      _CRUX_Complex8,  _CRUX_Complex8,  _CRUX_Complex8,  CRUX_CORE_SUB(sub_c_la_gen), CRUX_CORE_SUB(sub_c_ha_gen), CRUX_CORE_SUB(sub_c_ep_gen))
CRUX_CORE_V21(z, Sub,      _CRUX_Complex16, _CRUX_Complex16, _CRUX_Complex16, CRUX_CORE_SUB(sub_z_la_gen), CRUX_CORE_SUB(sub_z_ha_gen), CRUX_CORE_SUB(sub_z_ep_gen))
