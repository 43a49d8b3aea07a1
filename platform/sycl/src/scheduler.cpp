// Command execution: dependency tracking, the worker pool, parallel kernels.
//
// A command group becomes a task that waits for its dependency events (the
// handler's depends_on list and the ordering its accessors imply). A ready
// task whose work is small runs at once on the submitting thread; any other
// runs on the pool. A splittable command (a kernel, a large copy) is cut into
// chunks that pool threads, and any thread waiting for its event, claim one
// at a time; each chunk calls the command's loop, which is instantiated for
// the kernel's own type. Idle threads spin briefly before they sleep, so a
// stream of submissions does not pay for a wake-up each time.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

#include <crux_host_sycl/config.hpp>
#include <sycl/sycl.hpp>

namespace sycl::detail {

struct task {
  std::shared_ptr<event_impl> ev;
  std::unique_ptr<command> cmd;
  std::atomic<int> pending{1};  // dependencies not yet complete, plus a guard
};

namespace {

// Work items of a command that run first, on the thread that starts it, to
// measure what the rest will cost: enough to time, few enough that a large
// launch is not held up by a long serial start.
std::size_t probe_of(const command& c) {
  if (dynamic_cast<const copy_command*>(&c)) return 2;  // 2 x 64 KiB
  return 512;
}

// Work that is estimated to take less than this runs on the starting thread:
// waking a worker costs some microseconds, which a short rest would not win
// back.
constexpr std::chrono::nanoseconds inline_budget = std::chrono::microseconds(16);
// Each participant of a shared launch (the caller included) should get at
// least this much work; fewer workers are woken for smaller launches.
constexpr std::chrono::nanoseconds share_min = std::chrono::microseconds(12);
// Each chunk handed to the pool should take about this long.
constexpr std::chrono::nanoseconds chunk_target = std::chrono::microseconds(20);

struct job {
  std::shared_ptr<task> t;
  std::size_t base = 0, n = 0, chunk = 0, nchunks = 0;  // items [base, n)
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> done{0};
  std::atomic<bool> failed{false};
  std::mutex em;
  std::exception_ptr error;
};

struct ticket {
  std::shared_ptr<task> t;  // a task to start
  std::shared_ptr<job> j;   // or a job to help with
};

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

constexpr auto spin_time = std::chrono::microseconds(50);

void finish(const std::shared_ptr<task>& t, std::exception_ptr err);
void start(const std::shared_ptr<task>& t);
void help(job& j);

class pool {
 public:
  pool() {
    const unsigned hw = std::max(2u, std::thread::hardware_concurrency());
    nthreads_ = hw - 1;
    for (unsigned i = 0; i < nthreads_; ++i) threads_.emplace_back([this] { loop(); });
    for (auto& th : threads_) th.detach();
  }
  unsigned size() const { return nthreads_; }

  // Queues copies of a ticket and wakes at most as many sleeping workers as
  // there are copies (a spinning worker picks a copy up without a wake-up).
  void post(ticket tk, unsigned copies = 1) {
    {
      std::lock_guard lk(m_);
      for (unsigned i = 0; i < copies; ++i) q_.push_back(tk);
      queued_.fetch_add(static_cast<int>(copies), std::memory_order_release);
    }
    wake_.fetch_add(1, std::memory_order_seq_cst);
    const int sleeping = sleeping_.load(std::memory_order_seq_cst);
    const unsigned wake = std::min<unsigned>(copies, sleeping > 0 ? static_cast<unsigned>(sleeping) : 0u);
    for (unsigned i = 0; i < wake; ++i) wake_.notify_one();
  }

 private:
  bool try_pop(ticket& tk) {
    std::lock_guard lk(m_);
    if (q_.empty()) return false;
    tk = std::move(q_.front());
    q_.pop_front();
    queued_.fetch_sub(1, std::memory_order_relaxed);
    return true;
  }
  static void run(ticket& tk) {
    if (tk.j) help(*tk.j);
    else start(tk.t);
    tk = ticket{};
  }
  void loop() {
    ticket tk;
    for (;;) {
      if (try_pop(tk)) {
        run(tk);
        continue;
      }
      bool got = false;
      const auto until = std::chrono::steady_clock::now() + spin_time;
      do {
        for (int i = 0; i < 64 && !got; ++i) {
          if (queued_.load(std::memory_order_acquire) > 0) got = try_pop(tk);
          else cpu_relax();
        }
      } while (!got && std::chrono::steady_clock::now() < until);
      if (!got) {
        // Sleep on the wake word (a futex), not under the queue's lock: a
        // woken worker takes a ticket without first queueing for the mutex.
        sleeping_.fetch_add(1, std::memory_order_seq_cst);
        for (;;) {
          const std::uint32_t w = wake_.load(std::memory_order_seq_cst);
          if (queued_.load(std::memory_order_seq_cst) > 0 && try_pop(tk)) break;
          wake_.wait(w, std::memory_order_seq_cst);
        }
        sleeping_.fetch_sub(1, std::memory_order_seq_cst);
      }
      run(tk);
    }
  }

  unsigned nthreads_ = 0;
  std::vector<std::thread> threads_;
  std::mutex m_;  // guards q_ only
  std::deque<ticket> q_;
  std::atomic<std::uint32_t> wake_{0};  // bumped by every post
  std::atomic<int> queued_{0};
  std::atomic<int> sleeping_{0};
};

pool& the_pool() {
  static auto* p = new pool;  // never destroyed: its threads outlive exit-time code
  return *p;
}

void run_whole(const std::shared_ptr<task>& t) {
  std::exception_ptr err;
  try {
    if (t->cmd) t->cmd->run(0, t->cmd->items);
  } catch (...) {
    err = std::current_exception();
  }
  finish(t, err);
}

// Runs a ready task: a small command whole on this thread; a splittable
// one first for a probe of its items here, then, if the rest would take
// long, in chunks on the pool. With help_here this thread works on the
// chunks too; otherwise it returns once they are handed out.
void execute(const std::shared_ptr<task>& t, bool help_here) {
  auto& ev = *t->ev;
  ev.state.store(ev_running, std::memory_order_release);
  command* c = t->cmd.get();
  if (!c || !c->splittable || c->items <= probe_of(*c)) {
    run_whole(t);
    return;
  }
  const std::size_t probe = probe_of(*c), n = c->items;
  const auto t0 = std::chrono::steady_clock::now();
  try {
    c->run(0, probe);
  } catch (...) {
    finish(t, std::current_exception());
    return;
  }
  const auto spent = std::max(std::chrono::nanoseconds(1), std::chrono::steady_clock::now() - t0);
  const double per_item = static_cast<double>(spent.count()) / static_cast<double>(probe);
  const double rest = per_item * static_cast<double>(n - probe);
  pool& p = the_pool();
  // Participants the rest is worth: each gets at least share_min of work.
  const std::size_t threads = p.size() + 1;
  const std::size_t wanted = std::min<std::size_t>(
      threads, static_cast<std::size_t>(rest / static_cast<double>(share_min.count())));
  if (rest < static_cast<double>(inline_budget.count()) || wanted < 2) {
    std::exception_ptr err;
    try {
      c->run(probe, n);
    } catch (...) {
      err = std::current_exception();
    }
    finish(t, err);
    return;
  }
  auto j = std::make_shared<job>();
  j->t = t;
  j->base = probe;
  j->n = n;
  const std::size_t remaining = n - probe;
  // Chunks of about chunk_target, but at least four per participant so that
  // a slow or late participant delays the end by little.
  std::size_t chunk = static_cast<std::size_t>(static_cast<double>(chunk_target.count()) / per_item);
  chunk = std::min(chunk, (remaining + wanted * 4 - 1) / (wanted * 4));
  chunk = std::max<std::size_t>((chunk + 63) / 64 * 64, 64);  // whole vectors per chunk
  j->chunk = chunk;
  j->nchunks = (remaining + chunk - 1) / chunk;
  {
    std::lock_guard lk(ev.m);
    ev.job = j;
  }
  ev.has_job.store(true, std::memory_order_release);
  // Only the workers the launch needs are woken; the starting thread (or,
  // for a launch started here without helping, the thread that waits for
  // it) takes chunks as well.
  const std::size_t workers = help_here ? wanted - 1 : wanted;
  const unsigned helpers = static_cast<unsigned>(std::min({workers, j->nchunks, static_cast<std::size_t>(p.size())}));
  if (helpers) p.post(ticket{nullptr, j}, helpers);
  if (help_here) help(*j);
}

void start(const std::shared_ptr<task>& t) { execute(t, true); }

// Starts a task that became ready on this thread without running it here.
void start_later(const std::shared_ptr<task>& t) { the_pool().post(ticket{t, nullptr}); }

void help(job& j) {
  for (;;) {
    const std::size_t c = j.next.fetch_add(1, std::memory_order_relaxed);
    if (c >= j.nchunks) return;
    if (!j.failed.load(std::memory_order_relaxed)) {
      const std::size_t b = j.base + c * j.chunk, e = std::min(j.n, b + j.chunk);
      try {
        j.t->cmd->run(b, e);
      } catch (...) {
        std::lock_guard lk(j.em);
        if (!j.error) j.error = std::current_exception();
        j.failed.store(true, std::memory_order_relaxed);
      }
    }
    if (j.done.fetch_add(1, std::memory_order_acq_rel) + 1 == j.nchunks) {
      std::exception_ptr err;
      {
        std::lock_guard lk(j.em);
        err = j.error;
      }
      finish(j.t, err);
    }
  }
}

std::vector<std::shared_ptr<task>> complete_event(event_impl& e, std::exception_ptr err) {
  std::vector<std::shared_ptr<task>> succ;
  {
    std::lock_guard lk(e.m);
    e.error = err;
    e.job.reset();
    succ.swap(e.successors);
    e.state.store(ev_complete, std::memory_order_release);
  }
  e.state.notify_all();
  return succ;
}

void finish(const std::shared_ptr<task>& t, std::exception_ptr err) {
  t->cmd.reset();  // releases the kernel and what it holds
  auto& e = *t->ev;
  // A failure is filed with its queue before the event completes, so a
  // thread woken by the completion (queue::wait_and_throw) always finds it.
  if (err) {
    e.error = err;
    if (auto q = e.queue.lock()) {
      std::lock_guard lk(q->m);
      q->failed.push_back(t->ev);
    }
  }
  auto succ = complete_event(e, err);
  for (auto& s : succ)
    if (s->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) start_later(s);
}

// Makes t wait for d; false when d is already complete.
bool add_dependency(const std::shared_ptr<task>& t, event_impl& d) {
  if (d.state.load(std::memory_order_acquire) == ev_complete) return false;
  std::lock_guard lk(d.m);
  if (d.state.load(std::memory_order_relaxed) == ev_complete) return false;
  t->pending.fetch_add(1, std::memory_order_relaxed);
  d.successors.push_back(t);
  return true;
}

std::mutex& buffer_mutex() {
  static auto* m = new std::mutex;  // used by pool threads until the very end
  return *m;
}

void prune(std::vector<std::shared_ptr<event_impl>>& v) {
  std::erase_if(v, [](const std::shared_ptr<event_impl>& e) {
    return e->state.load(std::memory_order_acquire) == ev_complete;
  });
}

}  // namespace

std::shared_ptr<event_impl> make_complete_event() {
  auto e = std::make_shared<event_impl>();
  e->state.store(ev_complete, std::memory_order_relaxed);
  return e;
}

std::shared_ptr<event_impl> submit(const std::shared_ptr<queue_impl>& q, std::unique_ptr<command> cmd,
                                   std::vector<std::shared_ptr<event_impl>> deps,
                                   const std::vector<requirement>& reqs) {
  auto ev = std::make_shared<event_impl>();
  ev->queue = q;
  if (!reqs.empty()) {
    // One lock for all buffers of the group: concurrent submissions on the
    // same buffers get one consistent order.
    std::lock_guard lk(buffer_mutex());
    for (const auto& r : reqs) {
      buffer_impl& b = *r.buf;
      if (b.last_write && b.last_write != ev) deps.push_back(b.last_write);
      prune(b.host_holds);
      for (auto& h : b.host_holds) deps.push_back(h);
      if (r.write) {
        for (auto& rd : b.reads)
          if (rd != ev) deps.push_back(rd);
        b.reads.clear();
        b.last_write = ev;
      } else {
        prune(b.reads);
        if (b.last_write != ev) b.reads.push_back(ev);
      }
    }
  }
  auto t = std::make_shared<task>();
  t->ev = ev;
  t->cmd = std::move(cmd);
  for (auto& d : deps)
    if (d && d != ev) add_dependency(t, *d);
  if (t->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    execute(t, false);
    if (ev->state.load(std::memory_order_acquire) == ev_complete) return ev;
  }
  std::lock_guard lk(q->m);
  if (q->outstanding.size() >= 64) prune(q->outstanding);
  q->outstanding.push_back(ev);
  return ev;
}

void wait(event_impl& e) {
  if (e.state.load(std::memory_order_acquire) == ev_complete) return;
  for (;;) {
    std::shared_ptr<void> j;
    if (e.has_job.load(std::memory_order_acquire)) {
      std::lock_guard lk(e.m);
      j = e.job;
    }
    if (j) help(*static_cast<job*>(j.get()));
    // Spin a little before sleeping; stop early when a job to help appears.
    const auto until = std::chrono::steady_clock::now() + spin_time;
    int s = e.state.load(std::memory_order_acquire);
    while (s != ev_complete && std::chrono::steady_clock::now() < until) {
      if (!j && e.has_job.load(std::memory_order_acquire)) break;
      for (int i = 0; i < 32; ++i) cpu_relax();
      s = e.state.load(std::memory_order_acquire);
    }
    if (s == ev_complete) return;
    if (!j && e.has_job.load(std::memory_order_acquire)) continue;
    e.state.wait(s, std::memory_order_acquire);
    if (e.state.load(std::memory_order_acquire) == ev_complete) return;
  }
}

void wait_queue(queue_impl& q) {
  std::vector<std::shared_ptr<event_impl>> evs;
  {
    std::lock_guard lk(q.m);
    evs = q.outstanding;
  }
  for (auto& e : evs) wait(*e);
  std::lock_guard lk(q.m);
  prune(q.outstanding);
}

void throw_errors(const std::vector<std::shared_ptr<event_impl>>& evs) {
  std::exception_ptr first;
  for (const auto& e : evs) {
    if (!e->error || e->error_reported.exchange(true)) continue;
    auto q = e->queue.lock();
    if (q && q->handler) q->handler(exception_list({e->error}));
    else if (!first) first = e->error;
  }
  if (first) std::rethrow_exception(first);
}

void throw_queue_errors(queue_impl& q) {
  std::vector<std::shared_ptr<event_impl>> failed;
  {
    std::lock_guard lk(q.m);
    failed.swap(q.failed);
  }
  std::vector<std::exception_ptr> errs;
  for (auto& e : failed)
    if (e->error && !e->error_reported.exchange(true)) errs.push_back(e->error);
  if (errs.empty()) return;
  if (q.handler) q.handler(exception_list(std::move(errs)));
  else std::rethrow_exception(errs.front());
}

std::shared_ptr<event_impl> acquire_host_access(buffer_impl& b, bool write) {
  auto hold = std::make_shared<event_impl>();
  hold->state.store(ev_running, std::memory_order_relaxed);
  std::vector<std::shared_ptr<event_impl>> deps;
  {
    std::lock_guard lk(buffer_mutex());
    if (b.last_write) deps.push_back(b.last_write);
    if (write) deps.insert(deps.end(), b.reads.begin(), b.reads.end());
    prune(b.host_holds);
    b.host_holds.push_back(hold);
  }
  for (auto& d : deps) wait(*d);
  return hold;
}

void release_host_access(const std::shared_ptr<event_impl>& hold) {
  if (!hold) return;
  for (auto& s : complete_event(*hold, nullptr))
    if (s->pending.fetch_sub(1, std::memory_order_acq_rel) == 1) start_later(s);
}

void wait_buffer_idle(buffer_impl& b) {
  std::vector<std::shared_ptr<event_impl>> deps;
  {
    std::lock_guard lk(buffer_mutex());
    if (b.last_write) deps.push_back(b.last_write);
    deps.insert(deps.end(), b.reads.begin(), b.reads.end());
  }
  for (auto& d : deps) wait(*d);
}

}  // namespace sycl::detail

namespace crux_host_sycl {
unsigned worker_threads() { return sycl::detail::the_pool().size() + 1; }
}  // namespace crux_host_sycl
