// A strided selection of a vector argument: elements start + k*stride,
// k = 0 .. size-1.
#pragma once

#include <cstdint>

namespace veld::crux {

struct slice {
    std::int64_t start = 0;
    std::int64_t size = 0;
    std::int64_t stride = 1;
};

} // namespace veld::crux
