// Classic sine: vm{s,d,c,z}Sin_64 and vm{s,d,c,z}SinI_64.
//
// The real routines are the vector-math library's own scalar algorithms,
// taken as inline bodies from its freestanding headers
// (src/functions/sin/scalar/; the methods are described there; see exp.cpp
// for how they are compiled). Accuracy code 1 la, 2 ha, 3 ep selects the
// functor of that accuracy (float ha is the fp64only functor). The complex
// routines are the core's own (../cos/complex_sincos.hpp), one for every
// accuracy.
#include <complex>

#include "classic_function.hpp"
#include "functions/cos/complex_sincos.hpp"
#include "functions/sin/scalar/sin_bodies.hpp"

#define CRUX_CORE_SIN(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body
#define CRUX_CORE_CSIN(t) ::crux::core::fn::complex_sin_##t

//            t  Function  input            output           la                          ha                               ep
CRUX_CORE_V11(s, Sin,      float,           float,           CRUX_CORE_SIN(sin_s_la_gen), CRUX_CORE_SIN(sin_s_ha_fp64only), CRUX_CORE_SIN(sin_s_ep_gen))
CRUX_CORE_V11(d, Sin,      double,          double,          CRUX_CORE_SIN(sin_d_la_gen), CRUX_CORE_SIN(sin_d_ha_gen),      CRUX_CORE_SIN(sin_d_ep_gen))
CRUX_CORE_V11(c, Sin,      _CRUX_Complex8,  _CRUX_Complex8,  CRUX_CORE_CSIN(c),            CRUX_CORE_CSIN(c),                 CRUX_CORE_CSIN(c))
CRUX_CORE_V11(z, Sin,      _CRUX_Complex16, _CRUX_Complex16, CRUX_CORE_CSIN(z),            CRUX_CORE_CSIN(z),                 CRUX_CORE_CSIN(z))
