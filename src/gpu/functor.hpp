// Functor tags: one empty type per GPU variant, in gpu::zanth::functor, named
// like the variant.  The tag names the variant's kernels and selects its
// scalar functor gpu::zanth::scalar::<variant> through the static `apply`;
// its element types come from the functor's signature.
#pragma once

#include <sycl/sycl.hpp>

namespace veld::crux::vm::detail::gpu::zanth {

template <typename Fn>
struct scalar_signature;

template <typename Tin, typename Tout>
struct scalar_signature<int (*)(const Tin*, Tout*)> {
    using in_type = Tin;
    using out_type = Tout;
};
template <typename Tin, typename Tout>
struct scalar_signature<int (*)(const Tin*, Tout*) noexcept> : scalar_signature<int (*)(const Tin*, Tout*)> {};

} // namespace veld::crux::vm::detail::gpu::zanth

// A tag whose apply calls `callee` (the exported scalar functor, or an inline
// body of the same computation that the kernel loops can inline).
#define CRUX_VM_GPU_FUNCTOR_TAG_CALLING(name, callee)                                                     \
    namespace veld::crux::vm::detail::gpu::zanth::functor {                                              \
    struct name {                                                                                        \
        using signature = scalar_signature<decltype(&::veld::crux::vm::detail::gpu::zanth::scalar::name)>; \
        using in_type = typename signature::in_type;                                                     \
        using out_type = typename signature::out_type;                                                   \
        __attribute__((always_inline)) static inline int apply(const in_type* a, out_type* y) {         \
            return callee(a, y);                                                                         \
        }                                                                                                \
    };                                                                                                   \
    }

#define CRUX_VM_GPU_FUNCTOR_TAG(name) \
    CRUX_VM_GPU_FUNCTOR_TAG_CALLING(name, ::veld::crux::vm::detail::gpu::zanth::scalar::name)

// A tag over the inline body scalar::impl::<name>_body, for function folders
// that provide one: the kernel loops then inline the computation.
#define CRUX_VM_GPU_FUNCTOR_TAG_INLINE(name) \
    CRUX_VM_GPU_FUNCTOR_TAG_CALLING(name, ::veld::crux::vm::detail::gpu::zanth::scalar::impl::name##_body)
