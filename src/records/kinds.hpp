// Argument kinds with one output vector, as the shared layers see them.
//
// The public overloads, the host driver, the OpenMP wrapper and the OpenMP C
// entries are each written once, as templates over a kind; a kind says how
// many input vectors it has, which record leaves and classic records carry
// it, and how its classic record is built.
//   v11   one input vector a,          y[i] = f(a[i])
//   v21   two input vectors a and b,   y[i] = f(a[i], b[i])
//   v31   three input vectors a, b, c, y[i] = f(a[i], b[i], c[i])
//   v12   one input vector a, two outputs y and z: (y[i], z[i]) = f(a[i])
#pragma once

#include <utility>

#include "records/classic_input.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail::kinds {

// A kind is named after its record leaves (input::usm::linear::<kind>, ...,
// classic::input::strided::<kind>) and builder (classic::input::make_<kind>);
// linear_fn/increment_fn name the classic function types of its
// contiguous and increment calls in classic::input::typed_vxx.
#define CRUX_VM_KIND(kind, n_inputs, linear_fn_name, increment_fn_name)                   \
    struct kind {                                                                          \
        static constexpr int inputs = n_inputs;                                            \
        static constexpr const char* name = #kind;                                         \
                                                                                           \
        template <typename T, typename R>                                                  \
        using usm_linear = input::usm::linear::kind<T, R>;                                 \
        template <typename T, typename R>                                                  \
        using usm_strided = input::usm::strided::kind<T, R>;                               \
        template <typename T, typename R>                                                  \
        using buffer_linear = input::buffer::linear::kind<T, R>;                           \
        template <typename T, typename R>                                                  \
        using buffer_strided = input::buffer::strided::kind<T, R>;                         \
                                                                                           \
        template <typename CT, typename CR>                                                \
        using classic_linear = classic::input::linear::kind<CT, CR>;                       \
        template <typename CT, typename CR>                                                \
        using classic_strided = classic::input::strided::kind<CT, CR>;                     \
        template <typename CT, typename CR>                                                \
        using linear_fn = typename classic::input::typed_vxx<CT, CR>::linear_fn_name;      \
        template <typename CT, typename CR>                                                \
        using increment_fn = typename classic::input::typed_vxx<CT, CR>::increment_fn_name; \
                                                                                           \
        template <typename CT, typename CR, typename... A>                                 \
        static auto make_classic(A&&... args) {                                            \
            return classic::input::make_##kind<CT, CR>(std::forward<A>(args)...);          \
        }                                                                                  \
    };

CRUX_VM_KIND(v11, 1, linear_fn, increment_fn)
CRUX_VM_KIND(v21, 2, linear2_fn, increment2_fn)
CRUX_VM_KIND(v31, 3, linear3_fn, increment3_fn)
CRUX_VM_KIND(v12, 1, linear12_fn, increment12_fn)
#undef CRUX_VM_KIND

// Output vectors of a kind: one, except for the two-output kinds.
template <typename Kind>
inline constexpr int outputs_of = 1;
template <>
inline constexpr int outputs_of<v12> = 2;

} // namespace veld::crux::vm::detail::kinds
