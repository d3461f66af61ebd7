#include "analysis/message_codes.h"

bool CountMessageCode(std::span<const CodeBlock> blocks, std::string_view code,
                      TallyRecord& tally) {
  if (code.empty()) return false;
  for (const CodeBlock& block : blocks) {
    if (block.Letters.find(code[0]) == std::string_view::npos) continue;
    for (const CodeRule& rule : block.Rules) {
      if (rule.Code != code) continue;
      if (rule.Counter != nullptr) ++(tally.*rule.Counter);
      return false;
    }
    ++(tally.*block.Fallback);
    return true;
  }
  return false;
}
