#include "analysis/message_codes.h"

#include "analysis/line_fields.h"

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

void CountFileTransferLetter(std::string_view line, TallyRecord& tally) {
  if (CharAt(line, 12, 'D')) ++tally.File_downloads;
  if (CharAt(line, 12, 'U')) ++tally.File_uploads;
}

void CountFileTransferCode(std::string_view code, TallyRecord& tally) {
  if (code == "FD") {
    ++tally.File_downloads;
    tally.LineColour = ColourCyan;
  } else if (code == "FU") {
    ++tally.File_uploads;
    tally.LineColour = ColourCyan;
  }
}
