// Classic exponential: vm{s,d,c,z}Exp_64 and vm{s,d,c,z}ExpI_64.
//
// The routines are the vector-math library's own scalar algorithms, taken as
// inline bodies from its freestanding headers (src/functions/exp/scalar/; the
// methods are described there), so the host path and the device kernels give
// the same bits.  The bodies live in unnamed namespaces: every
// instruction-set build of this file compiles its own copy with internal
// linkage, and the copies never meet at link time.  <complex> comes first
// because the blocks step through std::complex operands, which the
// freestanding prelude only declares.
// Accuracy code 1 la, 2 ha, 3 ep selects the functor of that accuracy;
// complex double ha is the table-free functor.
#include <complex>

#include "classic_function.hpp"
#include "functions/exp/scalar/exp_bodies.hpp"

#define CRUX_CORE_EXP(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body

//            t  Function  input            output           la                          ha                            ep
CRUX_CORE_V11(s, Exp,      float,           float,           CRUX_CORE_EXP(exp_s_la_gen), CRUX_CORE_EXP(exp_s_ha_gen),   CRUX_CORE_EXP(exp_s_ep_gen))
CRUX_CORE_V11(d, Exp,      double,          double,          CRUX_CORE_EXP(exp_d_la_gen), CRUX_CORE_EXP(exp_d_ha_gen),   CRUX_CORE_EXP(exp_d_ep_gen))
CRUX_CORE_V11(c, Exp,      _CRUX_Complex8,  _CRUX_Complex8,  CRUX_CORE_EXP(exp_c_la_gen), CRUX_CORE_EXP(exp_c_ha_gen),   CRUX_CORE_EXP(exp_c_ep_gen))
CRUX_CORE_V11(z, Exp,      _CRUX_Complex16, _CRUX_Complex16, CRUX_CORE_EXP(exp_z_la_gen), CRUX_CORE_EXP(exp_z_ha_nolut), CRUX_CORE_EXP(exp_z_ep_gen))
