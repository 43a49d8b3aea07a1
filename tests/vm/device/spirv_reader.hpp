// A small reader of SPIR-V binaries for the device-image tests: the header,
// capabilities, extended-instruction imports, memory model, entry points,
// linkage decorations and function signatures.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <zstd.h>

namespace crux_test::spirv {

inline constexpr std::uint32_t kMagic = 0x07230203;

// Opcodes and operands used below.
enum : std::uint32_t {
  kOpExtInstImport = 11,
  kOpMemoryModel = 14,
  kOpEntryPoint = 15,
  kOpExecutionMode = 16,
  kOpCapability = 17,
  kOpTypeInt = 21,
  kOpTypeFloat = 22,
  kOpTypePointer = 32,
  kOpTypeFunction = 33,
  kOpFunction = 54,
  kOpFunctionParameter = 55,
  kOpDecorate = 71,
  kDecorationFuncParamAttr = 38,
  kDecorationLinkageAttributes = 41,
  kLinkageExport = 0,
  kLinkageImport = 1,
  kStorageGeneric = 8,
  kStorageCrossWorkgroup = 5,
  kCapabilityFloat64 = 10,
  kCapabilityFloat16Buffer = 8,
  kCapabilityFloat16 = 9,
  kExecutionModelKernel = 6,
  kExecutionModeContractionOff = 31,
};

struct function_info {
  std::uint32_t result_type = 0;
  std::vector<std::uint32_t> param_types;
  std::vector<std::uint32_t> param_ids;
  bool has_body = false;
};

struct module {
  std::uint32_t version = 0;
  std::set<std::uint32_t> capabilities;
  std::vector<std::string> ext_inst_imports;
  std::uint32_t addressing_model = ~0u, memory_model = ~0u;
  std::map<std::string, std::uint32_t> entry_points;  // name -> function id
  std::set<std::uint32_t> contraction_off;             // entry points with ContractionOff
  std::map<std::string, std::uint32_t> exports, imports;  // linkage name -> id
  std::map<std::uint32_t, std::set<std::uint32_t>> param_attrs;  // id -> FuncParamAttr values
  std::map<std::uint32_t, std::vector<std::uint32_t>> types;     // id -> defining words
  std::map<std::uint32_t, function_info> functions;
  bool well_formed = false;

  // Type helpers: an OpTypeInt of the width, a pointer in the storage class.
  bool is_int(std::uint32_t id, std::uint32_t width) const {
    auto t = types.find(id);
    return t != types.end() && t->second[0] == kOpTypeInt && t->second[2] == width;
  }
  std::optional<std::uint32_t> pointer_storage(std::uint32_t id) const {
    auto t = types.find(id);
    if (t == types.end() || t->second[0] != kOpTypePointer) return std::nullopt;
    return t->second[2];
  }
};

inline std::string literal_string(const std::uint32_t* w, std::size_t n, std::size_t& words) {
  std::string s;
  for (words = 0; words < n; ++words) {
    char c[4];
    std::memcpy(c, &w[words], 4);
    for (char ch : c) {
      if (ch == '\0') {
        ++words;
        return s;
      }
      s.push_back(ch);
    }
  }
  return s;
}

inline module parse(const std::vector<std::uint32_t>& w) {
  module m;
  if (w.size() < 5 || w[0] != kMagic) return m;
  m.version = w[1];
  std::uint32_t current_function = 0;
  std::size_t i = 5;
  while (i < w.size()) {
    const std::uint32_t count = w[i] >> 16, op = w[i] & 0xFFFF;
    if (count == 0 || i + count > w.size()) return m;
    const std::uint32_t* a = &w[i + 1];
    const std::size_t n = count - 1;
    std::size_t used = 0;
    switch (op) {
      case kOpCapability: m.capabilities.insert(a[0]); break;
      case kOpExtInstImport: m.ext_inst_imports.push_back(literal_string(a + 1, n - 1, used)); break;
      case kOpMemoryModel:
        m.addressing_model = a[0];
        m.memory_model = a[1];
        break;
      case kOpEntryPoint:
        if (a[0] == kExecutionModelKernel) m.entry_points[literal_string(a + 2, n - 2, used)] = a[1];
        break;
      case kOpExecutionMode:
        if (a[1] == kExecutionModeContractionOff) m.contraction_off.insert(a[0]);
        break;
      case kOpDecorate:
        if (a[1] == kDecorationLinkageAttributes) {
          const std::string name = literal_string(a + 2, n - 2, used);
          (a[2 + used] == kLinkageExport ? m.exports : m.imports)[name] = a[0];
        } else if (a[1] == kDecorationFuncParamAttr) {
          m.param_attrs[a[0]].insert(a[2]);
        }
        break;
      case kOpTypeInt:
      case kOpTypeFloat:
      case kOpTypePointer:
      case kOpTypeFunction: {
        std::vector<std::uint32_t> def{op};
        def.insert(def.end(), a, a + n);
        m.types[a[0]] = def;
        break;
      }
      case kOpFunction: {
        current_function = a[1];
        auto& f = m.functions[current_function];
        f.result_type = a[0];
        auto ft = m.types.find(a[3]);
        if (ft != m.types.end()) f.param_types.assign(ft->second.begin() + 3, ft->second.end());
        break;
      }
      case kOpFunctionParameter: m.functions[current_function].param_ids.push_back(a[1]); break;
      default:
        // A label means a body.
        if (op == 248 && current_function) m.functions[current_function].has_body = true;
        break;
    }
    i += count;
  }
  m.well_formed = true;
  return m;
}

// Decompresses one zstd frame; empty on failure.
inline std::vector<std::uint32_t> decompress(const unsigned char* begin, const unsigned char* end) {
  const std::size_t in_size = static_cast<std::size_t>(end - begin);
  const unsigned long long size = ZSTD_getFrameContentSize(begin, in_size);
  if (size == ZSTD_CONTENTSIZE_ERROR || size == ZSTD_CONTENTSIZE_UNKNOWN || size % 4 != 0) return {};
  std::vector<std::uint32_t> words(size / 4);
  const std::size_t got = ZSTD_decompress(words.data(), size, begin, in_size);
  if (ZSTD_isError(got) || got != size) return {};
  return words;
}

}  // namespace crux_test::spirv
