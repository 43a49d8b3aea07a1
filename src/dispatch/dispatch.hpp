// The dispatch engine: turns a call record, the queue's device and the mode
// word into one implementation of a function's dispatch table.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>

#include <sycl/sycl.hpp>

#include "core/words.hpp"
#include "records/input.hpp"

namespace veld::crux::vm::detail {

using impl_fn = sycl::event (*)(const input::vxx&, TuningInfo);

using dispatch_table = std::unordered_map<enums::dispatch_flags,
                                          std::function<sycl::event(const input::vxx&, TuningInfo)>,
                                          enums::dispatch_flags_hash>;

// One row of a function's table: key and implementation.
struct dispatch_row {
    enums::dispatch_flags key;
    impl_fn fn;
};

sycl::event dispatch(const input::vxx& record, const dispatch_table& table);

std::string describe_dispatch_flags(enums::dispatch_flags key, bool with_feature);
std::string describe_mode(vm::enums::mode m);
std::string describe_arch(enums::xpu_arch_flags arch);

// The engine's selection alone, for a given device description: the key it
// would run, or none (0).  `dispatch` is this plus the check and the call.
enums::dispatch_flags select_key(enums::dispatch_flags precision, enums::xpu_arch_flags arch,
                                 vm::enums::mode mode, const std::string& name,
                                 const dispatch_table& table);

} // namespace veld::crux::vm::detail
