// Dispatch engine.
#include "dispatch/dispatch.hpp"

#include <sstream>
#include <vector>

#include <veld/crux/exception.hpp>

#include "core/arch.hpp"
#include "core/global_state.hpp"
#include "core/mode_word.hpp"

namespace veld::crux::vm::detail {

using enums::dispatch_flags;
using enums::xpu_arch_flags;

namespace {

constexpr std::uint64_t key(dispatch_flags f) { return std::uint64_t(f); }

// The parts of a key the engine puts together: a device-and-feature part
// (without precision and accuracy) per candidate, then one accuracy level.
constexpr std::uint64_t kLevelBits[3] = {key(dispatch_flags::ep), key(dispatch_flags::la), key(dispatch_flags::ha)};
constexpr std::uint64_t kGpuNolut = key(dispatch_flags::gpu | dispatch_flags::nolut);
constexpr std::uint64_t kGpuGen = key(dispatch_flags::gpu | dispatch_flags::gen);
constexpr std::uint64_t kGpuFp64only = key(dispatch_flags::gpu | dispatch_flags::fp64only);
constexpr std::uint64_t kCpuClassic = key(dispatch_flags::cpu | dispatch_flags::classic);
constexpr std::uint64_t kHalf = key(dispatch_flags::h);
// Half arguments also take the variants that compute in float.
constexpr std::uint64_t kHalfCastKeys[3] = {kHalf | key(dispatch_flags::fp32cast) | kGpuNolut,
                                            kHalf | key(dispatch_flags::fp32cast) | kGpuGen,
                                            kHalf | key(dispatch_flags::fp32cast) | kGpuFp64only};

// Candidate keys without accuracy bits, front first: at most the classic
// key, three kernel features and three half-cast ones (no heap, the engine
// runs on every call).
class key_list {
public:
    void push_back(std::uint64_t k) { keys_[size_++] = k; }
    void push_front(std::uint64_t k) {
        for (std::size_t i = size_; i > 0; --i) keys_[i] = keys_[i - 1];
        keys_[0] = k;
        ++size_;
    }
    bool empty() const { return size_ == 0; }
    const std::uint64_t* begin() const { return keys_; }
    const std::uint64_t* end() const { return keys_ + size_; }

private:
    std::uint64_t keys_[8] = {};
    std::size_t size_ = 0;
};

key_list candidates(std::uint64_t p, xpu_arch_flags arch, mode_word m, const std::string& name) {
    key_list list;
    if (enums::has(arch, xpu_arch_flags::gpu) && enums::has(arch, xpu_arch_flags::fp64)) {
        if (p == key(dispatch_flags::z) && name == "ln" && enums::has(arch, xpu_arch_flags::carina)) {
            return list;
        }
        for (std::uint64_t f : {kGpuNolut, kGpuGen, kGpuFp64only}) list.push_back(p | f);
        if (p == kHalf)
            for (std::uint64_t k : kHalfCastKeys) list.push_back(k);
    } else if (enums::has(arch, xpu_arch_flags::cpu)) {
        if (m.slice_cyclic())
            for (std::uint64_t f : {kGpuGen, kGpuFp64only}) list.push_back(p | f);
        if (p == kHalf)
            for (std::uint64_t k : kHalfCastKeys) list.push_back(k);
    }
    return list;
}

bool find_in(const dispatch_table& table, std::uint64_t key) {
    return table.find(dispatch_flags(key)) != table.end();
}

} // namespace

dispatch_flags select_key(dispatch_flags precision, xpu_arch_flags arch, vm::enums::mode mode,
                          const std::string& name, const dispatch_table& table) {
    const std::uint64_t p = std::uint64_t(precision) & enums::kPrecisionMask;
    const mode_word m(mode);
    const int start = static_cast<int>(m.accuracy());

    key_list list = candidates(p, arch, m, name);

    // Primary walk: from the asked accuracy upwards, candidates front first.
    for (int level = start; level <= 2; ++level) {
        for (std::uint64_t c : list) {
            if (find_in(table, c | kLevelBits[level])) return dispatch_flags(c | kLevelBits[level]);
        }
    }
    // Second pass on a GPU with double support: any accuracy, best first.
    if (m.fallback_any_accuracy() && enums::has(arch, xpu_arch_flags::gpu) &&
        enums::has(arch, xpu_arch_flags::fp64) && !list.empty()) {
        for (int level = 2; level >= 0; --level) {
            for (std::uint64_t c : list) {
                if (find_in(table, c | kLevelBits[level])) return dispatch_flags(c | kLevelBits[level]);
            }
        }
    }
    // Host fallback: the classic key first within every level.
    if (m.fallback_to_host()) {
        list.push_front(p | kCpuClassic);
        for (int level = start; level <= 2; ++level) {
            for (std::uint64_t c : list) {
                if (find_in(table, c | kLevelBits[level])) return dispatch_flags(c | kLevelBits[level]);
            }
        }
    }
    return dispatch_flags::none;
}

sycl::event dispatch(const input::vxx& record, const dispatch_table& table) {
    const dispatch_flags p = record.get_prec() & dispatch_flags(enums::kPrecisionMask);
    const xpu_arch_flags arch = get_xpu_arch_flags(record.queue);
    const mode_word m(record.mode);

    const dispatch_flags key = select_key(p, arch, record.mode, record.name, table);
    const bool ok = record.check(m.badarg_exception()) && record.check_slices(m.badarg_exception());

    if (ok && key != dispatch_flags::none) {
        const TuningInfo tuning = find_tuning_info(arch, record.name, p, key);
        return table.at(key)(record, tuning);
    }
    if (ok) {
        if (m.fallback_exception()) {
            std::ostringstream d;
            d << "mode: " << describe_mode(record.mode) << "; precision: " << describe_dispatch_flags(p, false)
              << "; architecture: " << describe_arch(arch);
            throw veld::crux::unimplemented("vector_math", record.name, d.str());
        }
        append_status(record.queue, vm::enums::status::not_computed);
        return get_null_event();
    }
    if (m.badarg_exception()) {
        std::ostringstream e;
        e << describe_dispatch_flags(key, true) << "; " << (record.has_slices() ? "api: strided" : "api: linear");
        throw veld::crux::invalid_argument("vector_math", record.name, e.str());
    }
    append_status(record.queue, vm::enums::status::not_computed);
    return get_null_event();
}

std::string describe_dispatch_flags(dispatch_flags flags, bool with_feature) {
    const std::uint64_t k = key(flags);
    std::string s;
    switch (k & enums::kDeviceMask) {
    case key(dispatch_flags::cpu): s += "device: cpu; "; break;
    case key(dispatch_flags::gpu): s += "device: gpu; "; break;
    default: break;
    }
    switch (k & enums::kPrecisionMask) {
    case key(dispatch_flags::h): s += "precision: h/half; "; break;
    case key(dispatch_flags::s): s += "precision: s/float; "; break;
    case key(dispatch_flags::d): s += "precision: d/double; "; break;
    case key(dispatch_flags::c): s += "precision: c/complex_float; "; break;
    case key(dispatch_flags::z): s += "precision: z/complex_double; "; break;
    default: break;
    }
    switch (k & enums::kAccuracyMask) {
    case key(dispatch_flags::ha): s += "accuracy: ha; "; break;
    case key(dispatch_flags::la): s += "accuracy: la; "; break;
    case key(dispatch_flags::ep): s += "accuracy: ep; "; break;
    default: break;
    }
    if (with_feature) {
        switch (k & enums::kFeatureMask) {
        case key(dispatch_flags::gen): s += "feature: gen; "; break;
        case key(dispatch_flags::nofp64): s += "feature: nofp64; "; break;
        case key(dispatch_flags::nolut): s += "feature: nolut; "; break;
        case key(dispatch_flags::fp64only): s += "feature: fp64only; "; break;
        case key(dispatch_flags::fp32cast): s += "feature: fp32cast; "; break;
        case key(dispatch_flags::classic): s += "feature: classic; "; break;
        default: break;
        }
    }
    return s;
}

std::string describe_mode(vm::enums::mode word) {
    using vm::enums::mode;
    const mode_word m(word);
    if (m.is_not_defined()) return "not_defined";
    std::string s;
    switch (m.accuracy_field()) {
    case std::uint32_t(mode::ha): s += "acc: ha; "; break;
    case std::uint32_t(mode::la): s += "acc: la; "; break;
    case std::uint32_t(mode::ep): s += "acc: ep; "; break;
    default: break;
    }
    if (m.global_status_report()) s += "global_status_report; ";
    switch (m.slice()) {
    case slice_rule::cyclic: s += "slice: cyclic; "; break;
    case slice_rule::minimum: s += "slice: minimum; "; break;
    case slice_rule::normal: s += "slice: normal; "; break;
    default: break;
    }
    switch (m.bits() & mode_fields::badarg) {
    case std::uint32_t(mode::badarg_exception): s += "badarg: exception"; break;
    case std::uint32_t(mode::badarg_quiet): s += "badarg: quiet;"; break;
    default: break;
    }
    return s;
}

std::string describe_arch(xpu_arch_flags arch) {
    struct named {
        xpu_arch_flags bit;
        const char* text;
    };
    static constexpr named kNames[] = {
        {xpu_arch_flags::nofp64, "nofp64;"},       {xpu_arch_flags::cetus, "cetus;"},
        {xpu_arch_flags::lyra, "lyra;"},           {xpu_arch_flags::lyra2, "lyra2;"},
        {xpu_arch_flags::hydra, "hydra;"},         {xpu_arch_flags::pyxis, "pyxis;"},
        {xpu_arch_flags::pyxis_next, "pyxis_next;"}, {xpu_arch_flags::carina, "carina;"},
        {xpu_arch_flags::discrete, "discrete;"},   {xpu_arch_flags::integrated, "integrated;"},
        {xpu_arch_flags::gpu, "gpu;"},             {xpu_arch_flags::cpu, "cpu;"},
        {xpu_arch_flags::accelerator, "accelerator;"}, {xpu_arch_flags::zanth, "zanth;"},
    };
    std::string s;
    for (const named& n : kNames) {
        if (enums::has(arch, n.bit)) s += n.text;
    }
    return s;
}

} // namespace veld::crux::vm::detail
