// Classic cosine: vm{s,d,c,z}Cos_64 and vm{s,d,c,z}CosI_64.
//
// The real routines are the vector-math library's own scalar algorithms,
// taken as inline bodies from its freestanding headers
// (src/functions/cos/scalar/; the methods are described there; see exp.cpp
// for how they are compiled). Accuracy code 1 la, 2 ha, 3 ep selects the
// functor of that accuracy (float ha is the fp64only functor). The complex
// routines are the core's own (complex_sincos.hpp), one for every accuracy.
#include <complex>

#include "classic_function.hpp"
#include "functions/cos/complex_sincos.hpp"
#include "functions/cos/scalar/cos_bodies.hpp"

#define CRUX_CORE_COS(v) ::veld::crux::vm::detail::gpu::zanth::scalar::impl::v##_body
#define CRUX_CORE_CCOS(t) ::crux::core::fn::complex_cos_##t

//            t  Function  input            output           la                          ha                               ep
CRUX_CORE_V11(s, Cos,      float,           float,           CRUX_CORE_COS(cos_s_la_gen), CRUX_CORE_COS(cos_s_ha_fp64only), CRUX_CORE_COS(cos_s_ep_gen))
CRUX_CORE_V11(d, Cos,      double,          double,          CRUX_CORE_COS(cos_d_la_gen), CRUX_CORE_COS(cos_d_ha_gen),      CRUX_CORE_COS(cos_d_ep_gen))
CRUX_CORE_V11(c, Cos,      _CRUX_Complex8,  _CRUX_Complex8,  CRUX_CORE_CCOS(c),            CRUX_CORE_CCOS(c),                 CRUX_CORE_CCOS(c))
CRUX_CORE_V11(z, Cos,      _CRUX_Complex16, _CRUX_Complex16, CRUX_CORE_CCOS(z),            CRUX_CORE_CCOS(z),                 CRUX_CORE_CCOS(z))
