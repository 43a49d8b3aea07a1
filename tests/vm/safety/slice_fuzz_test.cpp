// Random calls of abs (one input) and add (two inputs) on a CPU queue, an
// emulated GPU with double support and one without: random counts, slices,
// span and buffer lengths, slice treatments, quiet or throwing bad-argument
// modes.  Every call either reports its bad argument, touching nothing, or
// writes exactly the output elements its slices select, with the values the
// index map gives, and nothing else (guard zones around every array); no
// call runs longer than the time bound.
//
// CI runs a short fixed-seed sweep.  CRUX_SLICE_FUZZ_CASES=<calls per device>
// and CRUX_SLICE_FUZZ_SEED=<seed> run longer or other sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <veld/crux/vm.hpp>

#include "common/emulated_devices.hpp"

namespace {

namespace vm = veld::crux::vm;
using veld::crux::slice;
using mode = vm::enums::mode;
using status = vm::enums::status;

constexpr std::int64_t kGuard = 16;
constexpr float kUntouched = -7.0f;
constexpr float kGuardValue = -99.0f;
constexpr std::chrono::seconds kTimeBound{30};

std::uint64_t env_or(const char* name, std::uint64_t fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::strtoull(v, nullptr, 0) : fallback;
}

// The argument forms: contiguous with a count (USM, buffer), contiguous over
// span lengths, and the three slice forms.
enum class form { usm, buffer, span, usm_slice, buffer_slice, span_slice };
constexpr form kForms[] = {form::usm, form::buffer, form::span, form::usm_slice, form::buffer_slice, form::span_slice};

bool sliced(form f) { return f == form::usm_slice || f == form::buffer_slice || f == form::span_slice; }
bool has_length(form f) { return f != form::usm && f != form::usm_slice; }

struct fuzz_case {
    bool two = false;
    form kind = form::usm;
    std::int64_t n = 0;
    std::int64_t len[3] = {}; // a, b, y
    slice s[3] = {};          // a, b, y
    mode treatment = mode::slice_normal;
    bool quiet = false;

    std::string describe() const {
        std::ostringstream o;
        o << (two ? "add" : "abs") << " form " << int(kind) << " n " << n << " len " << len[0] << "," << len[1]
          << "," << len[2];
        for (int k = 0; k < 3; ++k) o << " s" << k << "{" << s[k].start << "," << s[k].size << "," << s[k].stride << "}";
        o << " mode " << std::hex << std::uint32_t(treatment) << (quiet ? " quiet" : " throw");
        return o.str();
    }
};

// One array of a call with guard zones: kGuard elements on each side.
struct guarded {
    std::vector<float> all;
    std::int64_t length;
    guarded(std::int64_t len, float (*value)(std::int64_t)) : all(std::size_t(len + 2 * kGuard), kGuardValue), length(len) {
        for (std::int64_t i = 0; i < len; ++i) all[std::size_t(kGuard + i)] = value(i);
    }
    float* data() { return all.data() + kGuard; }
};

float a_value(std::int64_t i) { return -0.25f * float(i + 1); }
float b_value(std::int64_t i) { return 64.0f * float(i + 1); }
float y_value(std::int64_t) { return kUntouched; }
// add's first input: i + 1, so that every sum (i + 1) + 64 (j + 1) is exact
// and names both elements.
float add_a_value(std::int64_t i) { return float(i + 1); }

// What a call must do: report one message, or write `writes` (position ->
// possible values: a repeated position may hold any of its writers' values).
struct outcome {
    std::string message; // empty: no bad argument
    bool reports_status = false;
    std::vector<std::pair<std::int64_t, std::set<float>>> writes;
};

bool usable(const slice& s) { return s.size > 0 && s.start + (s.size - 1) * s.stride >= 0; }

bool fits(const slice& s, std::int64_t length) {
    if (!usable(s)) return true;
    const std::int64_t last = s.start + (s.size - 1) * s.stride;
    return std::min(s.start, last) >= 0 && std::max(s.start, last) < length;
}

outcome expected(const fuzz_case& c) {
    const std::string f = c.two ? "add" : "abs";
    const int inputs = c.two ? 2 : 1;
    auto bad = [&](const char* domain, const char* text, bool status_when_quiet) {
        outcome o;
        o.message = std::string("veld::crux::") + domain + "::" + f + ": invalid argument: " + text;
        o.reports_status = status_when_quiet;
        return o;
    };
    std::int64_t count = 0;
    std::vector<std::int64_t> in_pos[2];
    std::vector<std::int64_t> out_pos;
    if (!sliced(c.kind)) {
        if (c.kind == form::span) {
            count = c.len[2];
            for (int k = 0; k < inputs; ++k) count = std::min(count, c.len[k]);
        } else {
            if (c.kind == form::buffer && c.n > 0) {
                for (int k : {0, 1, 2}) {
                    if ((k < inputs || k == 2) && c.len[k] < c.n) return bad("vm", "insufficient length of arguments", true);
                }
            }
            if (c.n < 0) return bad("vm", "negative length", true);
            count = c.n;
        }
        for (std::int64_t i = 0; i < count; ++i) {
            for (int k = 0; k < inputs; ++k) in_pos[k].push_back(i);
            out_pos.push_back(i);
        }
    } else {
        const slice sl[3] = {c.s[0], c.s[1], c.s[2]};
        auto used = [&](int k) { return k < inputs || k == 2; };
        if (has_length(c.kind)) {
            for (int k : {0, 1, 2}) {
                if (used(k) && !fits(sl[k], c.len[k])) return bad("vm", "insufficient length of arguments", true);
            }
        }
        for (int k : {0, 1, 2}) {
            if (used(k) && !usable(sl[k])) return bad("VM", "slice(s) is/are empty", true);
        }
        std::int64_t smallest = sl[2].size;
        bool equal = true;
        for (int k = 0; k < inputs; ++k) {
            smallest = std::min(smallest, sl[k].size);
            equal = equal && sl[k].size == sl[2].size;
        }
        if (c.treatment == mode::slice_normal && !equal) {
            // Quiet: nothing computed and, as before, nothing recorded.
            return bad("VM", "different slice sizes in slice_normal mode", false);
        }
        const bool cyclic = c.treatment == mode::slice_cyclic;
        count = cyclic ? sl[2].size : smallest;
        for (std::int64_t i = 0; i < count; ++i) {
            if (!cyclic) {
                for (int k = 0; k < inputs; ++k) in_pos[k].push_back(sl[k].start + i * sl[k].stride);
            } else if (inputs == 1) {
                in_pos[0].push_back(sl[0].start + (i % sl[0].size) * sl[0].stride);
            } else {
                in_pos[0].push_back(sl[0].start + ((i / sl[1].size) % sl[0].size) * sl[0].stride);
                in_pos[1].push_back(sl[1].start + (i % sl[1].size) * sl[1].stride);
            }
            out_pos.push_back(sl[2].start + i * sl[2].stride);
        }
    }
    outcome o;
    for (std::size_t i = 0; i < out_pos.size(); ++i) {
        const float v = c.two ? add_a_value(in_pos[0][i]) + b_value(in_pos[1][i]) : -a_value(in_pos[0][i]);
        auto it = std::find_if(o.writes.begin(), o.writes.end(), [&](const auto& w) { return w.first == out_pos[i]; });
        if (it == o.writes.end()) o.writes.push_back({out_pos[i], {v}});
        else it->second.insert(v);
    }
    return o;
}

void call(sycl::queue& q, const fuzz_case& c, guarded& a, guarded& b, guarded& y) {
    const mode md = c.treatment | (c.quiet ? mode::badarg_quiet : mode::not_defined);
    const slice sa = c.s[0], sb = c.s[1], sy = c.s[2];
    auto buf = [](guarded& g) { return sycl::buffer<float, 1>(g.data(), sycl::range<1>(std::size_t(g.length))); };
    auto cspan = [](guarded& g) { return sycl::span<const float>(g.data(), std::size_t(g.length)); };
    auto span = [](guarded& g) { return sycl::span<float>(g.data(), std::size_t(g.length)); };
    switch (c.kind) {
    case form::usm:
        if (c.two) vm::add(q, c.n, a.data(), b.data(), y.data(), {}, md).wait();
        else vm::abs(q, c.n, a.data(), y.data(), {}, md).wait();
        break;
    case form::buffer: {
        auto ba = buf(a), bb = buf(b), by = buf(y);
        if (c.two) vm::add(q, c.n, ba, bb, by, md);
        else vm::abs(q, c.n, ba, by, md);
        break;
    }
    case form::span:
        if (c.two) vm::add(q, cspan(a), cspan(b), span(y), {}, md).wait();
        else vm::abs(q, cspan(a), span(y), {}, md).wait();
        break;
    case form::usm_slice:
        if (c.two) vm::add(q, a.data(), sa, b.data(), sb, y.data(), sy, {}, md).wait();
        else vm::abs(q, a.data(), sa, y.data(), sy, {}, md).wait();
        break;
    case form::buffer_slice: {
        auto ba = buf(a), bb = buf(b), by = buf(y);
        if (c.two) vm::add(q, ba, sa, bb, sb, by, sy, md);
        else vm::abs(q, ba, sa, by, sy, md);
        break;
    }
    case form::span_slice:
        if (c.two) vm::add(q, cspan(a), sa, cspan(b), sb, span(y), sy, {}, md).wait();
        else vm::abs(q, cspan(a), sa, span(y), sy, {}, md).wait();
        break;
    }
}

fuzz_case random_case(std::mt19937_64& rng) {
    auto pick = [&](std::int64_t lo, std::int64_t hi) {
        return std::uniform_int_distribution<std::int64_t>(lo, hi)(rng);
    };
    fuzz_case c;
    c.two = pick(0, 1) == 1;
    c.kind = kForms[pick(0, 5)];
    c.quiet = pick(0, 1) == 1;
    const mode treatments[] = {mode::slice_normal, mode::slice_minimum, mode::slice_cyclic};
    c.treatment = treatments[pick(0, 2)];
    // Buffers hold at least one element; spans may be empty.
    for (std::int64_t& l : c.len) l = pick(c.kind == form::buffer || c.kind == form::buffer_slice ? 1 : 0, 24);
    if (c.kind == form::usm) {
        // USM carries no length: a count the arrays hold, or a negative one.
        const std::int64_t room = std::min({c.len[0], c.len[1], c.len[2]});
        c.n = pick(0, 4) == 0 ? pick(-3, -1) : pick(0, room);
    } else {
        c.n = pick(0, 5) == 0 ? pick(-3, -1) : pick(1, 28);
    }
    for (slice& s : c.s) {
        s.size = pick(0, 6) == 0 ? pick(-4, 0) : pick(1, 12);
        s.stride = pick(-4, 5);
        s.start = pick(-4, 27);
    }
    if (c.kind == form::usm_slice) {
        // Slices on USM stay inside the arrays or select nothing; only the
        // sizes may differ between the slices.
        for (int k = 0; k < 3; ++k) {
            slice& s = c.s[k];
            if (!usable(s)) continue;
            const std::int64_t last = s.start + (s.size - 1) * s.stride;
            if (std::min(s.start, last) < 0 || std::max(s.start, last) >= c.len[k]) {
                s = slice{0, std::min<std::int64_t>(s.size, c.len[k]), 1};
            }
        }
    }
    return c;
}

// Ends the process with the case in flight when one call runs past the time
// bound: a hang is a failure, not a stuck test.
class watchdog {
public:
    watchdog() : thread_([this] { watch(); }) {}
    ~watchdog() {
        stop_ = true;
        thread_.join();
    }
    void start(const std::string& what) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            what_ = what;
        }
        started_ = now();
    }
    void done() { started_ = 0; }

private:
    static std::int64_t now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void watch() {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            const std::int64_t t = started_;
            if (t != 0 && now() - t > std::chrono::milliseconds(kTimeBound).count()) {
                std::lock_guard<std::mutex> lock(mutex_);
                std::fprintf(stderr, "call did not return within %llds: %s\n",
                             static_cast<long long>(kTimeBound.count()), what_.c_str());
                std::_Exit(1);
            }
        }
    }
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> started_{0};
    std::mutex mutex_;
    std::string what_;
    std::thread thread_;
};

// Calls per outcome, so a sweep shows what it covered.
struct tally {
    std::uint64_t computed = 0, empty_call = 0, rejected = 0;
};

void check_case(sycl::queue& q, const fuzz_case& c, watchdog& dog, const std::string& tag, tally& t) {
    guarded a(c.len[0], c.two ? add_a_value : a_value), b(c.len[1], b_value), y(c.len[2], y_value);
    const guarded a0 = a, b0 = b, y0 = y;
    const outcome want = expected(c);
    vm::clear_status(q);
    std::string message;
    dog.start(tag + " " + c.describe());
    try {
        call(q, c, a, b, y);
    } catch (const std::exception& e) {
        message = e.what();
    }
    dog.done();
    const status st = vm::clear_status(q);
    SCOPED_TRACE(tag + " " + c.describe());
    ASSERT_EQ(a.all, a0.all) << "input a changed";
    ASSERT_EQ(b.all, b0.all) << "input b changed";
    if (!want.message.empty()) {
        ASSERT_EQ(message, c.quiet ? std::string() : want.message);
        ASSERT_EQ(st, c.quiet && want.reports_status ? status::not_computed : status(0));
        ASSERT_EQ(y.all, y0.all) << "a rejected call wrote its output";
        ++t.rejected;
        return;
    }
    ++(want.writes.empty() ? t.empty_call : t.computed);
    ASSERT_EQ(message, "");
    ASSERT_EQ(st, status(0));
    std::vector<float> expect = y0.all;
    for (const auto& [pos, values] : want.writes) {
        const float got = y.all[std::size_t(kGuard + pos)];
        ASSERT_TRUE(values.count(got)) << "position " << pos << " holds " << got;
        expect[std::size_t(kGuard + pos)] = got;
    }
    ASSERT_EQ(y.all, expect) << "elements outside the selection changed";
}

TEST(SliceFuzz, EveryCallReportsOrWritesExactlyItsSelection) {
    const std::uint64_t cases = env_or("CRUX_SLICE_FUZZ_CASES", 2000);
    const std::uint64_t seed = env_or("CRUX_SLICE_FUZZ_SEED", 20261218);
    watchdog dog;
    const struct {
        const char* name;
        sycl::queue q;
    } devices[] = {{"cpu", vm_test::cpu_queue()}, {"gpu", vm_test::pyxis_queue()}, {"gpu-nofp64", vm_test::no_fp64_queue()}};
    for (auto d : devices) {
        std::mt19937_64 rng(seed);
        tally t;
        for (std::uint64_t i = 0; i < cases; ++i) {
            const fuzz_case c = random_case(rng);
            check_case(d.q, c, dog, std::string(d.name) + " #" + std::to_string(i), t);
            if (HasFatalFailure()) return;
        }
        std::printf("%s: %llu calls computed, %llu computed nothing, %llu rejected\n", d.name,
                    static_cast<unsigned long long>(t.computed), static_cast<unsigned long long>(t.empty_call),
                    static_cast<unsigned long long>(t.rejected));
    }
}

} // namespace
