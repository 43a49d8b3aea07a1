// order_blocks <in.ll> <out.ll>: puts the basic blocks of every function of a
// textual LLVM module in reverse post-order.
//
// SPIR-V requires every block to appear after the blocks that dominate it;
// LLVM allows any order after the entry block, and the translator keeps
// LLVM's order. Reverse post-order from the entry block satisfies the SPIR-V
// rule. The module must have named blocks (run opt's instnamer first): with
// numbered blocks, a new order would break the numbering.
//
// Blocks are recognised by their label lines ("name:" at the start of a
// line); a block's successors are the "label %name" operands in it, which only
// terminators have. Blocks not reachable from the entry keep their relative
// order at the end.
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct block {
  std::string name;  // empty for an unnamed entry block
  std::vector<std::string> lines;
  std::vector<std::string> successors;
};

const std::regex kLabelLine(R"(^([-a-zA-Z$._0-9]+|"[^"]*"):.*$)");
const std::regex kLabelOperand(R"(label %([-a-zA-Z$._0-9]+|"[^"]*"))");

std::vector<block> reorder(std::vector<block> blocks) {
  std::map<std::string, std::size_t> index;
  for (std::size_t i = 0; i < blocks.size(); ++i) index[blocks[i].name] = i;
  std::vector<std::size_t> post;
  std::vector<char> seen(blocks.size(), 0);
  // Iterative depth-first search: (block, next successor to visit).
  std::vector<std::pair<std::size_t, std::size_t>> stack{{0, 0}};
  seen[0] = 1;
  while (!stack.empty()) {
    auto& [b, next] = stack.back();
    if (next < blocks[b].successors.size()) {
      auto it = index.find(blocks[b].successors[next++]);
      if (it != index.end() && !seen[it->second]) {
        seen[it->second] = 1;
        stack.emplace_back(it->second, 0);
      }
    } else {
      post.push_back(b);
      stack.pop_back();
    }
  }
  std::vector<block> out;
  for (auto it = post.rbegin(); it != post.rend(); ++it) out.push_back(std::move(blocks[*it]));
  for (std::size_t i = 0; i < blocks.size(); ++i)
    if (!seen[i]) out.push_back(std::move(blocks[i]));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: order_blocks <in.ll> <out.ll>\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "order_blocks: cannot read " << argv[1] << "\n";
    return 1;
  }
  std::ostringstream out;
  std::string line;
  bool in_function = false;
  std::vector<block> blocks;
  while (std::getline(in, line)) {
    if (!in_function) {
      out << line << '\n';
      if (line.rfind("define ", 0) == 0 && !line.empty() && line.back() == '{') {
        in_function = true;
        blocks.assign(1, block{});
      }
      continue;
    }
    if (line == "}") {
      for (auto& b : reorder(std::move(blocks))) {
        for (const auto& l : b.lines) out << l << '\n';
      }
      out << line << '\n';
      in_function = false;
      continue;
    }
    std::smatch m;
    if (std::regex_match(line, m, kLabelLine)) {
      if (blocks.size() == 1 && blocks[0].lines.empty()) {
        blocks[0].name = m[1];  // a named entry block
      } else {
        blocks.push_back(block{m[1], {}, {}});
      }
    } else {
      for (std::sregex_iterator it(line.begin(), line.end(), kLabelOperand), end; it != end; ++it)
        blocks.back().successors.push_back((*it)[1]);
    }
    blocks.back().lines.push_back(line);
  }
  if (in_function) {
    std::cerr << "order_blocks: unterminated function in " << argv[1] << "\n";
    return 1;
  }
  std::ofstream o(argv[2]);
  o << out.str();
  return o ? 0 : 1;
}
