// The OpenMP offload C entries of a function as the tests reach them: an
// interop object of the stand-in offload runtime around a queue, and the 32
// exported names per element letter with their form, integer model and
// argument passing.
#pragma once

#include <crux_omptarget_test.h>

#include <cctype>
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

} // namespace vm_test
