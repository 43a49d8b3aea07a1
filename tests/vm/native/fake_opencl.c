/* A partial OpenCL runtime for the loader tests: it exports only the first
 * four entry points of the loader's list, so a load resolves those four and
 * then fails at the fifth, clGetPlatformIDs. */
#include <stdint.h>

#define FAKE_API __attribute__((visibility("default")))

FAKE_API int32_t clGetSupportedImageFormats(void* context, uint64_t flags, uint32_t type, uint32_t num_entries,
                                            void* formats, uint32_t* num_formats) {
  (void)context, (void)flags, (void)type, (void)num_entries, (void)formats;
  if (num_formats) *num_formats = 5;
  return -1234;
}
FAKE_API int32_t clGetKernelInfo(void) { return 0; }
FAKE_API int32_t clCompileProgram(void) { return 0; }
FAKE_API int32_t clUnloadPlatformCompiler(void) { return 0; }
