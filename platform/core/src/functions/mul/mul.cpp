// Classic multiplication: vm{s,d,c,z}Mul_64 and vm{s,d,c,z}MulI_64.
//
// The routines are the vector-math library's own scalar algorithms, taken as
// inline bodies from its freestanding headers (src/functions/mul/scalar/),
// compiled per instruction set with internal linkage (see exp.cpp).
// Accuracy code 1 la, 2 ha, 3 ep selects the functor of that accuracy (the
// gen functors; complex la and ha report overflow).
#include <complex>

#include "classic_function.hpp"
#include "functions/mul/scalar/mul_bodies.hpp"

#define CRUX_CORE_MUL(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body

//            t  Function  a                b                y                la                          ha                          ep
CRUX_CORE_V21(s, Mul,      float,           float,           float,           CRUX_CORE_MUL(mul_s_la_gen), CRUX_CORE_MUL(mul_s_ha_gen), CRUX_CORE_MUL(mul_s_ep_gen))
CRUX_CORE_V21(d, Mul,      double,          double,          double,          CRUX_CORE_MUL(mul_d_la_gen), CRUX_CORE_MUL(mul_d_ha_gen), CRUX_CORE_MUL(mul_d_ep_gen))
CRUX_CORE_V21(c, Mul,      _CRUX_Complex8,  _CRUX_Complex8,  _CRUX_Complex8,  CRUX_CORE_MUL(mul_c_la_gen), CRUX_CORE_MUL(mul_c_ha_gen), CRUX_CORE_MUL(mul_c_ep_gen))
CRUX_CORE_V21(z, Mul,      _CRUX_Complex16, _CRUX_Complex16, _CRUX_Complex16, CRUX_CORE_MUL(mul_z_la_gen), CRUX_CORE_MUL(mul_z_ha_gen), CRUX_CORE_MUL(mul_z_ep_gen))
