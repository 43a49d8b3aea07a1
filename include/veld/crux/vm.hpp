// Vectorised elementwise mathematical functions for SYCL 2020 programs.
#pragma once

#include <veld/crux/exception.hpp>
#include <veld/crux/slice.hpp>
#include <veld/crux/vm/enums.hpp>
#include <veld/crux/vm/error_handler.hpp>
#include <veld/crux/vm/mode_status.hpp>
#include <veld/crux/vm/overloads.hpp>

#include <veld/crux/vm/functions/abs.hpp>
#include <veld/crux/vm/functions/add.hpp>
#include <veld/crux/vm/functions/exp.hpp>
#include <veld/crux/vm/functions/ln.hpp>
#include <veld/crux/vm/functions/sqrt.hpp>
