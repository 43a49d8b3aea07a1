// SLEEF loops for SSE2, the x86-64 baseline.
#define VF __m128
#define VD __m128d
#define WF 4
#define WD 2
#define LOADF _mm_loadu_ps
#define STOREF _mm_storeu_ps
#define LOADD _mm_loadu_pd
#define STORED _mm_storeu_pd
#define SUFFIX sse2
#define ISA "sse2"
#define SET_NAME sleef_loops_sse2
#include "sleef_loops.inc"
