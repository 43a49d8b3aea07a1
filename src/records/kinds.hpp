// Argument kinds with one output vector, as the shared layers see them.
//
// The public overloads, the host driver, the OpenMP wrapper and the OpenMP C
// entries are each written once, as templates over a kind; a kind says how
// many input vectors it has, which record leaves and classic records carry
// it, and how its classic record is built.
//   v11   one input vector a,          y[i] = f(a[i])
//   v21   two input vectors a and b,   y[i] = f(a[i], b[i])
#pragma once

#include <utility>

#include "records/classic_input.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail::kinds {

struct v11 {
    static constexpr int inputs = 1;
    static constexpr const char* name = "v11";

    template <typename T, typename R>
    using usm_linear = input::usm::linear::v11<T, R>;
    template <typename T, typename R>
    using usm_strided = input::usm::strided::v11<T, R>;
    template <typename T, typename R>
    using buffer_linear = input::buffer::linear::v11<T, R>;
    template <typename T, typename R>
    using buffer_strided = input::buffer::strided::v11<T, R>;

    template <typename CT, typename CR>
    using classic_linear = classic::input::linear::v11<CT, CR>;
    template <typename CT, typename CR>
    using classic_strided = classic::input::strided::v11<CT, CR>;
    template <typename CT, typename CR>
    using linear_fn = typename classic::input::typed_vxx<CT, CR>::linear_fn;
    template <typename CT, typename CR>
    using increment_fn = typename classic::input::typed_vxx<CT, CR>::increment_fn;

    template <typename CT, typename CR, typename... A>
    static auto make_classic(A&&... args) {
        return classic::input::make_v11<CT, CR>(std::forward<A>(args)...);
    }
};

struct v21 {
    static constexpr int inputs = 2;
    static constexpr const char* name = "v21";

    template <typename T, typename R>
    using usm_linear = input::usm::linear::v21<T, R>;
    template <typename T, typename R>
    using usm_strided = input::usm::strided::v21<T, R>;
    template <typename T, typename R>
    using buffer_linear = input::buffer::linear::v21<T, R>;
    template <typename T, typename R>
    using buffer_strided = input::buffer::strided::v21<T, R>;

    template <typename CT, typename CR>
    using classic_linear = classic::input::linear::v21<CT, CR>;
    template <typename CT, typename CR>
    using classic_strided = classic::input::strided::v21<CT, CR>;
    template <typename CT, typename CR>
    using linear_fn = typename classic::input::typed_vxx<CT, CR>::linear2_fn;
    template <typename CT, typename CR>
    using increment_fn = typename classic::input::typed_vxx<CT, CR>::increment2_fn;

    template <typename CT, typename CR, typename... A>
    static auto make_classic(A&&... args) {
        return classic::input::make_v21<CT, CR>(std::forward<A>(args)...);
    }
};

} // namespace veld::crux::vm::detail::kinds
