// Process services of the core library: environment, messages, formatted
// output, a lock on a 32-bit word, process exit, and bounded strings.

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <link.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "crux_core.h"

namespace {

// Message catalogue of crux_serv_print.  Each %s takes one string argument.
struct catalogue_entry {
  int id;
  const char* text;
};
constexpr catalogue_entry kCatalogue[] = {
    {CRUX_SERV_MSG_LIBRARY_START,
     "crux: cannot start %s: the current working directory cannot be read.\n"},
    {CRUX_SERV_MSG_ENTRY_NOT_FOUND,
     "crux: entry point %s not found in the runtime library.\n"},
};

const char* find_message(int id) {
  for (const auto& e : kCatalogue)
    if (e.id == id) return e.text;
  return nullptr;
}

// A format is rejected when it holds %n (a write through a caller-supplied
// pointer), as the bounds-checked printf family does.
bool has_percent_n(const char* format) {
  for (const char* p = format; *p; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    // Skip flags, width, precision and length modifiers up to the conversion.
    while (*p && std::strchr("-+ #0123456789.*'hlLqjztI", *p)) ++p;
    if (*p == 'n') return true;
    if (!*p) break;
  }
  return false;
}

long futex(volatile int32_t* word, int op, int32_t value) {
  return syscall(SYS_futex, const_cast<int32_t*>(word), op, value, nullptr, nullptr, 0);
}

int find_libc(struct dl_phdr_info* info, size_t, void* found) {
  if (info->dlpi_name && std::strstr(info->dlpi_name, "libc.so")) {
    *static_cast<int*>(found) = 1;
    return 1;
  }
  return 0;
}

}  // namespace

extern "C" {

CRUX_CORE_API int crux_serv_getenv(const char* name, char* buf, int size) {
  if (!name || !buf || size <= 0) return 0;
  const char* value = std::getenv(name);
  if (!value) {
    buf[0] = '\0';
    return 0;
  }
  size_t len = std::strlen(value);
  size_t copy = len < static_cast<size_t>(size) ? len : static_cast<size_t>(size) - 1;
  std::memcpy(buf, value, copy);
  buf[copy] = '\0';
  return len >= static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(len) + 1;
}

CRUX_CORE_API int crux_serv_print(int, int msg, int nargs, ...) {
  const char* text = find_message(msg);
  if (!text) return -1;
  const char* args[4] = {"(null)", "(null)", "(null)", "(null)"};
  va_list ap;
  va_start(ap, nargs);
  for (int i = 0; i < nargs && i < 4; ++i) {
    const char* s = va_arg(ap, const char*);
    if (s) args[i] = s;
  }
  va_end(ap);
  // Substitute the arguments in order; the catalogue texts hold only %s.
  char out[8192];
  size_t pos = 0;
  int next = 0;
  for (const char* p = text; *p && pos + 1 < sizeof out; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      const char* s = next < 4 ? args[next] : "(null)";
      ++next;
      ++p;
      size_t len = strnlen(s, sizeof out - 1 - pos);
      std::memcpy(out + pos, s, len);
      pos += len;
    } else {
      out[pos++] = *p;
    }
  }
  out[pos] = '\0';
  std::fputs(out, stderr);
  std::fflush(stderr);
  return static_cast<int>(pos);
}

CRUX_CORE_API int crux_serv_fprintf_s(FILE* stream, const char* format, ...) {
  if (!stream || !format || has_percent_n(format)) return -1;
  va_list ap;
  va_start(ap, format);
  int written = std::vfprintf(stream, format, ap);
  va_end(ap);
  std::fflush(stream);
  return written;
}

// A three-state futex lock: 0 free, 1 taken, 2 taken with waiters.
CRUX_CORE_API void crux_serv_lock(volatile int32_t* word) {
  int32_t expected = 0;
  if (__atomic_compare_exchange_n(word, &expected, 1, false, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
    return;
  if (expected != 2) expected = __atomic_exchange_n(word, 2, __ATOMIC_ACQUIRE);
  while (expected != 0) {
    futex(word, FUTEX_WAIT_PRIVATE, 2);
    expected = __atomic_exchange_n(word, 2, __ATOMIC_ACQUIRE);
  }
}

CRUX_CORE_API void crux_serv_unlock(volatile int32_t* word) {
  if (__atomic_exchange_n(word, 0, __ATOMIC_RELEASE) == 2) futex(word, FUTEX_WAKE_PRIVATE, 1);
}

CRUX_CORE_API void crux_serv_exit(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

CRUX_CORE_API void crux_serv_iface_exit(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

CRUX_CORE_API int crux_serv_libc_is_static(void) {
  // A dynamically linked C library shows up among the loaded objects.
  int found = 0;
  dl_iterate_phdr(find_libc, &found);
  return found ? 0 : 1;
}

CRUX_CORE_API int crux_serv_strncpy_s(char* dst, int64_t dst_size, const char* src, int64_t count) {
  if (!dst || dst_size <= 0) return EINVAL;
  if (!src || count < 0) {
    dst[0] = '\0';
    return EINVAL;
  }
  size_t len = strnlen(src, static_cast<size_t>(count));
  if (len >= static_cast<uint64_t>(dst_size)) {
    dst[0] = '\0';
    return ERANGE;
  }
  // Overlapping source and destination are refused like the bounds-checked
  // library does; the destination is left empty.
  if ((src < dst + len + 1 && dst < src + len + 1) && src != dst) {
    dst[0] = '\0';
    return EINVAL;
  }
  std::memmove(dst, src, len);
  dst[len] = '\0';
  return 0;
}

CRUX_CORE_API int crux_serv_strncat_s(char* dst, int64_t dst_size, const char* src, int64_t count) {
  if (!dst || dst_size <= 0) return EINVAL;
  size_t have = strnlen(dst, static_cast<size_t>(dst_size));
  if (have == static_cast<uint64_t>(dst_size)) {  // dst is not terminated within its size
    dst[0] = '\0';
    return EINVAL;
  }
  if (!src || count < 0) {
    dst[0] = '\0';
    return EINVAL;
  }
  size_t len = strnlen(src, static_cast<size_t>(count));
  if (have + len >= static_cast<uint64_t>(dst_size)) {
    dst[0] = '\0';
    return ERANGE;
  }
  char* end = dst + have;
  if (src < end + len + 1 && end < src + len + 1) {
    dst[0] = '\0';
    return EINVAL;
  }
  std::memcpy(end, src, len);
  end[len] = '\0';
  return 0;
}

CRUX_CORE_API int64_t crux_serv_strnlen_s(const char* s, int64_t max_size) {
  if (!s || max_size <= 0) return 0;
  return static_cast<int64_t>(strnlen(s, static_cast<size_t>(max_size)));
}

}  // extern "C"
