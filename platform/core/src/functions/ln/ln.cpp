// Classic natural logarithm: vm{s,d,c,z}Ln_64 and vm{s,d,c,z}LnI_64.
//
// The routines are the vector-math library's own scalar algorithms, taken as
// inline bodies from its freestanding headers (src/functions/ln/scalar/),
// compiled per instruction set with internal linkage (see exp.cpp).
// Accuracy code 1 la, 2 ha, 3 ep selects the functor of that accuracy;
// complex double ha is the table-free functor.
#include <complex>

#include "classic_function.hpp"
#include "functions/ln/scalar/ln_bodies.hpp"

#define CRUX_CORE_LN(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body

//            t  Function  input            output           la                        ha                          ep
CRUX_CORE_V11(s, Ln,       float,           float,           CRUX_CORE_LN(ln_s_la_gen), CRUX_CORE_LN(ln_s_ha_gen),   CRUX_CORE_LN(ln_s_ep_gen))
CRUX_CORE_V11(d, Ln,       double,          double,          CRUX_CORE_LN(ln_d_la_gen), CRUX_CORE_LN(ln_d_ha_gen),   CRUX_CORE_LN(ln_d_ep_gen))
CRUX_CORE_V11(c, Ln,       _CRUX_Complex8,  _CRUX_Complex8,  CRUX_CORE_LN(ln_c_la_gen), CRUX_CORE_LN(ln_c_ha_gen),   CRUX_CORE_LN(ln_c_ep_gen))
CRUX_CORE_V11(z, Ln,       _CRUX_Complex16, _CRUX_Complex16, CRUX_CORE_LN(ln_z_la_gen), CRUX_CORE_LN(ln_z_ha_nolut), CRUX_CORE_LN(ln_z_ep_gen))
