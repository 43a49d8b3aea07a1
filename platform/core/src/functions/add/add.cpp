// Classic addition: vm{s,d,c,z}Add_64 and vm{s,d,c,z}AddI_64.
//
// The routines are the vector-math library's own scalar algorithms, taken as
// inline bodies from its freestanding headers (src/functions/add/scalar/),
// compiled per instruction set with internal linkage (see exp.cpp).
// Accuracy code 1 la, 2 ha, 3 ep selects the functor of that accuracy: the
// complex la and ha sums report overflow when finite parts give an infinite
// part.
#include <complex>

#include "classic_function.hpp"
#include "functions/add/scalar/add_bodies.hpp"

#define CRUX_CORE_ADD(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body

//            t  Function  a                b                y                la                          ha                          ep
CRUX_CORE_V21(s, Add,      float,           float,           float,           CRUX_CORE_ADD(add_s_la_gen), CRUX_CORE_ADD(add_s_ha_gen), CRUX_CORE_ADD(add_s_ep_gen))
CRUX_CORE_V21(d, Add,      double,          double,          double,          CRUX_CORE_ADD(add_d_la_gen), CRUX_CORE_ADD(add_d_ha_gen), CRUX_CORE_ADD(add_d_ep_gen))
CRUX_CORE_V21(c, Add,      _CRUX_Complex8,  _CRUX_Complex8,  _CRUX_Complex8,  CRUX_CORE_ADD(add_c_la_gen), CRUX_CORE_ADD(add_c_ha_gen), CRUX_CORE_ADD(add_c_ep_gen))
CRUX_CORE_V21(z, Add,      _CRUX_Complex16, _CRUX_Complex16, _CRUX_Complex16, CRUX_CORE_ADD(add_z_la_gen), CRUX_CORE_ADD(add_z_ha_gen), CRUX_CORE_ADD(add_z_ep_gen))
