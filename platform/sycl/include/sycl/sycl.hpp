// Host SYCL 2020 runtime: the whole interface.
#ifndef CRUX_SYCL_SYCL_HPP
#define CRUX_SYCL_SYCL_HPP

#include "detail/defs.hpp"
#include "detail/half_type.hpp"
#include "detail/host_builtins.hpp"
#include "detail/runtime.hpp"
#include "detail/objects.hpp"
#include "detail/queue.hpp"
#include "detail/usm.hpp"
#include "detail/types.hpp"
#include "detail/buffer.hpp"
#include "detail/math.hpp"
#include "detail/interop.hpp"
#include "detail/device_image.hpp"

#endif  // CRUX_SYCL_SYCL_HPP
