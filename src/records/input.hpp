// Call records: one per public call, built on the overload's stack, handed
// as `input::vxx const&` to the per-function dispatcher, the dispatch engine
// and the implementation, which find memory kind, layout and element types
// by dynamic_cast to the leaves.
#pragma once

#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <sycl/sycl.hpp>

#include <veld/crux/exception.hpp>
#include <veld/crux/slice.hpp>
#include <veld/crux/vm/enums.hpp>
#include <veld/crux/vm/error_handler.hpp>

#include "core/mode_word.hpp"
#include "core/words.hpp"

namespace veld::crux::vm::detail {

// Index map of a strided call: element i reads input k at
// in_start[k] + ((i / divisor[k]) % in_size[k]) * in_stride[k] and writes
// output j at out_start[j] + i * out_stride[j].  Extents count the array
// elements from index 0 that the call may touch.  A plain value: kernels
// take it by copy.
template <int NI, int NO>
struct strider {
    bool cyclic = false;
    std::int64_t divisor[NI + 1] = {};
    std::int64_t in_size[NI + 1] = {};
    std::int64_t in_start[NI + 1] = {};
    std::int64_t in_stride[NI + 1] = {};
    std::int64_t out_start[NO + 1] = {};
    std::int64_t out_stride[NO + 1] = {};
    std::int64_t in_extent[NI + 1] = {};
    std::int64_t out_extent[NO + 1] = {};
    std::int64_t neval = 0;
};

// The record's copy of the caller's error policy.
template <typename T>
class error_handler_x : public error_handler<T> {
public:
    // Starts as a copy of one shared disabled policy: no status buffer of
    // its own is made for a record whose caller's policy replaces it.
    error_handler_x() : error_handler<T>(disabled()) {}
    ~error_handler_x() override = default;
    error_handler_x& operator=(const error_handler<T>& h) {
        error_handler<T>::operator=(h);
        return *this;
    }

private:
    static const error_handler<T>& disabled() {
        static const error_handler<T> h;
        return h;
    }
};

// Precision code of an element type, already in bits 32-39 of a key.
template <typename T>
constexpr enums::dispatch_flags precision_of() {
    if constexpr (std::is_same_v<T, sycl::half>) return enums::dispatch_flags::h;
    else if constexpr (std::is_same_v<T, float>) return enums::dispatch_flags::s;
    else if constexpr (std::is_same_v<T, double>) return enums::dispatch_flags::d;
    else if constexpr (std::is_same_v<T, std::complex<float>>) return enums::dispatch_flags::c;
    else if constexpr (std::is_same_v<T, std::complex<double>>) return enums::dispatch_flags::z;
    else return enums::dispatch_flags::untyped;
}

// A slice is usable when it selects something (a size above 0) and its last
// index is not negative.
bool slice_usable(const veld::crux::slice& s);

namespace input {

class vxx {
public:
    vxx() = default;
    vxx(const vxx&) = delete;
    vxx& operator=(const vxx&) = delete;
    virtual ~vxx();

    // True when the record may run; with `raise` a failed test throws.  A
    // missing queue always throws.
    virtual bool check(bool raise) const;
    // True when every recorded slice is usable; otherwise the call selects
    // nothing, which is the bad argument "slice(s) is/are empty" (thrown
    // with `raise`).  Run by the dispatch engine after check.
    bool check_slices(bool raise) const;
    virtual enums::dispatch_flags get_prec() const;

    void set_common(const std::string& name, sycl::queue& q, std::int64_t n,
                    const std::vector<sycl::event>& deps, vm::enums::mode mode);
    void set_common(const std::string& name, sycl::queue& q, std::int64_t n, vm::enums::mode mode);
    void set_common(const std::string& name, sycl::queue& q, vm::enums::mode mode);
    void set_common(const std::string& name, sycl::queue& q, const std::vector<sycl::event>& deps,
                    vm::enums::mode mode);

    // Elements of a linear call; never negative.
    std::int64_t get_neval() const;

    [[noreturn]] void report_logic_error(const std::string& text) const;

    template <int NI, int NO>
    strider<NI, NO> get_strider() const;

    bool has_slices() const { return !in_slices.empty() || !out_slices.empty(); }

    std::string name;
    sycl::queue* queue = nullptr;
    std::int64_t n = 0;
    vm::enums::mode mode = vm::enums::mode::not_defined;
    std::vector<sycl::event> deps;
    std::vector<veld::crux::slice> in_slices;
    std::vector<veld::crux::slice> out_slices;
    std::vector<std::uint64_t> in_sizes;
    std::vector<std::uint64_t> out_sizes;

protected:
    void merge_and_store(const std::string& name, sycl::queue& q, vm::enums::mode mode);
    [[noreturn]] void fail_length() const;
    bool fail(bool raise, const char* text) const;
};

// Index map of NI inputs and one output, written once for every kind with
// one output: NI = 1 (kinds v11 and v21c), NI = 2 (kind v21) and NI = 3
// (kind v31).  `quiet` replaces the bad-argument field of the mode: slice
// errors then give a count of 0 instead of an exception.  In cyclic mode each
// input advances once per period of the inputs after it (the last fastest).
template <int NI>
strider<NI, 1> make_strider_n_1(const vxx& rec, bool quiet);
extern template strider<1, 1> make_strider_n_1<1>(const vxx& rec, bool quiet);
extern template strider<2, 1> make_strider_n_1<2>(const vxx& rec, bool quiet);
extern template strider<3, 1> make_strider_n_1<3>(const vxx& rec, bool quiet);

template <>
inline strider<1, 1> vxx::get_strider<1, 1>() const {
    return make_strider_n_1<1>(*this, mode_word(mode).badarg_quiet());
}

template <>
inline strider<2, 1> vxx::get_strider<2, 1>() const {
    return make_strider_n_1<2>(*this, mode_word(mode).badarg_quiet());
}

template <>
inline strider<3, 1> vxx::get_strider<3, 1>() const {
    return make_strider_n_1<3>(*this, mode_word(mode).badarg_quiet());
}

// Index map of one input and two outputs (kind v12): the outputs must agree
// in size under every slice rule; in cyclic mode they set the count and the
// input repeats.
strider<1, 2> make_strider_1_2(const vxx& rec, bool quiet);

template <>
inline strider<1, 2> vxx::get_strider<1, 2>() const {
    return make_strider_1_2(*this, mode_word(mode).badarg_quiet());
}

template <typename Tin, typename Tout>
class typed_vxx : public vxx {
public:
    using in_type = Tin;
    using out_type = Tout;

    ~typed_vxx() override = default;

    bool check(bool raise) const override {
        if (!vxx::check(raise)) return false;
        if (n < 0) return fail(raise, "negative length");
        if (!check_pointers(raise)) return false;
        return check_status_positions(raise);
    }

    enums::dispatch_flags get_prec() const override { return precision_of<Tin>(); }

    void set_in(sycl::buffer<Tin, 1>& b) {
        in_bufs.push_back(&b);
        in_sizes.push_back(b.size());
    }
    void set_out(sycl::buffer<Tout, 1>& b) {
        out_bufs.push_back(&b);
        out_sizes.push_back(b.size());
    }
    void set_in(sycl::span<const Tin> s) {
        in_ptrs.push_back(s.data());
        in_sizes.push_back(s.size());
    }
    void set_out(sycl::span<Tout> s) {
        out_ptrs.push_back(s.data());
        out_sizes.push_back(s.size());
    }
    void set_eh(error_handler<Tout> h) { eh = h; }

    std::vector<sycl::buffer<Tin, 1>*> in_bufs;
    std::vector<const Tin*> in_ptrs;
    std::vector<Tin> constants;
    std::vector<sycl::buffer<Tout, 1>*> out_bufs;
    std::vector<Tout*> out_ptrs;
    error_handler_x<Tout> eh;

private:
    // The elements a call computes and the extent of its output (elements
    // from index 0 through the farthest written), or nothing when the
    // slice numbers are the kind's own index map's to report.
    struct reach {
        std::int64_t count = 0;
        std::int64_t out_extent = 0;
    };
    std::optional<reach> computed_reach() const {
        if (!has_slices()) {
            const std::int64_t c = get_neval();
            return reach{c, c};
        }
        if (in_slices.size() == 1 && out_slices.size() == 1) {
            const strider<1, 1> s = make_strider_n_1<1>(*this, true);
            return reach{s.neval, s.neval > 0 ? s.out_extent[0] : 0};
        }
        if (in_slices.size() == 2 && out_slices.size() == 1) {
            const strider<2, 1> s = make_strider_n_1<2>(*this, true);
            return reach{s.neval, s.neval > 0 ? s.out_extent[0] : 0};
        }
        if (in_slices.size() == 3 && out_slices.size() == 1) {
            const strider<3, 1> s = make_strider_n_1<3>(*this, true);
            return reach{s.neval, s.neval > 0 ? s.out_extent[0] : 0};
        }
        if (in_slices.size() == 1 && out_slices.size() == 2) {
            // Statuses are laid out like the first output.
            const strider<1, 2> s = make_strider_1_2(*this, true);
            return reach{s.neval, s.neval > 0 ? s.out_extent[0] : 0};
        }
        return std::nullopt;
    }

    // A call that computes something needs every USM array it reads or
    // writes, the status array of an enabled handler included.
    bool check_pointers(bool raise) const {
        bool any_null = eh.enabled && eh.status_in_usm && eh.status_length > 0 && eh.status_array == nullptr;
        for (const Tin* p : in_ptrs) any_null = any_null || p == nullptr;
        for (const Tout* p : out_ptrs) any_null = any_null || p == nullptr;
        if (!any_null) return true;
        const std::optional<reach> r = computed_reach();
        if (r && r->count == 0) return true;
        return fail(raise, "null pointer in arguments");
    }

    // A per-element status array is laid out like the output: the status of
    // the output element at position p goes to element p, on every path.  It
    // must cover every output position the call writes.
    bool check_status_positions(bool raise) const {
        if (!eh.enabled || eh.status_length <= 1) return true;
        const std::optional<reach> r = computed_reach();
        if (!r) return true;
        if (r->count > 0 && r->out_extent > eh.status_length) return fail(raise, "insufficient length of arguments");
        return true;
    }
};

// Leaves of a kind: memory kind and layout in the type, no fields of their
// own.  v11: one input, one output; v21: two inputs (a, b), one output;
// v31: three inputs (a, b, c), one output.
#define CRUX_VM_RECORD_LEAF(ns_mem, ns_layout, kind)                                        \
    namespace ns_mem::ns_layout {                                                           \
    template <typename Tin, typename Tout>                                                  \
    class kind : public typed_vxx<Tin, Tout> {                                              \
    public:                                                                                 \
        bool check(bool raise) const override { return typed_vxx<Tin, Tout>::check(raise); } \
    };                                                                                      \
    }

CRUX_VM_RECORD_LEAF(usm, linear, v11)
CRUX_VM_RECORD_LEAF(usm, strided, v11)
CRUX_VM_RECORD_LEAF(buffer, linear, v11)
CRUX_VM_RECORD_LEAF(buffer, strided, v11)
CRUX_VM_RECORD_LEAF(usm, linear, v21)
CRUX_VM_RECORD_LEAF(usm, strided, v21)
CRUX_VM_RECORD_LEAF(buffer, linear, v21)
CRUX_VM_RECORD_LEAF(buffer, strided, v21)
CRUX_VM_RECORD_LEAF(usm, linear, v31)
CRUX_VM_RECORD_LEAF(usm, strided, v31)
CRUX_VM_RECORD_LEAF(buffer, linear, v31)
CRUX_VM_RECORD_LEAF(buffer, strided, v31)
// v12: one input a, two outputs y (out_*[0]) and z (out_*[1]).
CRUX_VM_RECORD_LEAF(usm, linear, v12)
CRUX_VM_RECORD_LEAF(usm, strided, v12)
CRUX_VM_RECORD_LEAF(buffer, linear, v12)
CRUX_VM_RECORD_LEAF(buffer, strided, v12)

} // namespace input
} // namespace veld::crux::vm::detail
