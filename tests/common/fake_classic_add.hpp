// Stand-ins for the core library's classic addition vm<t>Add_64 and
// vm<t>AddI_64, defined by the test binaries and exported from them, so the
// library's imports resolve to them.  They add elementwise (complex: each
// part) and remember the last call.
#pragma once

#include <cstdint>

#include <crux_core.h>

namespace fake_add {

struct last_call {
    int calls = 0;            // calls since the last reset
    long long n = -1;         // count of the last call
    long long mode = -1;      // classic mode of the last call
    bool callback_installed = false; // an error callback was installed during the last call
    const void* a = nullptr;
    const void* b = nullptr;
    const void* y = nullptr;
};

extern last_call seen;
inline void reset() { seen = last_call{}; }

} // namespace fake_add

extern "C" {
void vmsAdd_64(long long n, const float* a, const float* b, float* y, long long mode);
void vmdAdd_64(long long n, const double* a, const double* b, double* y, long long mode);
void vmcAdd_64(long long n, const _CRUX_Complex8* a, const _CRUX_Complex8* b, _CRUX_Complex8* y, long long mode);
void vmzAdd_64(long long n, const _CRUX_Complex16* a, const _CRUX_Complex16* b, _CRUX_Complex16* y, long long mode);
void vmsAddI_64(long long n, const float* a, long long inca, const float* b, long long incb, float* y, long long incy,
                long long mode);
void vmdAddI_64(long long n, const double* a, long long inca, const double* b, long long incb, double* y,
                long long incy, long long mode);
void vmcAddI_64(long long n, const _CRUX_Complex8* a, long long inca, const _CRUX_Complex8* b, long long incb,
                _CRUX_Complex8* y, long long incy, long long mode);
void vmzAddI_64(long long n, const _CRUX_Complex16* a, long long inca, const _CRUX_Complex16* b, long long incb,
                _CRUX_Complex16* y, long long incy, long long mode);
}
