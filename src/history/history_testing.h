// For the tests: each output of the history whole, its parts appended in
// order (history/history.h describes them).
#pragma once

#include <string>

#include "history/history.h"

void AppendHistoryCsv(const LedgerSummary& summary, std::string& out);
void AppendHistoryJson(const LedgerSummary& summary, std::string& out);
void AppendHistoryBulletin(const LedgerSummary& summary, std::string& out);
void AppendHistoryHtml(const LedgerSummary& summary, std::string& out);
