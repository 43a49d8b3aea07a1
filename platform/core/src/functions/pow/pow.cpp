// Classic power: vm{s,d,c,z}Pow_64 and vm{s,d,c,z}PowI_64.
//
// The real routines are the vector-math library's own scalar algorithms,
// taken as inline bodies from its freestanding headers
// (src/functions/pow/scalar/; the methods are described there; see exp.cpp
// for how they are compiled).  Accuracy code 1 la, 2 ha, 3 ep selects the
// functor of that accuracy (float la is the gen functor, float ha the
// fp64only one, double the gen ones).  The complex routines are the core's own
// (complex_pow.hpp), one for every accuracy.
#include <complex>

#include "classic_function.hpp"
#include "functions/pow/complex_pow.hpp"
#include "functions/pow/scalar/pow_bodies.hpp"

#define CRUX_CORE_POW(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body
#define CRUX_CORE_CPOW(t) ::crux::core::fn::complex_pow_##t

//            t  Function  a                b                y                la                           ha                                ep
CRUX_CORE_V21(s, Pow,      float,           float,           float,           CRUX_CORE_POW(pow_s_la_gen), CRUX_CORE_POW(pow_s_ha_fp64only), CRUX_CORE_POW(pow_s_ep_gen))
CRUX_CORE_V21(d, Pow,      double,          double,          double,          CRUX_CORE_POW(pow_d_la_gen), CRUX_CORE_POW(pow_d_ha_gen),      CRUX_CORE_POW(pow_d_ep_gen))
CRUX_CORE_V21(c, Pow,      _CRUX_Complex8,  _CRUX_Complex8,  _CRUX_Complex8,  CRUX_CORE_CPOW(c),            CRUX_CORE_CPOW(c),                 CRUX_CORE_CPOW(c))
CRUX_CORE_V21(z, Pow,      _CRUX_Complex16, _CRUX_Complex16, _CRUX_Complex16, CRUX_CORE_CPOW(z),            CRUX_CORE_CPOW(z),                 CRUX_CORE_CPOW(z))
