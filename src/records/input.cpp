// The untyped call record and the index map of its inputs and one output.
#include "records/input.hpp"

#include <climits>
#include <cstdint>
#include <stdexcept>

#include "core/global_state.hpp"

namespace veld::crux::vm::detail {

namespace {

// start + (size - 1) * stride, exactly.
__int128 last_index(const veld::crux::slice& s) {
    return __int128(s.start) + (__int128(s.size) - 1) * __int128(s.stride);
}

} // namespace

bool slice_usable(const veld::crux::slice& s) {
    // A size of 0 or below selects nothing, whatever the other two fields.
    return s.size > 0 && last_index(s) >= 0;
}

namespace {

// Every index of a usable slice, its extent (one past its farthest index)
// and every offset i * stride from its start are signed 64-bit values: the
// index maps compute in that width.
bool slice_addressable(const veld::crux::slice& s) {
    if (!slice_usable(s)) return true; // selects nothing
    const __int128 span = (__int128(s.size) - 1) * __int128(s.stride);
    return last_index(s) < INT64_MAX && s.start < INT64_MAX && span <= INT64_MAX && span >= INT64_MIN;
}

// Every index that a usable slice selects lies in [0, length).
bool slice_fits(const veld::crux::slice& s, std::uint64_t length) {
    if (!slice_usable(s)) return true; // the index map reports these
    const __int128 first = s.start;
    const __int128 last = last_index(s);
    const __int128 lo = first < last ? first : last;
    const __int128 hi = first < last ? last : first;
    return lo >= 0 && hi < __int128(length);
}

bool slices_fit(const std::vector<veld::crux::slice>& slices, const std::vector<std::uint64_t>& sizes) {
    if (slices.size() != sizes.size()) return true; // USM vectors carry no length
    for (std::size_t i = 0; i < slices.size(); ++i) {
        if (!slice_fits(slices[i], sizes[i])) return false;
    }
    return true;
}

// Elements from index 0 through the farthest one the slice reaches in a
// call of `count` evaluations.  Computed exactly; a value outside the signed
// 64-bit range (a slice the record's check rejects) saturates.
std::int64_t extent_of(const veld::crux::slice& s, std::int64_t count) {
    if (!slice_usable(s)) return 1;
    const std::int64_t m = std::uint64_t(s.size) < std::uint64_t(count) ? s.size : count;
    __int128 e = __int128(s.start) + 1;
    if (s.stride > 0) e += __int128(s.stride) * (__int128(m) - 1);
    if (e > INT64_MAX) return INT64_MAX;
    if (e < INT64_MIN) return INT64_MIN;
    return static_cast<std::int64_t>(e);
}

} // namespace

namespace input {

vxx::~vxx() = default;

void vxx::merge_and_store(const std::string& nm, sycl::queue& q, vm::enums::mode m) {
    name = nm;
    queue = &q;
    vm::enums::mode base = detail::get_mode(&q).second;
    if (base == vm::enums::mode::not_defined) base = vm::enums::mode(kDefaultMode);
    mode = merge_mode(base, m);
}

void vxx::set_common(const std::string& nm, sycl::queue& q, std::int64_t count,
                     const std::vector<sycl::event>& d, vm::enums::mode m) {
    merge_and_store(nm, q, m);
    n = count;
    deps = d;
}

void vxx::set_common(const std::string& nm, sycl::queue& q, std::int64_t count, vm::enums::mode m) {
    merge_and_store(nm, q, m);
    n = count;
    deps.clear();
}

void vxx::set_common(const std::string& nm, sycl::queue& q, vm::enums::mode m) {
    merge_and_store(nm, q, m);
    n = 0;
    deps.clear();
}

void vxx::set_common(const std::string& nm, sycl::queue& q, const std::vector<sycl::event>& d,
                     vm::enums::mode m) {
    merge_and_store(nm, q, m);
    n = 0;
    deps = d;
}

bool vxx::fail(bool raise, const char* text) const {
    if (raise) throw veld::crux::invalid_argument("vm", name, text);
    return false;
}

bool vxx::check(bool raise) const {
    if (queue == nullptr) report_logic_error("q is nullptr");
    if (n > 0) {
        for (const auto* sizes : {&in_sizes, &out_sizes}) {
            for (std::uint64_t len : *sizes) {
                if (len < std::uint64_t(n)) return fail(raise, "insufficient length of arguments");
            }
        }
    }
    // A slice may not reach outside a vector whose length the record knows,
    // nor outside what 64-bit indices address.
    if (!slices_fit(in_slices, in_sizes) || !slices_fit(out_slices, out_sizes)) {
        return fail(raise, "insufficient length of arguments");
    }
    for (const auto* slices : {&in_slices, &out_slices}) {
        for (const veld::crux::slice& sl : *slices) {
            if (!slice_addressable(sl)) return fail(raise, "insufficient length of arguments");
        }
    }
    return true;
}

bool vxx::check_slices(bool raise) const {
    for (const auto* slices : {&in_slices, &out_slices}) {
        for (const veld::crux::slice& sl : *slices) {
            if (slice_usable(sl)) continue;
            if (raise) throw veld::crux::invalid_argument("VM", name, "slice(s) is/are empty");
            return false;
        }
    }
    return true;
}

enums::dispatch_flags vxx::get_prec() const { return enums::dispatch_flags::untyped; }

std::int64_t vxx::get_neval() const {
    if (n != 0) return n > 0 ? n : 0;
    if (has_slices()) return 0;
    bool any = false;
    std::uint64_t smallest = 0;
    for (const auto* sizes : {&in_sizes, &out_sizes}) {
        for (std::uint64_t len : *sizes) {
            if (!any || len < smallest) smallest = len;
            any = true;
        }
    }
    return static_cast<std::int64_t>(smallest);
}

void vxx::report_logic_error(const std::string& text) const {
    throw std::logic_error("Novax::vm::detail::input::" + name + ": " + text);
}

} // namespace input

template <int NI>
strider<NI, 1> input::make_strider_n_1(const input::vxx& rec, bool quiet) {
    strider<NI, 1> s;
    if (!rec.has_slices()) {
        const std::int64_t c = rec.get_neval();
        for (int k = 0; k < NI; ++k) {
            s.divisor[k] = 1;
            s.in_size[k] = c;
            s.in_stride[k] = 1;
            s.in_extent[k] = c;
        }
        s.out_stride[0] = 1;
        s.out_extent[0] = c;
        s.neval = c;
        return s;
    }
    if (rec.in_slices.size() != NI || rec.out_slices.size() != 1) {
        throw std::logic_error("Novax::VM::" + rec.name + ": slice number different from template");
    }
    const veld::crux::slice* in = rec.in_slices.data();
    const veld::crux::slice& y = rec.out_slices[0];
    const mode_word m(rec.mode);

    // The smallest size (compared unsigned) when every slice is usable, else 0.
    bool usable = slice_usable(y);
    bool equal = true;
    std::uint64_t smallest = std::uint64_t(y.size);
    for (int k = 0; k < NI; ++k) {
        usable = usable && slice_usable(in[k]);
        equal = equal && in[k].size == y.size;
        if (std::uint64_t(in[k].size) < smallest) smallest = std::uint64_t(in[k].size);
    }
    std::int64_t count = usable ? static_cast<std::int64_t>(smallest) : 0;
    if (count == 0 && !quiet) {
        throw veld::crux::invalid_argument("VM", rec.name, "slice(s) is/are empty");
    }
    if (!equal && m.slice_normal()) {
        if (!quiet) {
            throw veld::crux::invalid_argument("VM", rec.name, "different slice sizes in slice_normal mode");
        }
        count = 0;
    }
    for (int k = 0; k < NI; ++k) s.divisor[k] = 1;
    if (m.slice_cyclic() && count > 0) {
        if constexpr (NI >= 2) {
            // Evaluation i reads input k at ((i / divisor[k]) mod |k|), the
            // divisor of input k being the product of the sizes of the
            // inputs after it: the last input varies fastest.  Every such
            // product and the whole period |a| * ... must be representable
            // in 64 bits (an exact test: a wrapped product can still be at
            // least the factor it was tested against).
            std::uint64_t period = 1;
            for (int k = NI - 1; k >= 0; --k) {
                s.divisor[k] = static_cast<std::int64_t>(period);
                if (in[k].size == 0 || __builtin_mul_overflow(period, std::uint64_t(in[k].size), &period))
                    throw std::runtime_error("overflow on divisor calculation");
            }
        }
        s.cyclic = true;
        count = y.size;
    }
    for (int k = 0; k < NI; ++k) {
        s.in_start[k] = in[k].start;
        s.in_stride[k] = in[k].stride;
        s.in_size[k] = in[k].size;
        s.in_extent[k] = extent_of(in[k], count);
    }
    s.out_start[0] = y.start;
    s.out_stride[0] = y.stride;
    s.out_extent[0] = extent_of(y, count);
    s.neval = count;
    return s;
}

strider<1, 2> input::make_strider_1_2(const input::vxx& rec, bool quiet) {
    strider<1, 2> s;
    if (!rec.has_slices()) {
        const std::int64_t c = rec.get_neval();
        s.divisor[0] = 1;
        s.in_size[0] = c;
        s.in_stride[0] = 1;
        s.in_extent[0] = c;
        for (int j = 0; j < 2; ++j) {
            s.out_stride[j] = 1;
            s.out_extent[j] = c;
        }
        s.neval = c;
        return s;
    }
    if (rec.in_slices.size() != 1 || rec.out_slices.size() != 2) {
        throw std::logic_error("Novax::VM::" + rec.name + ": slice number different from template");
    }
    const veld::crux::slice& a = rec.in_slices[0];
    const veld::crux::slice& y = rec.out_slices[0];
    const veld::crux::slice& z = rec.out_slices[1];
    const mode_word m(rec.mode);

    std::int64_t count = 0;
    if (slice_usable(a) && slice_usable(y) && slice_usable(z)) {
        std::uint64_t smallest = std::uint64_t(a.size);
        if (std::uint64_t(y.size) < smallest) smallest = std::uint64_t(y.size);
        if (std::uint64_t(z.size) < smallest) smallest = std::uint64_t(z.size);
        count = static_cast<std::int64_t>(smallest);
    }
    if (y.size == z.size) {
        if (count == 0 && !quiet) throw veld::crux::invalid_argument("VM", rec.name, "slice(s) is/are empty");
    } else {
        if (!quiet) throw veld::crux::invalid_argument("VM", rec.name, "different output slice sizes");
        count = 0;
    }
    if ((a.size != y.size || a.size != z.size) && m.slice_normal()) {
        if (!quiet) {
            throw veld::crux::invalid_argument("VM", rec.name, "different slice sizes in slice_normal mode");
        }
        count = 0;
    }
    s.divisor[0] = 1;
    s.in_size[0] = a.size;
    s.in_start[0] = a.start;
    s.in_stride[0] = a.stride;
    s.out_start[0] = y.start;
    s.out_stride[0] = y.stride;
    s.out_start[1] = z.start;
    s.out_stride[1] = z.stride;
    if (m.slice_cyclic() && count > 0) {
        s.cyclic = true;
        count = y.size;
    }
    s.in_extent[0] = extent_of(a, count);
    s.out_extent[0] = extent_of(y, count);
    s.out_extent[1] = extent_of(z, count);
    s.neval = count;
    return s;
}

template strider<1, 1> input::make_strider_n_1<1>(const input::vxx& rec, bool quiet);
template strider<2, 1> input::make_strider_n_1<2>(const input::vxx& rec, bool quiet);
template strider<3, 1> input::make_strider_n_1<3>(const input::vxx& rec, bool quiet);

} // namespace veld::crux::vm::detail
