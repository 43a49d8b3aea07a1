// Worker pool behind parallel_for (see thread_pool.hpp).
//
// A job is published as one 64-bit word, next_ = (epoch << 40) | item: the
// job's number and the next item to hand out.  Every participant, the
// caller included, claims items by compare-and-swap on that word, so a
// claim can only succeed while its job is the current one; the caller
// returns as soon as every item has finished, without waiting for workers
// that were slow to wake (on a busy machine it simply does more of the
// work itself).  Before the fields of the next job are written the word is
// closed (item = kClosed), so a late worker can never pair an old claim
// with new fields.
//
// Nobody ever waits for a lock that another participant holds: idle workers
// spin briefly on the wake word, then sleep on it with futex; the caller
// waits for the last item the same way.  A participant preempted while it
// is idle therefore delays nobody.  Sleepers are woken as a tree (each
// woken worker wakes two more while items remain).

#include "thread_pool.hpp"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CRUX_CPU_RELAX() _mm_pause()
#else
#define CRUX_CPU_RELAX() ((void)0)
#endif

namespace crux::core {
namespace {

constexpr int kMaxThreads = 64;
// Busy-wait rounds before an idle participant sleeps (some tens of
// microseconds), so that back-to-back large calls rarely pay for a wake-up.
constexpr int kSpin = 1024;
// Sleeping workers woken by each waker: the caller wakes this many, and
// each woken worker as many more while items remain.
constexpr int kWakeFanOut = 2;

int processors_on_affinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) {
    unsigned n = std::thread::hardware_concurrency();
    return n ? static_cast<int>(n) : 1;
  }
  int n = CPU_COUNT(&set);
  return n > 0 ? n : 1;
}

// Threads the classic functions may use, the caller included: the processors
// this process may run on, or CRUX_CORE_THREADS when it is set to a number
// from 1 (no pool: every call runs on its calling thread) to kMaxThreads.
// Read once, on the first call that asks.
int processors_available() {
  static const int n = [] {
    int avail = processors_on_affinity();
    if (const char* want = std::getenv("CRUX_CORE_THREADS")) {
      char* end = nullptr;
      const long v = std::strtol(want, &end, 10);
      if (end != want && *end == '\0' && v >= 1) avail = v > kMaxThreads ? kMaxThreads : static_cast<int>(v);
    }
    return avail;
  }();
  return n;
}

static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

void futex_wait(std::atomic<uint32_t>& word, uint32_t expected) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void futex_wake(std::atomic<uint32_t>& word, int count) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

constexpr int kItemBits = 40;
constexpr uint64_t kItemMask = (uint64_t(1) << kItemBits) - 1;
constexpr uint64_t kClosed = kItemMask;

class Pool {
 public:
  explicit Pool(int workers) {
    // Workers block every signal, so that signals reach the application's
    // own threads.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    for (int i = 0; i < workers; ++i) {
      try {
        std::thread(&Pool::work, this).detach();
        ++workers_;
      } catch (...) {
        break;
      }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }

  void run(int64_t count, void (*body)(void*, int64_t), void* context) {
    std::unique_lock<std::mutex> job(job_mutex_, std::try_to_lock);
    if (!job.owns_lock() || workers_ == 0 || count >= static_cast<int64_t>(kClosed)) {
      for (int64_t i = 0; i < count; ++i) body(context, i);
      return;
    }
    // Close the previous job's word, fill in this job, then open it.
    uint64_t epoch = (next_.load(std::memory_order_relaxed) >> kItemBits) + 1;
    next_.store(((epoch - 1) << kItemBits) | kClosed, std::memory_order_seq_cst);
    body_.store(body, std::memory_order_relaxed);
    context_.store(context, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    finished_.store(0, std::memory_order_relaxed);
    count_.store(count, std::memory_order_release);
    next_.store(epoch << kItemBits, std::memory_order_seq_cst);
    wake_.fetch_add(1, std::memory_order_seq_cst);
    if (sleepers_.load(std::memory_order_seq_cst) > 0) futex_wake(wake_, kWakeFanOut);

    take_items(epoch);

    for (int i = 0; i < kSpin && finished_.load(std::memory_order_acquire) == 0; ++i) CRUX_CPU_RELAX();
    if (finished_.load(std::memory_order_acquire) == 0) {
      caller_sleeping_.store(1, std::memory_order_seq_cst);
      while (finished_.load(std::memory_order_seq_cst) == 0) futex_wait(finished_, 0);
      caller_sleeping_.store(0, std::memory_order_relaxed);
    }
  }

 private:
  // Claims and runs items of job epoch until none is left.
  void take_items(uint64_t epoch) {
    for (;;) {
      uint64_t v = next_.load(std::memory_order_acquire);
      if ((v >> kItemBits) != epoch) return;
      int64_t count = count_.load(std::memory_order_acquire);
      uint64_t item = v & kItemMask;
      if (item >= static_cast<uint64_t>(count)) return;  // also a closed word
      if (!next_.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel, std::memory_order_relaxed)) continue;
      // The claim succeeded while this job was current and item unfinished,
      // so the fields below are still this job's.
      body_.load(std::memory_order_relaxed)(context_.load(std::memory_order_relaxed), static_cast<int64_t>(item));
      if (done_.fetch_add(1, std::memory_order_acq_rel) + 1 == count) {
        finished_.store(1, std::memory_order_seq_cst);
        if (caller_sleeping_.load(std::memory_order_seq_cst)) futex_wake(finished_, 1);
      }
    }
  }

  void work() {
    uint32_t seen = 0;
    for (;;) {
      uint32_t w = wake_.load(std::memory_order_acquire);
      for (int i = 0; i < kSpin && w == seen; ++i) {
        CRUX_CPU_RELAX();
        w = wake_.load(std::memory_order_acquire);
      }
      bool slept = w == seen;
      if (slept) {
        sleepers_.fetch_add(1, std::memory_order_seq_cst);
        while ((w = wake_.load(std::memory_order_seq_cst)) == seen) futex_wait(wake_, seen);
        sleepers_.fetch_sub(1, std::memory_order_relaxed);
      }
      seen = w;
      uint64_t v = next_.load(std::memory_order_acquire);
      // Woken workers wake the next ones while there is work for them, so
      // the cost of waking is shared out instead of falling on the caller.
      if (slept && (v & kItemMask) + 1 < static_cast<uint64_t>(count_.load(std::memory_order_relaxed)) &&
          sleepers_.load(std::memory_order_relaxed) > 0)
        futex_wake(wake_, kWakeFanOut);
      take_items(v >> kItemBits);
    }
  }

  int workers_ = 0;
  std::mutex job_mutex_;  // one job at a time; never waited for

  // The current job.
  std::atomic<uint64_t> next_{0};
  std::atomic<void (*)(void*, int64_t)> body_{nullptr};
  std::atomic<void*> context_{nullptr};
  std::atomic<int64_t> count_{0};
  std::atomic<int64_t> done_{0};

  // Waking and waiting.
  std::atomic<uint32_t> wake_{0};      // bumped once per job
  std::atomic<int> sleepers_{0};       // workers asleep on wake_
  std::atomic<uint32_t> finished_{0};  // 1 once every item of the job has finished
  std::atomic<int> caller_sleeping_{0};
};

// The pool lives for the rest of the process (its threads are detached and
// never stopped); after a fork the child drops the parent's pool, whose
// threads it does not have, and builds its own.
std::atomic<Pool*> g_pool{nullptr};
std::atomic<bool> g_building{false};
std::atomic<int> g_width{0};

void forget_pool_in_child() {
  g_pool.store(nullptr, std::memory_order_relaxed);
  g_building.store(false, std::memory_order_relaxed);
}

Pool* pool() {
  Pool* p = g_pool.load(std::memory_order_acquire);
  if (p) return p;
  bool expected = false;
  if (!g_building.compare_exchange_strong(expected, true, std::memory_order_acq_rel)) {
    // Another thread is building the pool; this call runs alone.
    return nullptr;
  }
  static std::once_flag atfork_once;
  std::call_once(atfork_once, [] { pthread_atfork(nullptr, nullptr, forget_pool_in_child); });
  int n = processors_available();
  if (n > kMaxThreads) n = kMaxThreads;
  try {
    p = new Pool(n - 1);
  } catch (...) {
    p = nullptr;
    g_building.store(false, std::memory_order_release);
    return nullptr;
  }
  g_pool.store(p, std::memory_order_release);
  return p;
}

}  // namespace

void parallel_for(int64_t count, void (*body)(void*, int64_t), void* context) noexcept {
  Pool* p = count > 1 ? pool() : nullptr;
  if (!p) {
    for (int64_t i = 0; i < count; ++i) body(context, i);
    return;
  }
  p->run(count, body, context);
}

int parallel_width() noexcept {
  int w = g_width.load(std::memory_order_relaxed);
  if (w == 0) {
    int n = processors_available();
    w = n > kMaxThreads ? kMaxThreads : n;
    g_width.store(w, std::memory_order_relaxed);
  }
  return w;
}

}  // namespace crux::core
