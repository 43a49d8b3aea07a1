/*
 * crux_core.h: the C interface of the core library libcrux_core.so.
 *
 * The core library carries the classic vector-math functions
 * (vm<t><Function>_64 and the increment forms vm<t><Function>I_64), the
 * classic mode, error status and error callback (trx*), and a handful of
 * process services (crux_serv_*).  Every function has C linkage and runs
 * synchronously on the calling thread.
 *
 * Usable from C and C++.
 */
#ifndef CRUX_CORE_H
#define CRUX_CORE_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define CRUX_CORE_API __attribute__((visibility("default")))
#else
#define CRUX_CORE_API
#endif

/* ------------------------------------------------------------------------
 * Classic complex element types: real part first, then imaginary part;
 * the same layout as std::complex<float> / std::complex<double>.
 * ---------------------------------------------------------------------- */
typedef struct _CRUX_Complex8 {
  float real;
  float imag;
} _CRUX_Complex8;

typedef struct _CRUX_Complex16 {
  double real;
  double imag;
} _CRUX_Complex16;

/* ------------------------------------------------------------------------
 * Classic mode word.
 *
 * Bits 0-1 select the accuracy of a call; 0x1000 asks the classic
 * functions to report every failing element through the installed error
 * callback.  The per-call mode of vm<t><Function>[I]_64 is read the same
 * way; an accuracy of 0 there means "the accuracy of the current mode".
 * ---------------------------------------------------------------------- */
#define CRUX_CLASSIC_ACCURACY_MASK 0x3
#define CRUX_CLASSIC_LA 0x1 /* low accuracy */
#define CRUX_CLASSIC_HA 0x2 /* high accuracy */
#define CRUX_CLASSIC_EP 0x3 /* enhanced performance */
#define CRUX_CLASSIC_ERRMODE_CALLBACK 0x1000
/* Mode of a thread that has not set one: high accuracy. */
#define CRUX_CLASSIC_DEFAULT_MODE CRUX_CLASSIC_HA

/* Classic error codes, as stored in the error status and passed in
 * _DefTrxErrorContext.error_code. */
#define CRUX_CLASSIC_STATUS_OK 0
#define CRUX_CLASSIC_STATUS_DOMAIN 1
#define CRUX_CLASSIC_STATUS_SINGULARITY 2
#define CRUX_CLASSIC_STATUS_OVERFLOW 3
#define CRUX_CLASSIC_STATUS_UNDERFLOW 4
#define CRUX_CLASSIC_STATUS_ACCURACY_WARNING 1000

/* ------------------------------------------------------------------------
 * Error context handed to the error callback, one failing element at a
 * time.  Every value is carried as double, whatever the element type; a
 * float result written by the callback is rounded back to float.  The
 * result fields hold the computed result on entry; whatever the callback
 * leaves in them is stored into the failing element afterwards.
 * ---------------------------------------------------------------------- */
typedef struct _DefTrxErrorContext {
  int32_t error_code;          /*   0: 1 domain, 2 singularity, 3 overflow, 4 underflow, 1000 accuracy */
  int32_t element_index;       /*   4: index of the element, counted from the call's first element */
  double first_arg;            /*   8: first argument (real part) */
  double second_arg;           /*  16: second argument (real part), two-input functions */
  double first_result;         /*  24: first result (real part) */
  double second_result;        /*  32: second result (real part), two-output functions */
  char function_name[64];      /*  40: NUL-terminated classic name, e.g. "vmdAbs" */
  int32_t function_name_length;/* 104: strlen(function_name) */
  int32_t reserved;            /* 108 */
  double first_arg_imag;       /* 112: imaginary part of the first argument */
  double second_arg_imag;      /* 120: imaginary part of the second argument */
  double first_result_imag;    /* 128: imaginary part of the first result */
  double second_result_imag;   /* 136: imaginary part of the second result */
} _DefTrxErrorContext;

#ifdef __cplusplus
#define CRUX_CORE_STATIC_ASSERT static_assert
#else
#define CRUX_CORE_STATIC_ASSERT _Static_assert
#endif
CRUX_CORE_STATIC_ASSERT(offsetof(_DefTrxErrorContext, error_code) == 0, "error_code at 0");
CRUX_CORE_STATIC_ASSERT(offsetof(_DefTrxErrorContext, element_index) == 4, "element_index at 4");
CRUX_CORE_STATIC_ASSERT(offsetof(_DefTrxErrorContext, first_arg) == 8, "first_arg at 8");
CRUX_CORE_STATIC_ASSERT(offsetof(_DefTrxErrorContext, first_result) == 24, "first_result at 24");
CRUX_CORE_STATIC_ASSERT(offsetof(_DefTrxErrorContext, second_result) == 32, "second_result at 32");
CRUX_CORE_STATIC_ASSERT(offsetof(_DefTrxErrorContext, first_arg_imag) == 112, "first_arg_imag at 112");
CRUX_CORE_STATIC_ASSERT(offsetof(_DefTrxErrorContext, first_result_imag) == 128, "first_result_imag at 128");
CRUX_CORE_STATIC_ASSERT(sizeof(_CRUX_Complex8) == 8, "two floats");
CRUX_CORE_STATIC_ASSERT(sizeof(_CRUX_Complex16) == 16, "two doubles");

/* The error callback; its return value is ignored by the classic functions. */
typedef int (*TrxErrorCallBack)(_DefTrxErrorContext* context);

/* ------------------------------------------------------------------------
 * Classic mode, error status and error callback.
 *
 * The mode and the error status belong to the calling thread (each thread
 * starts with CRUX_CLASSIC_DEFAULT_MODE and status 0).  The error callback
 * is one slot for the whole process.
 * ---------------------------------------------------------------------- */
/* Sets the calling thread's mode (the low 32 bits of mode); returns the previous one. */
CRUX_CORE_API uint32_t trxSetMode(uint64_t mode);
/* The calling thread's mode. */
CRUX_CORE_API uint32_t trxGetMode(void);
/* Sets the calling thread's error status; returns the previous one. */
CRUX_CORE_API int32_t trxSetErrStatus(int64_t status);
/* The calling thread's error status. */
CRUX_CORE_API int32_t trxGetErrStatus(void);
/* Resets the calling thread's error status to 0; returns the previous one. */
CRUX_CORE_API int32_t trxClearErrStatus(void);
/* Installs cb (null: none) for the whole process; returns the callback it replaces. */
CRUX_CORE_API TrxErrorCallBack trxSetErrorCallBack(TrxErrorCallBack cb);

/* ------------------------------------------------------------------------
 * Services.
 * ---------------------------------------------------------------------- */
/* Copies the value of the environment variable name into buf (at most
 * size - 1 characters, NUL-terminated).  Returns the full length of the
 * value plus one when it is set (so more than 0), 0 when it is not set or
 * when name or buf is null or size is not positive. */
CRUX_CORE_API int crux_serv_getenv(const char* name, char* buf, int size);

/* Catalogue message numbers of crux_serv_print. */
#define CRUX_SERV_MSG_LIBRARY_START 1 /* arg: path of a library that cannot start */
#define CRUX_SERV_MSG_ENTRY_NOT_FOUND 3 /* arg: quoted entry-point name */

/* Prints catalogue message msg to standard error, each %s of its text
 * replaced by the string arguments that follow (nargs of them; missing or
 * null arguments print as "(null)").  Returns the number of characters
 * written, or -1 for an unknown message.  The first argument is accepted
 * for compatibility and not used. */
CRUX_CORE_API int crux_serv_print(int unused, int msg, int nargs, ...);

/* printf-style output to stream, flushed.  Returns what vfprintf returns,
 * or -1 without output when stream or format is null or the format holds
 * the %n conversion. */
CRUX_CORE_API int crux_serv_fprintf_s(FILE* stream, const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

/* Mutual exclusion on a 32-bit word that starts at 0 (unlocked).  Not
 * recursive: taking it twice on one thread deadlocks. */
CRUX_CORE_API void crux_serv_lock(volatile int32_t* word);
CRUX_CORE_API void crux_serv_unlock(volatile int32_t* word);

/* End the process with the given status (standard error and output are
 * flushed first); they do not return. */
CRUX_CORE_API void crux_serv_exit(int status);
CRUX_CORE_API void crux_serv_iface_exit(int status);

/* Non-zero when the C library is linked statically into the process. */
CRUX_CORE_API int crux_serv_libc_is_static(void);

/* Bounded string services in the manner of the C11 annex K functions.
 * strncpy_s / strncat_s return 0 on success and a non-zero error when an
 * argument is null, a size is not positive, or the result (with its NUL)
 * does not fit in dst_size characters, or source and destination overlap;
 * on error dst becomes the empty string (when dst is usable).  At most count characters of src are
 * taken.  strnlen_s returns the length of s but at most max_size, and 0
 * for a null s. */
CRUX_CORE_API int crux_serv_strncpy_s(char* dst, int64_t dst_size, const char* src, int64_t count);
CRUX_CORE_API int crux_serv_strncat_s(char* dst, int64_t dst_size, const char* src, int64_t count);
CRUX_CORE_API int64_t crux_serv_strnlen_s(const char* s, int64_t max_size);

/* ------------------------------------------------------------------------
 * Classic vector-math functions.
 *
 *   vm<t><Function>_64 (n, a, y, mode):             y[k] = F(a[k]),         k < n
 *   vm<t><Function>I_64(n, a, inca, y, incy, mode): y[k*incy] = F(a[k*inca]), k < n
 *
 * Any increment is allowed, zero and negative included (element k sits at
 * pointer + k * increment).  n <= 0 writes nothing.  The low two bits of
 * mode give the accuracy (1 la, 2 ha, 3 ep; 0 the current mode's).  With
 * 0x1000 every failing element is reported to the error callback before the
 * call returns and the context's result fields are then stored into the
 * element.  The error status of the calling thread receives the code of the
 * last failing element of the call; a call without failures leaves it.
 *
 * The lists below are X-macros with one row per function; the definitions
 * are compiled against them, so a declaration that does not match its
 * function fails the build.  One input: X(Function, Tc, Tz), float and
 * double to themselves, the complex types to Tc and Tz (themselves, or the
 * real type for a modulus).
 * ---------------------------------------------------------------------- */
#define CRUX_CORE_V11_FUNCTIONS(X)                   \
  X(Abs, float, double)                              \
  X(Cos, _CRUX_Complex8, _CRUX_Complex16)            \
  X(Exp, _CRUX_Complex8, _CRUX_Complex16)            \
  X(Ln, _CRUX_Complex8, _CRUX_Complex16)             \
  X(Sin, _CRUX_Complex8, _CRUX_Complex16)            \
  X(Sqrt, _CRUX_Complex8, _CRUX_Complex16)

#define CRUX_CORE_DECLARE_V11_TYPED(t, F, Tin, Tout)                                  \
  CRUX_CORE_API void vm##t##F##_64(long long n, const Tin* a, Tout* y, long long mode); \
  CRUX_CORE_API void vm##t##F##I_64(long long n, const Tin* a, long long inca, Tout* y, \
                                    long long incy, long long mode);
#define CRUX_CORE_DECLARE_V11(F, Tc, Tz)                       \
  CRUX_CORE_DECLARE_V11_TYPED(s, F, float, float)              \
  CRUX_CORE_DECLARE_V11_TYPED(d, F, double, double)            \
  CRUX_CORE_DECLARE_V11_TYPED(c, F, _CRUX_Complex8, Tc)        \
  CRUX_CORE_DECLARE_V11_TYPED(z, F, _CRUX_Complex16, Tz)
CRUX_CORE_V11_FUNCTIONS(CRUX_CORE_DECLARE_V11)
#undef CRUX_CORE_DECLARE_V11

/* One input, real types only (float and double to themselves): X(Function). */
#define CRUX_CORE_V11_REAL_FUNCTIONS(X)              \
  X(CdfNorm)                                   \
  X(Erfc)
#define CRUX_CORE_DECLARE_V11_REAL(F)                \
  CRUX_CORE_DECLARE_V11_TYPED(s, F, float, float)    \
  CRUX_CORE_DECLARE_V11_TYPED(d, F, double, double)
CRUX_CORE_V11_REAL_FUNCTIONS(CRUX_CORE_DECLARE_V11_REAL)
#undef CRUX_CORE_DECLARE_V11_REAL
#undef CRUX_CORE_DECLARE_V11_TYPED

/* Two inputs, one output, all of type T:
 *   vm<t><Function>_64 (n, a, b, y, mode):                         y[k] = F(a[k], b[k])
 *   vm<t><Function>I_64(n, a, inca, b, incb, y, incy, mode):       y[k*incy] = F(a[k*inca], b[k*incb])
 * The context carries the second argument at byte 16 (imaginary part 120). */
#define CRUX_CORE_V21_FUNCTIONS(X)                   \
  X(Add)                                             \
  X(Pow)                                             \
  X(Sub)                                             \
  X(Div)                                             \
  X(Mul)

#define CRUX_CORE_DECLARE_V21_TYPED(t, F, T)                                                                \
  CRUX_CORE_API void vm##t##F##_64(long long n, const T* a, const T* b, T* y, long long mode);              \
  CRUX_CORE_API void vm##t##F##I_64(long long n, const T* a, long long inca, const T* b, long long incb, T* y, \
                                    long long incy, long long mode);
#define CRUX_CORE_DECLARE_V21(F)                         \
  CRUX_CORE_DECLARE_V21_TYPED(s, F, float)               \
  CRUX_CORE_DECLARE_V21_TYPED(d, F, double)              \
  CRUX_CORE_DECLARE_V21_TYPED(c, F, _CRUX_Complex8)      \
  CRUX_CORE_DECLARE_V21_TYPED(z, F, _CRUX_Complex16)
CRUX_CORE_V21_FUNCTIONS(CRUX_CORE_DECLARE_V21)
#undef CRUX_CORE_DECLARE_V21
#undef CRUX_CORE_DECLARE_V21_TYPED

/* One input, two outputs, all of type T (float, double):
 *   vm<t><Function>_64 (n, a, y, z, mode):                    y[k], z[k] = F(a[k])
 *   vm<t><Function>I_64(n, a, inca, y, incy, z, incz, mode):  y[k*incy], z[k*incz] = F(a[k*inca])
 * The context carries the second result at byte 32. */
#define CRUX_CORE_V12_FUNCTIONS(X)                   \
  X(SinCos)

#define CRUX_CORE_DECLARE_V12_TYPED(t, F, T)                                                                 \
  CRUX_CORE_API void vm##t##F##_64(long long n, const T* a, T* y, T* z, long long mode);                     \
  CRUX_CORE_API void vm##t##F##I_64(long long n, const T* a, long long inca, T* y, long long incy, T* z,     \
                                    long long incz, long long mode);
#define CRUX_CORE_DECLARE_V12(F)            \
  CRUX_CORE_DECLARE_V12_TYPED(s, F, float)  \
  CRUX_CORE_DECLARE_V12_TYPED(d, F, double)
CRUX_CORE_V12_FUNCTIONS(CRUX_CORE_DECLARE_V12)
#undef CRUX_CORE_DECLARE_V12
#undef CRUX_CORE_DECLARE_V12_TYPED

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* CRUX_CORE_H */
