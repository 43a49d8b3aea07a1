// The host driver of one input and one output is the kind-generic driver's
// v11 instance.
#pragma once

#include "cpu/host_driver.hpp"
