// Classic absolute value: vm{s,d,c,z}Abs_64 and vm{s,d,c,z}AbsI_64.
// Complex inputs give real moduli.

#include "classic_function.hpp"
#include "functions/abs/abs_scalar.hpp"

//            t  Function  input            output  la             ha             ep
CRUX_CORE_V11(s, Abs,      float,           float,  fn::abs_s,     fn::abs_s,     fn::abs_s)
CRUX_CORE_V11(d, Abs,      double,          double, fn::abs_d,     fn::abs_d,     fn::abs_d)
CRUX_CORE_V11(c, Abs,      _CRUX_Complex8,  float,  fn::abs_c_ep,  fn::abs_c_ha,  fn::abs_c_ep)
CRUX_CORE_V11(z, Abs,      _CRUX_Complex16, double, fn::abs_z_la,  fn::abs_z_ha,  fn::abs_z_ep)
