// SLEEF loops for AVX2 (compiled with -mavx2 -mfma).
#define VF __m256
#define VD __m256d
#define WF 8
#define WD 4
#define LOADF _mm256_loadu_ps
#define STOREF _mm256_storeu_ps
#define LOADD _mm256_loadu_pd
#define STORED _mm256_storeu_pd
#define SUFFIX avx2
#define ISA "avx2"
#define SET_NAME sleef_loops_avx2
#include "sleef_loops.inc"
