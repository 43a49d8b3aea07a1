/*
 * crux_omptarget_test.h: the test stand-in of the OpenMP offload runtime
 * (libomptarget.so).
 *
 * The stand-in exports the four interop functions the library reads through
 * its OpenMP runtime loader,
 *
 *   intptr_t    omp_get_interop_int(void* interop, int property, int* ret_code);
 *   void*       omp_get_interop_ptr(void* interop, int property, int* ret_code);
 *   const char* omp_get_interop_str(void* interop, int property, int* ret_code);
 *   int         ompx_interop_add_completion_callback(void* interop,
 *                   void (*callback)(void* interop, void* data), void* data);
 *
 * and, for tests, the functions below that build the interop objects those
 * queries answer from.  An interop object is an opaque crux_test_interop*;
 * pass it to the library wherever an OpenMP interop object is expected.
 *
 * Query results: a property that was set answers with its value and
 * return code 0 (CRUX_OMP_IRC_SUCCESS); a property forced to fail with
 * crux_test_interop_fail answers 0 / null with that code; an unset
 * standard property gives CRUX_OMP_IRC_NO_VALUE, an unset or unknown
 * implementation-defined one CRUX_OMP_IRC_OUT_OF_RANGE, a query of the
 * wrong type CRUX_OMP_IRC_TYPE_INT / _PTR / _STR (the type the property
 * has), and a null interop object CRUX_OMP_IRC_EMPTY.  A null ret_code is
 * allowed.
 */
#ifndef CRUX_OMPTARGET_TEST_H
#define CRUX_OMPTARGET_TEST_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Interop property numbers (OpenMP 5.1). */
#define CRUX_OMP_IPR_FR_ID (-1)          /* int: foreign runtime */
#define CRUX_OMP_IPR_FR_NAME (-2)        /* str: foreign runtime name */
#define CRUX_OMP_IPR_VENDOR (-3)         /* int */
#define CRUX_OMP_IPR_VENDOR_NAME (-4)    /* str */
#define CRUX_OMP_IPR_DEVICE_NUM (-5)     /* int */
#define CRUX_OMP_IPR_PLATFORM (-6)       /* ptr: OpenCL platform / Basalt driver */
#define CRUX_OMP_IPR_DEVICE (-7)         /* ptr: native device */
#define CRUX_OMP_IPR_DEVICE_CONTEXT (-8) /* ptr: native context */
#define CRUX_OMP_IPR_TARGETSYNC (-9)     /* ptr: the queue (a live sycl::queue* for SYCL) */
/* Implementation-defined integer property of Basalt objects: non-zero when
 * the targetsync handle is an immediate command list. */
#define CRUX_OMP_IPR_BASALT_COMMAND_LIST 10

/* Foreign runtime ids. */
#define CRUX_OMP_FR_OPENCL 3
#define CRUX_OMP_FR_SYCL 4
#define CRUX_OMP_FR_BASALT 6

/* Return codes (OpenMP 5.1 omp_interop_rc_t). */
#define CRUX_OMP_IRC_NO_VALUE 1
#define CRUX_OMP_IRC_SUCCESS 0
#define CRUX_OMP_IRC_EMPTY (-1)
#define CRUX_OMP_IRC_OUT_OF_RANGE (-2)
#define CRUX_OMP_IRC_TYPE_INT (-3)
#define CRUX_OMP_IRC_TYPE_PTR (-4)
#define CRUX_OMP_IRC_TYPE_STR (-5)
#define CRUX_OMP_IRC_OTHER (-6)

/* The exported runtime functions. */
intptr_t omp_get_interop_int(void* interop, int property, int* ret_code);
void* omp_get_interop_ptr(void* interop, int property, int* ret_code);
const char* omp_get_interop_str(void* interop, int property, int* ret_code);
typedef void (*crux_omp_completion_fn)(void* interop, void* data);
/* Runs callback(interop, data) at once, or stores it when the object defers
 * completions.  Returns 0, or CRUX_OMP_IRC_EMPTY for a null interop object
 * or callback. */
int ompx_interop_add_completion_callback(void* interop, crux_omp_completion_fn callback, void* data);

/* ---- Building interop objects in tests ---- */
typedef struct crux_test_interop crux_test_interop;

/* A new object whose foreign runtime is fr_id (its name property is
 * "opencl", "sycl" or "basalt" for 3, 4, 6).  Nothing else is set. */
crux_test_interop* crux_test_interop_create(int fr_id);
void crux_test_interop_destroy(crux_test_interop* interop);

/* A complete object in one call: foreign runtime fr_id and the platform,
 * device, context and targetsync handles (null handles are set as null
 * values, which queries answer with code 0).  For Basalt (6) the
 * command-list property 10 is set to is_immediate; for other runtimes it
 * stays unset.  For SYCL (4) targetsync is a live sycl::queue*. */
crux_test_interop* crux_test_interop_make(int fr_id, void* platform, void* device, void* context,
                                          void* targetsync, int is_immediate);

/* Give a pointer property (platform, device, context, targetsync) or an
 * integer property (foreign runtime, vendor, device number, the Basalt
 * command-list property, any implementation-defined id >= 0) a value. */
void crux_test_interop_set_ptr(crux_test_interop* interop, int property, void* value);
void crux_test_interop_set_int(crux_test_interop* interop, int property, intptr_t value);

/* Make every query of property fail with the non-zero code rc (0 undoes it). */
void crux_test_interop_fail(crux_test_interop* interop, int property, int rc);

/* When keep is non-zero, successful queries leave *ret_code as the caller
 * preset it instead of writing 0. */
void crux_test_interop_keep_rc_on_success(crux_test_interop* interop, int keep);

/* When defer is non-zero, completion callbacks are stored until
 * crux_test_interop_run_completions runs them, in the order added. */
void crux_test_interop_defer_completions(crux_test_interop* interop, int defer);
/* Runs and forgets the stored completion callbacks; returns how many ran. */
int crux_test_interop_run_completions(crux_test_interop* interop);

/* How many queries (of any type) of property this object has answered. */
int crux_test_interop_query_count(crux_test_interop* interop, int property);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* CRUX_OMPTARGET_TEST_H */
