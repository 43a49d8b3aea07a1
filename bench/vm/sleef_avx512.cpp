// SLEEF loops for AVX-512 (compiled with -mavx512f).
#define VF __m512
#define VD __m512d
#define WF 16
#define WD 8
#define LOADF _mm512_loadu_ps
#define STOREF _mm512_storeu_ps
#define LOADD _mm512_loadu_pd
#define STORED _mm512_storeu_pd
#define SUFFIX avx512f
#define ISA "avx512f"
#define SET_NAME sleef_loops_avx512
#include "sleef_loops.inc"
