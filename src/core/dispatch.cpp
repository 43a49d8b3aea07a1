// Dispatch engine.
#include "core/dispatch.hpp"

#include <sstream>
#include <vector>

#include <veld/crux/exception.hpp>

#include "core/arch.hpp"
#include "core/global_state.hpp"

namespace veld::crux::vm::detail {

using enums::dispatch_flags;
using enums::xpu_arch_flags;

namespace {

constexpr std::uint64_t kLevelBits[3] = {0x1, 0x2, 0x4}; // ep, la, ha
constexpr std::uint64_t kHalf = std::uint64_t(dispatch_flags::h);
constexpr std::uint64_t kHalfCastKeys[3] = {0x100001420, 0x100001120, 0x100001820};

// Candidate keys without accuracy bits, front first.
std::vector<std::uint64_t> candidates(std::uint64_t p, xpu_arch_flags arch, std::uint32_t m,
                                      const std::string& name) {
    std::vector<std::uint64_t> list;
    list.reserve(7);
    if (enums::has(arch, xpu_arch_flags::gpu) && enums::has(arch, xpu_arch_flags::fp64)) {
        if (p == std::uint64_t(dispatch_flags::z) && name == "ln" && enums::has(arch, xpu_arch_flags::carina)) {
            return list;
        }
        list = {p | 0x420, p | 0x120, p | 0x820};
        if (p == kHalf) list.insert(list.end(), std::begin(kHalfCastKeys), std::end(kHalfCastKeys));
    } else if (enums::has(arch, xpu_arch_flags::cpu)) {
        if ((m & mode_fields::slice) == 0x4000) list = {p | 0x120, p | 0x820};
        if (p == kHalf) list.insert(list.end(), std::begin(kHalfCastKeys), std::end(kHalfCastKeys));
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
    const std::uint32_t m = static_cast<std::uint32_t>(mode);
    const std::uint32_t acc = m & mode_fields::accuracy;
    const int start = acc == 0xF ? 0 : acc == 0xC ? 1 : 2;

    std::vector<std::uint64_t> list = candidates(p, arch, m, name);

    // Primary walk: from the asked accuracy upwards, candidates front first.
    for (int level = start; level <= 2; ++level) {
        for (std::uint64_t c : list) {
            if (find_in(table, c | kLevelBits[level])) return dispatch_flags(c | kLevelBits[level]);
        }
    }
    // Second pass on a GPU with double support: any accuracy, best first.
    if ((m & 0x800000) && enums::has(arch, xpu_arch_flags::gpu) && enums::has(arch, xpu_arch_flags::fp64) &&
        !list.empty()) {
        for (int level = 2; level >= 0; --level) {
            for (std::uint64_t c : list) {
                if (find_in(table, c | kLevelBits[level])) return dispatch_flags(c | kLevelBits[level]);
            }
        }
    }
    // Host fallback: the classic key first within every level.
    if (m & (0x100000 | 0x800000)) {
        list.insert(list.begin(), p | 0x8010);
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
    const std::uint32_t m = static_cast<std::uint32_t>(record.mode);

    const dispatch_flags key = select_key(p, arch, record.mode, record.name, table);
    const bool ok = record.check((m & 0x10000) != 0);

    if (ok && key != dispatch_flags::none) {
        const TuningInfo tuning = find_tuning_info(arch, record.name, p, key);
        return table.at(key)(record, tuning);
    }
    if (ok) {
        if (m & 0x400000) {
            std::ostringstream d;
            d << "mode: " << describe_mode(record.mode) << "; precision: " << describe_dispatch_flags(p, false)
              << "; architecture: " << describe_arch(arch);
            throw veld::crux::unimplemented("vector_math", record.name, d.str());
        }
        append_status(record.queue, vm::enums::status::not_computed);
        return get_null_event();
    }
    if (m & 0x10000) {
        std::ostringstream e;
        e << describe_dispatch_flags(key, true) << "; " << (record.has_slices() ? "api: strided" : "api: linear");
        throw veld::crux::invalid_argument("vector_math", record.name, e.str());
    }
    append_status(record.queue, vm::enums::status::not_computed);
    return get_null_event();
}

std::string describe_dispatch_flags(dispatch_flags key, bool with_feature) {
    const std::uint64_t k = std::uint64_t(key);
    std::string s;
    switch (k & enums::kDeviceMask) {
    case 0x10: s += "device: cpu; "; break;
    case 0x20: s += "device: gpu; "; break;
    default: break;
    }
    switch ((k & enums::kPrecisionMask) >> 32) {
    case 0x01: s += "precision: h/half; "; break;
    case 0x04: s += "precision: s/float; "; break;
    case 0x08: s += "precision: d/double; "; break;
    case 0x10: s += "precision: c/complex_float; "; break;
    case 0x18: s += "precision: z/complex_double; "; break;
    default: break;
    }
    switch (k & enums::kAccuracyMask) {
    case 0x4: s += "accuracy: ha; "; break;
    case 0x2: s += "accuracy: la; "; break;
    case 0x1: s += "accuracy: ep; "; break;
    default: break;
    }
    if (with_feature) {
        switch (k & enums::kFeatureMask) {
        case 0x100: s += "feature: gen; "; break;
        case 0x200: s += "feature: nofp64; "; break;
        case 0x400: s += "feature: nolut; "; break;
        case 0x800: s += "feature: fp64only; "; break;
        case 0x1000: s += "feature: fp32cast; "; break;
        case 0x8000: s += "feature: classic; "; break;
        default: break;
        }
    }
    return s;
}

std::string describe_mode(vm::enums::mode mode) {
    const std::uint32_t m = static_cast<std::uint32_t>(mode);
    if (m == 0) return "not_defined";
    std::string s;
    switch (m & mode_fields::accuracy) {
    case 0x4: s += "acc: ha; "; break;
    case 0xC: s += "acc: la; "; break;
    case 0xF: s += "acc: ep; "; break;
    default: break;
    }
    if (m & 0x100) s += "global_status_report; ";
    switch (m & mode_fields::slice) {
    case 0x4000: s += "slice: cyclic; "; break;
    case 0x2000: s += "slice: minimum; "; break;
    case 0x1000: s += "slice: normal; "; break;
    default: break;
    }
    switch (m & mode_fields::badarg) {
    case 0x10000: s += "badarg: exception"; break;
    case 0x20000: s += "badarg: quiet;"; break;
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
