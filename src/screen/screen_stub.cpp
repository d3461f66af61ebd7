// Placeholder bodies until the live display is built: they only count notices.
#include "screen/screen.h"

NoticeCountsRecord NoticeCounts;

void DrawMainWindows() {}
void DrawLabels() {}
void ShowTally() {}
void ShowUnrecognizedEntry() { ++NoticeCounts.Unrecognized; }
void ShowMissingFile() { ++NoticeCounts.Missing; }
