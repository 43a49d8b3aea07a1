// Test stand-in of the OpenMP offload runtime: interop objects built by the
// tests and the runtime's interop queries answered from them (see
// crux_omptarget_test.h).

#include "crux_omptarget_test.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#define CRUX_OMPT_API extern "C" __attribute__((visibility("default")))

namespace {

enum class kind { none, integer, pointer, string };

struct property_value {
  kind type = kind::none;
  intptr_t i = 0;
  void* p = nullptr;
  const char* s = nullptr;
  int fail = 0;  // non-zero: every query answers this code
  int queries = 0;
};

constexpr int kFirstStandard = CRUX_OMP_IPR_TARGETSYNC;  // -9

}  // namespace

struct crux_test_interop {
  std::mutex mutex;
  std::map<int, property_value> properties;
  bool keep_rc = false;
  bool defer = false;
  std::vector<std::pair<crux_omp_completion_fn, void*>> completions;
};

namespace {

const char* runtime_name(int fr_id) {
  switch (fr_id) {
    case CRUX_OMP_FR_OPENCL: return "opencl";
    case CRUX_OMP_FR_SYCL: return "sycl";
    case CRUX_OMP_FR_BASALT: return "basalt";
    default: return nullptr;
  }
}

void set_rc(int* ret_code, int rc, bool keep_on_success) {
  if (ret_code && !(rc == CRUX_OMP_IRC_SUCCESS && keep_on_success)) *ret_code = rc;
}

int type_code(kind k) {
  switch (k) {
    case kind::integer: return CRUX_OMP_IRC_TYPE_INT;
    case kind::pointer: return CRUX_OMP_IRC_TYPE_PTR;
    case kind::string: return CRUX_OMP_IRC_TYPE_STR;
    default: return CRUX_OMP_IRC_OTHER;
  }
}

// Looks property up for a query of type want; returns the value or null
// after writing the failure code.
const property_value* query(void* interop, int property, kind want, int* ret_code) {
  if (!interop) {
    set_rc(ret_code, CRUX_OMP_IRC_EMPTY, false);
    return nullptr;
  }
  auto* obj = static_cast<crux_test_interop*>(interop);
  std::lock_guard<std::mutex> lock(obj->mutex);
  if (property < kFirstStandard) {
    set_rc(ret_code, CRUX_OMP_IRC_OUT_OF_RANGE, false);
    return nullptr;
  }
  auto it = obj->properties.find(property);
  if (it == obj->properties.end()) {
    set_rc(ret_code, property < 0 ? CRUX_OMP_IRC_NO_VALUE : CRUX_OMP_IRC_OUT_OF_RANGE, false);
    return nullptr;
  }
  property_value& v = it->second;
  ++v.queries;
  if (v.fail) {
    set_rc(ret_code, v.fail, false);
    return nullptr;
  }
  if (v.type == kind::none) {
    set_rc(ret_code, property < 0 ? CRUX_OMP_IRC_NO_VALUE : CRUX_OMP_IRC_OUT_OF_RANGE, false);
    return nullptr;
  }
  if (v.type != want) {
    set_rc(ret_code, type_code(v.type), false);
    return nullptr;
  }
  set_rc(ret_code, CRUX_OMP_IRC_SUCCESS, obj->keep_rc);
  return &v;
}

}  // namespace

CRUX_OMPT_API intptr_t omp_get_interop_int(void* interop, int property, int* ret_code) {
  const property_value* v = query(interop, property, kind::integer, ret_code);
  return v ? v->i : 0;
}

CRUX_OMPT_API void* omp_get_interop_ptr(void* interop, int property, int* ret_code) {
  const property_value* v = query(interop, property, kind::pointer, ret_code);
  return v ? v->p : nullptr;
}

CRUX_OMPT_API const char* omp_get_interop_str(void* interop, int property, int* ret_code) {
  const property_value* v = query(interop, property, kind::string, ret_code);
  return v ? v->s : nullptr;
}

CRUX_OMPT_API int ompx_interop_add_completion_callback(void* interop, crux_omp_completion_fn callback, void* data) {
  if (!interop || !callback) return CRUX_OMP_IRC_EMPTY;
  auto* obj = static_cast<crux_test_interop*>(interop);
  {
    std::lock_guard<std::mutex> lock(obj->mutex);
    if (obj->defer) {
      obj->completions.emplace_back(callback, data);
      return CRUX_OMP_IRC_SUCCESS;
    }
  }
  callback(interop, data);
  return CRUX_OMP_IRC_SUCCESS;
}

CRUX_OMPT_API crux_test_interop* crux_test_interop_create(int fr_id) {
  auto* obj = new crux_test_interop;
  property_value& id = obj->properties[CRUX_OMP_IPR_FR_ID];
  id.type = kind::integer;
  id.i = fr_id;
  if (const char* name = runtime_name(fr_id)) {
    property_value& n = obj->properties[CRUX_OMP_IPR_FR_NAME];
    n.type = kind::string;
    n.s = name;
  }
  return obj;
}

CRUX_OMPT_API crux_test_interop* crux_test_interop_make(int fr_id, void* platform, void* device, void* context,
                                                       void* targetsync, int is_immediate) {
  crux_test_interop* obj = crux_test_interop_create(fr_id);
  crux_test_interop_set_ptr(obj, CRUX_OMP_IPR_PLATFORM, platform);
  crux_test_interop_set_ptr(obj, CRUX_OMP_IPR_DEVICE, device);
  crux_test_interop_set_ptr(obj, CRUX_OMP_IPR_DEVICE_CONTEXT, context);
  crux_test_interop_set_ptr(obj, CRUX_OMP_IPR_TARGETSYNC, targetsync);
  if (fr_id == CRUX_OMP_FR_BASALT) crux_test_interop_set_int(obj, CRUX_OMP_IPR_BASALT_COMMAND_LIST, is_immediate);
  return obj;
}

CRUX_OMPT_API void crux_test_interop_destroy(crux_test_interop* interop) { delete interop; }

CRUX_OMPT_API void crux_test_interop_set_ptr(crux_test_interop* interop, int property, void* value) {
  std::lock_guard<std::mutex> lock(interop->mutex);
  property_value& v = interop->properties[property];
  v.type = kind::pointer;
  v.p = value;
}

CRUX_OMPT_API void crux_test_interop_set_int(crux_test_interop* interop, int property, intptr_t value) {
  std::lock_guard<std::mutex> lock(interop->mutex);
  property_value& v = interop->properties[property];
  v.type = kind::integer;
  v.i = value;
}

CRUX_OMPT_API void crux_test_interop_fail(crux_test_interop* interop, int property, int rc) {
  std::lock_guard<std::mutex> lock(interop->mutex);
  interop->properties[property].fail = rc;
}

CRUX_OMPT_API void crux_test_interop_keep_rc_on_success(crux_test_interop* interop, int keep) {
  std::lock_guard<std::mutex> lock(interop->mutex);
  interop->keep_rc = keep != 0;
}

CRUX_OMPT_API void crux_test_interop_defer_completions(crux_test_interop* interop, int defer) {
  std::lock_guard<std::mutex> lock(interop->mutex);
  interop->defer = defer != 0;
}

CRUX_OMPT_API int crux_test_interop_run_completions(crux_test_interop* interop) {
  std::vector<std::pair<crux_omp_completion_fn, void*>> pending;
  {
    std::lock_guard<std::mutex> lock(interop->mutex);
    pending.swap(interop->completions);
  }
  for (auto& c : pending) c.first(interop, c.second);
  return static_cast<int>(pending.size());
}

CRUX_OMPT_API int crux_test_interop_query_count(crux_test_interop* interop, int property) {
  std::lock_guard<std::mutex> lock(interop->mutex);
  auto it = interop->properties.find(property);
  return it == interop->properties.end() ? 0 : it->second.queries;
}
