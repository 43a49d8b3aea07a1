// The OpenMP wrapper of one input and one output is the kind-generic
// wrapper's v11 instance.
#pragma once

#include "openmp/wrapper.hpp"
