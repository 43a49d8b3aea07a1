// The OpenMP C entries of one input and one output are the kind-generic
// family's v11 members.
#pragma once

#include "openmp/c_entries.hpp"
