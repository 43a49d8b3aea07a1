// Classic square root: vm{s,d,c,z}Sqrt_64 and vm{s,d,c,z}SqrtI_64.
//
// The routines are the vector-math library's own scalar algorithms, taken as
// inline bodies from its freestanding headers (src/functions/sqrt/scalar/;
// the methods are described there; see exp.cpp for how they are compiled).
// Accuracy code 1 la, 2 ha, 3 ep selects the functor of that accuracy. The
// real square roots report a domain error for every argument whose sign bit
// is set except -0; the complex ones never report.
#include <complex>

#include "classic_function.hpp"
#include "functions/sqrt/scalar/sqrt_bodies.hpp"

#define CRUX_CORE_SQRT(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body

//            t  Function  input            output           la                            ha                            ep
CRUX_CORE_V11(s, Sqrt,     float,           float,           CRUX_CORE_SQRT(sqrt_s_la_gen), CRUX_CORE_SQRT(sqrt_s_ha_gen), CRUX_CORE_SQRT(sqrt_s_ep_gen))
CRUX_CORE_V11(d, Sqrt,     double,          double,          CRUX_CORE_SQRT(sqrt_d_la_gen), CRUX_CORE_SQRT(sqrt_d_ha_gen), CRUX_CORE_SQRT(sqrt_d_ep_gen))
CRUX_CORE_V11(c, Sqrt,     _CRUX_Complex8,  _CRUX_Complex8,  CRUX_CORE_SQRT(sqrt_c_la_gen), CRUX_CORE_SQRT(sqrt_c_ha_gen), CRUX_CORE_SQRT(sqrt_c_ep_gen))
CRUX_CORE_V11(z, Sqrt,     _CRUX_Complex16, _CRUX_Complex16, CRUX_CORE_SQRT(sqrt_z_la_gen), CRUX_CORE_SQRT(sqrt_z_ha_gen), CRUX_CORE_SQRT(sqrt_z_ep_gen))
