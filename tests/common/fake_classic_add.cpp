// Stand-ins for the classic addition (see fake_classic_add.hpp).
#include "common/fake_classic_add.hpp"
#include "common/classic_callback.hpp"

namespace fake_add {

last_call seen;

namespace {

template <typename T>
T sum(const T& a, const T& b) {
    if constexpr (requires { a.imag; }) {
        return T{a.real + b.real, a.imag + b.imag};
    } else {
        return a + b;
    }
}

template <typename T>
void add(long long n, const T* a, long long inca, const T* b, long long incb, T* y, long long incy, long long mode) {
    TrxErrorCallBack cb = vm_test::installed_classic_callback();
    seen.calls += 1;
    seen.n = n;
    seen.mode = mode;
    seen.callback_installed = cb != nullptr;
    seen.a = a;
    seen.b = b;
    seen.y = y;
    for (long long k = 0; k < n; ++k) y[k * incy] = sum(a[k * inca], b[k * incb]);
}

} // namespace
} // namespace fake_add

#define FAKE_ADD(t, T)                                                                                        \
    extern "C" void vm##t##Add_64(long long n, const T* a, const T* b, T* y, long long mode) {                \
        fake_add::add(n, a, 1, b, 1, y, 1, mode);                                                             \
    }                                                                                                         \
    extern "C" void vm##t##AddI_64(long long n, const T* a, long long inca, const T* b, long long incb, T* y, \
                                   long long incy, long long mode) {                                          \
        fake_add::add(n, a, inca, b, incb, y, incy, mode);                                                    \
    }
FAKE_ADD(s, float)
FAKE_ADD(d, double)
FAKE_ADD(c, _CRUX_Complex8)
FAKE_ADD(z, _CRUX_Complex16)
