// Classic addition: vm{s,d,c,z}Add_64 and vm{s,d,c,z}AddI_64.

#include "classic_function.hpp"
#include "functions/add/add_scalar.hpp"

//            t  Function  a                b                y                la          ha          ep
CRUX_CORE_V21(s, Add,      float,           float,           float,           fn::add_s,  fn::add_s,  fn::add_s)
CRUX_CORE_V21(d, Add,      double,          double,          double,          fn::add_d,  fn::add_d,  fn::add_d)
CRUX_CORE_V21(c, Add,      _CRUX_Complex8,  _CRUX_Complex8,  _CRUX_Complex8,  fn::add_c,  fn::add_c,  fn::add_c)
CRUX_CORE_V21(z, Add,      _CRUX_Complex16, _CRUX_Complex16, _CRUX_Complex16, fn::add_z,  fn::add_z,  fn::add_z)
