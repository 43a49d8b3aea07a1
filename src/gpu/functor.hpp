// Functor tags: one empty type per GPU variant, in gpu::zanth::functor, named
// like the variant.  The tag names the variant's kernels and selects its
// scalar functor gpu::zanth::scalar::<variant> through the static `apply`;
// its element types and its number of inputs come from the functor's
// signature int(const Tin* a, [const Tin* b, ...] Tout* y).
#pragma once

#include <tuple>
#include <type_traits>

#include <sycl/sycl.hpp>

namespace veld::crux::vm::detail::gpu::zanth {

template <typename Fn>
struct scalar_signature;

template <typename... Args>
struct scalar_signature<int (*)(Args...)> {
    using args = std::tuple<Args...>;
    static constexpr int inputs = static_cast<int>(sizeof...(Args)) - 1;
    using in_type = std::remove_const_t<std::remove_pointer_t<std::tuple_element_t<0, args>>>;
    using out_type = std::remove_pointer_t<std::tuple_element_t<sizeof...(Args) - 1, args>>;
};
template <typename... Args>
struct scalar_signature<int (*)(Args...) noexcept> : scalar_signature<int (*)(Args...)> {};

} // namespace veld::crux::vm::detail::gpu::zanth

// A tag whose apply calls `callee` (the exported scalar functor, or an inline
// body of the same computation that the kernel loops can inline); `body`
// points to it for the host's two-pass chunk loops (gpu/host_chunk.hpp).
#define CRUX_VM_GPU_FUNCTOR_TAG_CALLING(name, callee)                                                     \
    namespace veld::crux::vm::detail::gpu::zanth::functor {                                              \
    struct name {                                                                                        \
        using signature = scalar_signature<decltype(&::veld::crux::vm::detail::gpu::zanth::scalar::name)>; \
        using in_type = typename signature::in_type;                                                     \
        using out_type = typename signature::out_type;                                                   \
        static constexpr int inputs = signature::inputs;                                                 \
        static constexpr auto body = &callee;                                                            \
        template <typename... P>                                                                         \
        __attribute__((always_inline)) static inline int apply(P... p) {                                 \
            return callee(p...);                                                                         \
        }                                                                                                \
    };                                                                                                   \
    }

#define CRUX_VM_GPU_FUNCTOR_TAG(name) \
    CRUX_VM_GPU_FUNCTOR_TAG_CALLING(name, ::veld::crux::vm::detail::gpu::zanth::scalar::name)

// A tag over the inline body scalar::impl::<name>_body, for function folders
// that provide one: the kernel loops then inline the computation.
#define CRUX_VM_GPU_FUNCTOR_TAG_INLINE(name) \
    CRUX_VM_GPU_FUNCTOR_TAG_CALLING(name, ::veld::crux::vm::detail::gpu::zanth::scalar::impl::name##_body)
