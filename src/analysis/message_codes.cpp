/*
 * Adds file transfers to the tally, by one letter or by the whole code.
 */
#include "analysis/message_codes.h"

#include "analysis/line_fields.h"

void CountFileTransferLetter(std::string_view line, TallyRecord& tally) {
  // CharAt tests the length first, so a line under 12 characters counts nothing.
  if (CharAt(line, 12, 'D')) ++tally.File_downloads;
  if (CharAt(line, 12, 'U')) ++tally.File_uploads;
}

void CountFileTransferCode(std::string_view code, TallyRecord& tally) {
  if (code == "FD") {
    ++tally.File_downloads;
    tally.Kind = LineKind::FileTransfer;
  } else if (code == "FU") {
    ++tally.File_uploads;
    tally.Kind = LineKind::FileTransfer;
  }
}
