// Classic-interface records: one call in the shape of the classic
// vector-math interface (name, count, raw host pointers, increments or
// slice geometry, classic mode).  One typed record serves every kind; the
// leaves linear/strided::v11 (one input), linear/strided::v21 (two inputs)
// and linear/strided::v31 (three inputs) only say which builder made them.  The OpenMP entries build them for the
// OpenMP wrapper; the host drivers build and evaluate them through the
// classic functions.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <veld/crux/exception.hpp>

#include "core/classic_bracket.hpp"
#include "records/classic_error_handler.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail::classic::input {

class vxx {
public:
    vxx() = default;
    vxx(const vxx&) = default;
    vxx(vxx&&) = default;
    virtual ~vxx() = default;

    virtual bool check(bool) const { return true; }
    virtual bool is_strided() const { return false; }

    [[noreturn]] void report_logic_error(const std::string& msg) const {
        throw std::logic_error("Novax::vm::detail::classic::input::" + name + ":" + msg);
    }

    std::string name;
    void* interop = nullptr;
    classic_error_handler* eh = nullptr;
    std::int64_t mode = 0;
    std::int64_t n = 0;
};

template <typename CT, typename CR>
class typed_vxx : public vxx {
public:
    using linear_fn = std::function<void(long long n, const CT* a, CR* y, long long mode)>;
    using increment_fn =
        std::function<void(long long n, const CT* a, long long inca, CR* y, long long incy, long long mode)>;
    // The classic functions of two inputs (kind v21).
    using linear2_fn = std::function<void(long long n, const CT* a, const CT* b, CR* y, long long mode)>;
    using increment2_fn = std::function<void(long long n, const CT* a, long long inca, const CT* b,
                                             long long incb, CR* y, long long incy, long long mode)>;
    // The host loops of three inputs (kind v31).
    using linear3_fn =
        std::function<void(long long n, const CT* a, const CT* b, const CT* c, CR* y, long long mode)>;
    using increment3_fn =
        std::function<void(long long n, const CT* a, long long inca, const CT* b, long long incb, const CT* c,
                           long long incc, CR* y, long long incy, long long mode)>;
    // The classic functions of one input and two outputs (kind v12).
    using linear12_fn = std::function<void(long long n, const CT* a, CR* y, CR* z, long long mode)>;
    using increment12_fn = std::function<void(long long n, const CT* a, long long inca, CR* y, long long incy,
                                              CR* z, long long incz, long long mode)>;

    bool check(bool raise) const override {
        if (n < 0) {
            if (raise) throw veld::crux::invalid_argument("VM", name, "negative length for classic call");
            return false;
        }
        return true;
    }
    bool is_strided() const override { return !stride_in.empty() || !stride_out.empty(); }

    // Indexed reads: a missing entry is a logic error of the record.
    std::int64_t get_stride_in(int i) const { return at(stride_in, i, "stride_in: index of input is too large"); }
    std::int64_t get_stride_out(int i) const { return at(stride_out, i, "stride_out: index of output is too large"); }
    const CT* get_ptr_in(int i) const { return at(ptr_in, i, "ptr_in: index of input is too large"); }
    CR* get_ptr_out(int i) const { return at(ptr_out, i, "ptr_out: index of output is too large"); }
    CT get_constant(int i) const { return at(c_in, i, "c_in: index of constant is too large"); }
    std::int64_t get_i_start(int i) const { return at(i_start, i, "i_start: index of input is too large"); }
    std::int64_t get_i_size(int i) const { return at(i_size, i, "i_size: index of input is too large"); }
    std::int64_t get_i_stride(int i) const { return at(i_stride, i, "i_stride: index of input is too large"); }
    std::int64_t get_o_start(int i) const { return at(o_start, i, "o_start: index of output is too large"); }
    std::int64_t get_o_size(int i) const { return at(o_size, i, "o_size: index of output is too large"); }
    std::int64_t get_o_stride(int i) const { return at(o_stride, i, "o_stride: index of output is too large"); }

    // Contiguous evaluation: one classic call over the whole count.
    void eval(linear_fn f) const {
        armed_call(f, [&](long long m) {
            const long long count = n > 0 ? n : 0;
            const CT* a = get_ptr_in(0);
            CR* y = get_ptr_out(0);
            writes_at(0, 1);
            f(count, a, y, m);
        });
    }

    // Chunked evaluation of a slice call: output slice element m receives
    // the function of input slice element m mod i_size, one classic
    // increment call per repetition of the input slice plus the remainder.
    void eval(increment_fn f) const {
        armed_call(f, [&](long long m) {
            std::uint64_t remaining = static_cast<std::uint64_t>(get_o_size(0));
            std::int64_t off = 0;
            const std::int64_t s = get_i_size(0);
            const CT* a = get_ptr_in(0) + get_i_start(0);
            const std::int64_t inca = get_i_stride(0);
            CR* y0 = get_ptr_out(0) + get_o_start(0);
            const std::int64_t incy = get_o_stride(0);
            // An empty input slice computes nothing (and would never end the loop).
            if (s <= 0) {
                f(0, a, inca, y0, incy, m);
                return;
            }
            const std::int64_t o = get_o_start(0);
            while (remaining >= static_cast<std::uint64_t>(s)) {
                writes_at(o + off, incy);
                f(s, a, inca, y0 + off, incy, m);
                off += s * incy;
                remaining -= static_cast<std::uint64_t>(s);
            }
            writes_at(o + off, incy);
            f(static_cast<long long>(remaining), a, inca, y0 + off, incy, m);
        });
    }

    // Contiguous evaluation of two inputs: one classic call over the whole
    // count (a negative count computes nothing).
    void eval(linear2_fn f) const {
        armed_call(f, [&](long long m) {
            const long long count = n > 0 ? n : 0;
            writes_at(0, 1);
            f(count, get_ptr_in(0), get_ptr_in(1), get_ptr_out(0), m);
        });
    }

    // Slice evaluation of two inputs.  Outside cyclic mode one classic call
    // walks the three slices together.  In cyclic mode output element j
    // receives f(a[(j / s1) mod s0], b[j mod s1]) (s0, s1 the input slice
    // sizes): the output is cut into rows of s1 elements, each one classic
    // call with the row's element of a broadcast (increment 0) against the
    // whole slice of b; whole periods of s0 rows first, then the whole rows
    // left, then the remainder (also when it is empty).
    void eval(increment2_fn f) const {
        armed_call(f, [&](long long m) {
            const CT* a = get_ptr_in(0) + get_i_start(0);
            const CT* b = get_ptr_in(1) + get_i_start(1);
            const std::int64_t inca = get_i_stride(0);
            const std::int64_t incb = get_i_stride(1);
            CR* y = get_ptr_out(0) + get_o_start(0);
            const std::int64_t incy = get_o_stride(0);
            const std::int64_t count = get_o_size(0);
            const std::int64_t o = get_o_start(0);
            if (!cyclic) {
                writes_at(o, incy);
                f(count, a, inca, b, incb, y, incy, m);
                return;
            }
            // The strider sets `cyclic` only when s0, s1 and the count are at least 1.
            const std::uint64_t s0 = static_cast<std::uint64_t>(get_i_size(0));
            const std::uint64_t s1 = static_cast<std::uint64_t>(get_i_size(1));
            std::uint64_t remaining = static_cast<std::uint64_t>(count);
            std::int64_t u = 0;
            auto row = [&](std::uint64_t k, std::uint64_t len) {
                writes_at(o + u, incy);
                f(static_cast<long long>(len), a + static_cast<std::int64_t>(k) * inca, 0, b, incb, y + u, incy, m);
                u += static_cast<std::int64_t>(len) * incy;
                remaining -= len;
            };
            const std::uint64_t periods = remaining / (s0 * s1);
            for (std::uint64_t p = 0; p < periods; ++p) {
                for (std::uint64_t k = 0; k < s0; ++k) row(k, s1);
            }
            const std::uint64_t rows = remaining / s1;
            for (std::uint64_t r = 0; r < rows; ++r) row(r, s1);
            writes_at(o + u, incy);
            f(static_cast<long long>(remaining), a + static_cast<std::int64_t>(rows) * inca, 0, b, incb, y + u, incy,
              m);
        });
    }

    // Contiguous evaluation of three inputs: one call over the whole count
    // (a negative count computes nothing).
    void eval(linear3_fn f) const {
        armed_call(f, [&](long long m) {
            const long long count = n > 0 ? n : 0;
            const CT* a = get_ptr_in(0);
            const CT* b = get_ptr_in(1);
            const CT* c = get_ptr_in(2);
            CR* y = get_ptr_out(0);
            writes_at(0, 1);
            f(count, a, b, c, y, m);
        });
    }

    // Slice evaluation of three inputs.  Outside cyclic mode one call walks
    // the four slices together.  In cyclic mode output element k receives
    // f(a[(k / (s1 s2)) mod s0], b[(k / s2) mod s1], c[k mod s2]) (s0, s1, s2
    // the input slice sizes): the output is cut into runs of s2 elements,
    // each one call with the run's elements of a and b broadcast (increment
    // 0) against the whole slice of c, then the remainder (also when it is
    // empty).
    void eval(increment3_fn f) const {
        armed_call(f, [&](long long m) {
            const std::int64_t count = get_o_size(0);
            const CT* a = get_ptr_in(0) + get_i_start(0);
            const std::int64_t inca = get_i_stride(0);
            const CT* b = get_ptr_in(1) + get_i_start(1);
            const std::int64_t incb = get_i_stride(1);
            const CT* c = get_ptr_in(2) + get_i_start(2);
            const std::int64_t incc = get_i_stride(2);
            CR* y = get_ptr_out(0) + get_o_start(0);
            const std::int64_t incy = get_o_stride(0);
            const std::int64_t o = get_o_start(0);
            if (!cyclic) {
                writes_at(o, incy);
                f(count, a, inca, b, incb, c, incc, y, incy, m);
                return;
            }
            // The strider sets `cyclic` only when s0, s1, s2 and the count
            // are at least 1.
            const std::uint64_t s0 = static_cast<std::uint64_t>(get_i_size(0));
            const std::uint64_t s1 = static_cast<std::uint64_t>(get_i_size(1));
            const std::uint64_t s2 = static_cast<std::uint64_t>(get_i_size(2));
            std::uint64_t remaining = static_cast<std::uint64_t>(count);
            std::uint64_t i = 0, j = 0;  // the run's elements of a and b
            std::int64_t u = 0;          // the run's first output offset
            for (;;) {
                const std::uint64_t len = remaining < s2 ? remaining : s2;
                writes_at(o + u, incy);
                f(static_cast<long long>(len), a + static_cast<std::int64_t>(i) * inca, 0,
                  b + static_cast<std::int64_t>(j) * incb, 0, c, incc, y + u, incy, m);
                if (len < s2) break;
                remaining -= len;
                u += static_cast<std::int64_t>(len) * incy;
                if (++j == s1) {
                    j = 0;
                    if (++i == s0) i = 0;
                }
            }
        });
    }

    // Contiguous evaluation of two outputs: one classic call over the whole
    // count (a negative count computes nothing).
    void eval(linear12_fn f) const {
        armed_call(f, [&](long long m) {
            const long long count = n > 0 ? n : 0;
            const CT* a = get_ptr_in(0);
            CR* y = get_ptr_out(0);
            CR* z = get_ptr_out(1);
            writes_at(0, 1);
            f(count, a, y, z, m);
        });
    }

    // Chunked evaluation of a slice call with two outputs: output slice
    // element j of both outputs receives the function of input slice element
    // j mod i_size; one classic increment call per repetition of the input
    // slice, then one for the remainder (made also when it is empty).
    void eval(increment12_fn f) const {
        armed_call(f, [&](long long m) {
            const std::uint64_t total = static_cast<std::uint64_t>(get_o_size(0));
            const std::int64_t chunk = get_i_size(0);
            const CT* a = get_ptr_in(0) + get_i_start(0);
            const std::int64_t inca = get_i_stride(0);
            const std::int64_t oy = get_o_start(0), oz = get_o_start(1);
            const std::int64_t incy = get_o_stride(0), incz = get_o_stride(1);
            CR* y = get_ptr_out(0) + oy;
            CR* z = get_ptr_out(1) + oz;
            // An empty input slice (a quiet bad argument) computes nothing;
            // it is never divided by.
            if (chunk <= 0 || total == 0) {
                f(0, a, inca, y, incy, z, incz, m);
                return;
            }
            const std::uint64_t full = total / static_cast<std::uint64_t>(chunk);
            std::int64_t done = 0;
            for (std::uint64_t k = 0; k < full; ++k) {
                writes_at(oy + done * incy, incy);
                f(chunk, a, inca, y + done * incy, incy, z + done * incz, incz, m);
                done += chunk;
            }
            writes_at(oy + done * incy, incy);
            f(static_cast<long long>(total - full * static_cast<std::uint64_t>(chunk)), a, inca, y + done * incy,
              incy, z + done * incz, incz, m);
        });
    }

    std::vector<std::int64_t> stride_in;
    std::vector<std::int64_t> stride_out;
    std::vector<const CT*> ptr_in;
    std::vector<CR*> ptr_out;
    std::vector<CT> c_in;
    bool cyclic = false;
    std::vector<std::int64_t> i_start;
    std::vector<std::int64_t> i_size;
    std::vector<std::int64_t> i_stride;
    std::vector<std::int64_t> o_start;
    std::vector<std::int64_t> o_size;
    std::vector<std::int64_t> o_stride;

private:
    // Tells the handler the output positions of the next classic call.
    void writes_at(std::int64_t base, std::int64_t step) const {
        if (eh != nullptr) eh->at_positions(base, step);
    }

    template <typename V>
    V at(const std::vector<V>& v, int i, const char* text) const {
        if (static_cast<std::uint64_t>(static_cast<std::int64_t>(i)) >= v.size()) report_logic_error(text);
        return v[static_cast<std::size_t>(i)];
    }

    // Runs body(mode') with the classic callback armed around it when the
    // handler is active; an empty function object fails before anything.
    template <typename F, typename Body>
    void armed_call(const F& f, Body body) const {
        if (!f) throw std::bad_function_call();
        const bool armed = eh != nullptr && eh->active;
        if (!armed) {
            body(static_cast<long long>(mode));
            return;
        }
        classic_callback_scope scope(eh);
        body(static_cast<long long>(mode | CRUX_CLASSIC_ERRMODE_CALLBACK));
    }
};

// The leaves: linear/strided::v11 (one input), linear/strided::v21 (two
// inputs, two entries per input field) and linear/strided::v31 (three).  They add nothing to the typed record.
#define CRUX_CLASSIC_INPUT_LEAF(form, kind)                                        \
    namespace form {                                                               \
    template <typename CT, typename CR>                                            \
    class kind : public typed_vxx<CT, CR> {                                        \
    public:                                                                        \
        bool check(bool raise) const override { return typed_vxx<CT, CR>::check(raise); } \
    };                                                                             \
    }

CRUX_CLASSIC_INPUT_LEAF(linear, v11)
CRUX_CLASSIC_INPUT_LEAF(strided, v11)
CRUX_CLASSIC_INPUT_LEAF(linear, v21)
CRUX_CLASSIC_INPUT_LEAF(strided, v21)
CRUX_CLASSIC_INPUT_LEAF(linear, v31)
CRUX_CLASSIC_INPUT_LEAF(strided, v31)
CRUX_CLASSIC_INPUT_LEAF(linear, v12)
CRUX_CLASSIC_INPUT_LEAF(strided, v12)
#undef CRUX_CLASSIC_INPUT_LEAF

// Builders in four forms per kind: OpenMP contiguous and increment forms
// (the caller's interop object, no handler), host contiguous and slice forms
// (the host driver's classic handler).  They validate nothing.
namespace build {

// The fields every form sets, and the pointers of the output and the inputs.
template <typename Leaf, typename CR, typename... CT>
Leaf record(const std::string& name, long n, long mode, void* interop, classic_error_handler* eh, CR* y,
            const CT*... in) {
    Leaf r;
    r.name = name;
    r.n = n;
    r.mode = mode;
    r.interop = interop;
    r.eh = eh;
    r.ptr_in = {in...};
    r.ptr_out = {y};
    return r;
}

// Host slice form: the strider's geometry, its element count as o_size.
template <typename Leaf, int NI, std::size_t... I, typename CR, typename... CT>
Leaf slice_record(const std::string& name, const strider<NI, 1>& s, long mode, classic_error_handler* eh,
                  std::index_sequence<I...>, CR* y, const CT*... in) {
    Leaf r = record<Leaf>(name, 0, mode, nullptr, eh, y, in...);
    r.i_start = {s.in_start[I]...};
    r.i_size = {s.in_size[I]...};
    r.i_stride = {s.in_stride[I]...};
    r.o_start = {s.out_start[0]};
    r.o_size = {s.neval};
    r.o_stride = {s.out_stride[0]};
    r.cyclic = s.cyclic;
    return r;
}

} // namespace build

// OpenMP contiguous form.
template <typename CT, typename CR>
linear::v11<CT, CR> make_v11(const std::string& name, long n, const CT* a, CR* y, long mode, void* interop) {
    return build::record<linear::v11<CT, CR>>(name, n, mode, interop, nullptr, y, a);
}

// OpenMP increment form.
template <typename CT, typename CR>
strided::v11<CT, CR> make_v11(const std::string& name, long n, const CT* a, long inca, CR* y, long incy,
                              long mode, void* interop) {
    auto r = build::record<strided::v11<CT, CR>>(name, n, mode, interop, nullptr, y, a);
    r.stride_in = {inca};
    r.stride_out = {incy};
    return r;
}

// Host contiguous form.
template <typename CT, typename CR>
linear::v11<CT, CR> make_v11(const std::string& name, long n, const CT* a, CR* y, long mode,
                             classic_error_handler* eh) {
    return build::record<linear::v11<CT, CR>>(name, n, mode, nullptr, eh, y, a);
}

// Host slice form.
template <typename CT, typename CR>
strided::v11<CT, CR> make_v11(const std::string& name, strider<1, 1> s, const CT* a, CR* y, long mode,
                              classic_error_handler* eh) {
    return build::slice_record<strided::v11<CT, CR>>(name, s, mode, eh, std::make_index_sequence<1>{}, y, a);
}

// OpenMP contiguous form, two inputs.
template <typename CT, typename CR>
linear::v21<CT, CR> make_v21(const std::string& name, long n, const CT* a, const CT* b, CR* y, long mode,
                             void* interop) {
    return build::record<linear::v21<CT, CR>>(name, n, mode, interop, nullptr, y, a, b);
}

// OpenMP increment form, two inputs.
template <typename CT, typename CR>
strided::v21<CT, CR> make_v21(const std::string& name, long n, const CT* a, long inca, const CT* b, long incb,
                              CR* y, long incy, long mode, void* interop) {
    auto r = build::record<strided::v21<CT, CR>>(name, n, mode, interop, nullptr, y, a, b);
    r.stride_in = {inca, incb};
    r.stride_out = {incy};
    return r;
}

// Host contiguous form, two inputs.
template <typename CT, typename CR>
linear::v21<CT, CR> make_v21(const std::string& name, long n, const CT* a, const CT* b, CR* y, long mode,
                             classic_error_handler* eh) {
    return build::record<linear::v21<CT, CR>>(name, n, mode, nullptr, eh, y, a, b);
}

// Host slice form, two inputs.
template <typename CT, typename CR>
strided::v21<CT, CR> make_v21(const std::string& name, strider<2, 1> s, const CT* a, const CT* b, CR* y, long mode,
                              classic_error_handler* eh) {
    return build::slice_record<strided::v21<CT, CR>>(name, s, mode, eh, std::make_index_sequence<2>{}, y, a, b);
}

// Host contiguous form, three inputs (kind v31 has host forms only: no
// OpenMP road).
template <typename CT, typename CR>
linear::v31<CT, CR> make_v31(const std::string& name, long n, const CT* a, const CT* b, const CT* c, CR* y,
                             long mode, classic_error_handler* eh) {
    return build::record<linear::v31<CT, CR>>(name, n, mode, nullptr, eh, y, a, b, c);
}

// Host slice form, three inputs.
template <typename CT, typename CR>
strided::v31<CT, CR> make_v31(const std::string& name, strider<3, 1> s, const CT* a, const CT* b, const CT* c,
                              CR* y, long mode, classic_error_handler* eh) {
    return build::slice_record<strided::v31<CT, CR>>(name, s, mode, eh, std::make_index_sequence<3>{}, y, a, b, c);
}

// One input, two outputs (kind v12): y is output 0, z output 1.

// OpenMP contiguous form.
template <typename CT, typename CR>
linear::v12<CT, CR> make_v12(const std::string& name, long n, const CT* a, CR* y, CR* z, long mode, void* interop) {
    auto r = build::record<linear::v12<CT, CR>>(name, n, mode, interop, nullptr, y, a);
    r.ptr_out.push_back(z);
    return r;
}

// OpenMP increment form.
template <typename CT, typename CR>
strided::v12<CT, CR> make_v12(const std::string& name, long n, const CT* a, long inca, CR* y, long incy, CR* z,
                              long incz, long mode, void* interop) {
    auto r = build::record<strided::v12<CT, CR>>(name, n, mode, interop, nullptr, y, a);
    r.ptr_out.push_back(z);
    r.stride_in = {inca};
    r.stride_out = {incy, incz};
    return r;
}

// Host contiguous form.
template <typename CT, typename CR>
linear::v12<CT, CR> make_v12(const std::string& name, long n, const CT* a, CR* y, CR* z, long mode,
                             classic_error_handler* eh) {
    auto r = build::record<linear::v12<CT, CR>>(name, n, mode, nullptr, eh, y, a);
    r.ptr_out.push_back(z);
    return r;
}

// Host slice form: the strider's geometry, its element count as both o_size.
template <typename CT, typename CR>
strided::v12<CT, CR> make_v12(const std::string& name, strider<1, 2> s, const CT* a, CR* y, CR* z, long mode,
                              classic_error_handler* eh) {
    auto r = build::record<strided::v12<CT, CR>>(name, 0, mode, nullptr, eh, y, a);
    r.ptr_out.push_back(z);
    r.i_start = {s.in_start[0]};
    r.i_size = {s.in_size[0]};
    r.i_stride = {s.in_stride[0]};
    r.o_start = {s.out_start[0], s.out_start[1]};
    r.o_size = {s.neval, s.neval};
    r.o_stride = {s.out_stride[0], s.out_stride[1]};
    r.cyclic = s.cyclic;
    return r;
}

} // namespace veld::crux::vm::detail::classic::input
