// Vectorised elementwise mathematical functions for SYCL 2020 programs.
#pragma once

#include <veld/crux/exception.hpp>
#include <veld/crux/slice.hpp>
#include <veld/crux/vm/enums.hpp>
#include <veld/crux/vm/error_handler.hpp>
#include <veld/crux/vm/mode_status.hpp>
#include <veld/crux/vm/overloads.hpp>

// Every function's header (veld/crux/vm/functions/<f>.hpp), generated with
// the list from the function descriptors.
#include <veld/crux/vm/functions.hpp>
