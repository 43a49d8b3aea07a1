// The OpenMP offload C entries of a function as the tests reach them: an
// interop object of the stand-in offload runtime around a queue, and the 32
// exported names per element letter with their form, integer model and
// argument passing.
#pragma once

#include <crux_omptarget_test.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include <sycl/sycl.hpp>

namespace vm_test {

// An interop object of the stand-in offload runtime whose target sync is q.
struct Interop {
    explicit Interop(sycl::queue& q) : p(crux_test_interop_create(CRUX_OMP_FR_SYCL)) {
        crux_test_interop_set_ptr(p, CRUX_OMP_IPR_TARGETSYNC, &q);
    }
    ~Interop() { crux_test_interop_destroy(p); }
    crux_test_interop* p;
};

// Contiguous, with increments, with a mode word, with both.
enum class Form { v, vi, vm, vmi };

inline bool has_increments(Form f) { return f == Form::vi || f == Form::vmi; }

struct Entry {
    std::string name;
    Form form;
    bool lp64;
    bool by_ptr;
};

inline std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The 32 names of function f for one element letter: four forms, two
// integer models, and the four spellings (lower case takes its integers by
// value; with a trailing underscore and in upper case by pointer).
inline std::vector<Entry> entries_of(const char* f, char letter) {
    std::vector<Entry> out;
    const struct {
        const char* prefix;
        const char* suffix;
        Form form;
    } forms[] = {{"v", "", Form::v}, {"v", "i", Form::vi}, {"vm", "", Form::vm}, {"vm", "i", Form::vmi}};
    for (const auto& fm : forms) {
        for (const char* model : {"lp64", "ilp64"}) {
            const std::string lower =
                std::string("crux_vm_") + fm.prefix + letter + f + fm.suffix + "_omp_offload_" + model;
            const bool lp64 = std::string(model) == "lp64";
            out.push_back({lower, fm.form, lp64, false});
            out.push_back({lower + "_", fm.form, lp64, true});
            out.push_back({upper(lower), fm.form, lp64, true});
            out.push_back({upper(lower) + "_", fm.form, lp64, true});
        }
    }
    return out;
}

// Calls the C entry `sym` (a row of entries_of) of NI inputs over n
// elements: input k read with increment inc[k] and the output written with
// increment incy (forms with increments), the classic mode word `mode`
// (forms with a mode), the interop object io; the integers of the entry's
// model, passed by value or by pointer as its spelling wants.
template <int NI, class I>
void call_entry_as(void* sym, const Entry& e, std::int64_t n64, const std::array<const void*, NI>& a,
                   const std::array<std::int64_t, NI>& inc64, void* y, std::int64_t incy64, std::int64_t mode,
                   void* io) {
    I n = I(n64), i0 = I(inc64[0]), i1 = I(inc64[NI - 1]), iy = I(incy64);
    using V = const void*;
    using P = const I*;
    using M = const std::int64_t*;
    if constexpr (NI == 1) {
        if (!e.by_ptr) {
            switch (e.form) {
                case Form::v: return reinterpret_cast<void (*)(I, V, void*, void*)>(sym)(n, a[0], y, io);
                case Form::vi: return reinterpret_cast<void (*)(I, V, I, void*, I, void*)>(sym)(n, a[0], i0, y, iy, io);
                case Form::vm:
                    return reinterpret_cast<void (*)(I, V, void*, std::int64_t, void*)>(sym)(n, a[0], y, mode, io);
                case Form::vmi:
                    return reinterpret_cast<void (*)(I, V, I, void*, I, std::int64_t, void*)>(sym)(n, a[0], i0, y, iy,
                                                                                                 mode, io);
            }
        }
        switch (e.form) {
            case Form::v: return reinterpret_cast<void (*)(P, V, void*, void*)>(sym)(&n, a[0], y, io);
            case Form::vi: return reinterpret_cast<void (*)(P, V, P, void*, P, void*)>(sym)(&n, a[0], &i0, y, &iy, io);
            case Form::vm: return reinterpret_cast<void (*)(P, V, void*, M, void*)>(sym)(&n, a[0], y, &mode, io);
            case Form::vmi:
                return reinterpret_cast<void (*)(P, V, P, void*, P, M, void*)>(sym)(&n, a[0], &i0, y, &iy, &mode, io);
        }
    } else {
        if (!e.by_ptr) {
            switch (e.form) {
                case Form::v: return reinterpret_cast<void (*)(I, V, V, void*, void*)>(sym)(n, a[0], a[1], y, io);
                case Form::vi:
                    return reinterpret_cast<void (*)(I, V, I, V, I, void*, I, void*)>(sym)(n, a[0], i0, a[1], i1, y,
                                                                                          iy, io);
                case Form::vm:
                    return reinterpret_cast<void (*)(I, V, V, void*, std::int64_t, void*)>(sym)(n, a[0], a[1], y, mode,
                                                                                               io);
                case Form::vmi:
                    return reinterpret_cast<void (*)(I, V, I, V, I, void*, I, std::int64_t, void*)>(sym)(
                        n, a[0], i0, a[1], i1, y, iy, mode, io);
            }
        }
        switch (e.form) {
            case Form::v: return reinterpret_cast<void (*)(P, V, V, void*, void*)>(sym)(&n, a[0], a[1], y, io);
            case Form::vi:
                return reinterpret_cast<void (*)(P, V, P, V, P, void*, P, void*)>(sym)(&n, a[0], &i0, a[1], &i1, y,
                                                                                      &iy, io);
            case Form::vm: return reinterpret_cast<void (*)(P, V, V, void*, M, void*)>(sym)(&n, a[0], a[1], y, &mode, io);
            case Form::vmi:
                return reinterpret_cast<void (*)(P, V, P, V, P, void*, P, M, void*)>(sym)(&n, a[0], &i0, a[1], &i1, y,
                                                                                         &iy, &mode, io);
        }
    }
}
template <int NI>
void call_entry(void* sym, const Entry& e, std::int64_t n, const std::array<const void*, NI>& a,
                const std::array<std::int64_t, NI>& inc, void* y, std::int64_t incy, std::int64_t mode, void* io) {
    if (e.lp64) call_entry_as<NI, std::int32_t>(sym, e, n, a, inc, y, incy, mode, io);
    else call_entry_as<NI, std::int64_t>(sym, e, n, a, inc, y, incy, mode, io);
}

} // namespace vm_test
