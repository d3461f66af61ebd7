// Arbitrary bytes as a state file (<CALL>.VXP), through its reader.
// Properties:
//   - no crash and no undefined behaviour (the sanitizers watch);
//   - a text read as a state is written back as one that reads the same, its
//     pending appends too;
//   - a damaged one names a line that the text has, and a reason;
//   - the lookups by beginning and by name find only logs that match.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "progress/progress.h"

namespace {

bool SameLog(const CountedLog& a, const CountedLog& b) {
  return a.Id == b.Id && a.Hash == b.Hash && a.Bytes == b.Bytes && a.Counted == b.Counted &&
         a.Name == b.Name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ProgressRecord state;
  ProgressDamage damage;
  if (!ReadProgressText(text, state, damage)) {
    const auto lines = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    FUZZ_CHECK(damage.Line >= 1 && damage.Line <= lines, "a damage names a line of the text");
    FUZZ_CHECK(!damage.Reason.empty(), "a damage has a reason");
    return 0;
  }
  std::string again = ProgressText(state);
  for (const PendingCount& pending : state.Pending) again += PendingLine(pending);
  ProgressRecord reread;
  FUZZ_CHECK(ReadProgressText(again, reread, damage), "a state read is written back as one");
  FUZZ_CHECK(reread.Logs.size() == state.Logs.size(), "as many logs");
  FUZZ_CHECK(reread.Pending.size() == state.Pending.size(), "as many pending appends");
  for (std::size_t i = 0; i < state.Logs.size(); ++i)
    FUZZ_CHECK(SameLog(reread.Logs[i], state.Logs[i]), "each log the same");
  for (std::size_t i = 0; i < state.Pending.size(); ++i) {
    FUZZ_CHECK(SameLog(reread.Pending[i].Log, state.Pending[i].Log), "the pending log the same");
    FUZZ_CHECK(reread.Pending[i].ReportFrom == state.Pending[i].ReportFrom,
               "the report's length the same");
    FUZZ_CHECK(reread.Pending[i].RecordsLength == state.Pending[i].RecordsLength,
               "the records' length the same");
    FUZZ_CHECK(reread.Pending[i].RecordsHash == state.Pending[i].RecordsHash,
               "the records' hash the same");
    FUZZ_CHECK(reread.Pending[i].StationFrom == state.Pending[i].StationFrom &&
                   reread.Pending[i].StationLength == state.Pending[i].StationLength &&
                   reread.Pending[i].StationHash == state.Pending[i].StationHash,
               "the station records the same");
  }
  const CountedLog* found = FindCountedLog(state, text.substr(0, FingerprintLength));
  if (found != nullptr)
    FUZZ_CHECK(
        found->Bytes <= text.size() && FingerprintHash(text.substr(0, found->Bytes)) == found->Hash,
        "a log found by its beginning matches it");
  for (const CountedLog& log : state.Logs) {
    const CountedLog* named = FindCountedLogNamed(state, log.Name);
    FUZZ_CHECK(named != nullptr && named->Name == log.Name, "a log is found by its name");
  }
  return 0;
}
