/*
 * Turns the state's text into a ProgressRecord and back, and looks up, builds and stores the logs
 * in it. ReadProgressText cuts the text into lines and hands those after the header to ReadLine,
 * which takes them apart word by word; a message goes back up on damage, nullptr when a line is
 * good. ProgressText and PendingLine write the same fields in the same order, so reader and
 * writers have to change together. For a new count, CountedLogAt builds the entry and
 * KeepCountedLog files it by its number.
 */
#include "progress/progress.h"

#include <algorithm>
#include <charconv>

#include "text/ascii_case.h"

namespace {

constexpr std::string_view HeaderLine = "karvello-state 1";
constexpr std::string_view LogWord = "log";
constexpr std::string_view PendingWord = "pending";
// PendingWord is the beginning of this word, so ReadLine compares whole words, while the prefix
// test for a cut-off last line covers both kinds.
constexpr std::string_view PendingWithStationsWord = "pending-with-stations";

// A line's words, one after another, each ended by one blank; the name is
// the rest of the line.
struct LineWords {
  std::string_view Rest;
  bool Failed = false;
};

// Cuts the word off the front of Rest: "12 ab" gives "12" and leaves "ab". A further call finds no
// blank and fails, as does a blank in front, so two blanks in a row are damage. The word points
// into the line's text.
std::string_view NextWord(LineWords& words) {
  const std::size_t blank = words.Rest.find(' ');
  if (blank == std::string_view::npos || blank == 0) {
    words.Failed = true;
    return {};
  }
  const std::string_view word = words.Rest.substr(0, blank);
  words.Rest.remove_prefix(blank + 1);
  return word;
}

// Decimal, with no sign, fill or leading zero.
bool ReadNumber(std::string_view word, std::uint64_t& number) {
  // "0" passes and "007" does not, which leaves one spelling for each number, the one
  // std::to_string writes.
  if (word.empty() || (word.size() > 1 && word[0] == '0')) return false;
  for (char c : word)
    if (!IsDigit(c)) return false;
  // Digits alone can still be too large for 64 bits; from_chars reports that as an error.
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
  return error == std::errc() && end == word.data() + word.size();
}

// Sixteen lower-case hexadecimal digits.
bool ReadHash(std::string_view word, std::uint64_t& hash) {
  if (word.size() != 16) return false;
  hash = 0;
  for (char c : word) {
    int digit;
    if (IsDigit(c)) {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    // Sixteen digits of four bits fill the 64 bits exactly, so no digit is shifted out. A tail of
    // "1f" gives 1, then 1 * 16 + 15 = 31.
    hash = hash << 4 | static_cast<std::uint64_t>(digit);
  }
  return true;
}

// Fills the digits from the right, lowest four bits first; 31 becomes fourteen zeros and "1f", the
// fixed width that ReadHash demands.
std::string HashText(std::uint64_t hash) {
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i) {
    text[static_cast<std::size_t>(i)] = "0123456789abcdef"[hash & 15];
    hash >>= 4;
  }
  return text;
}

std::uint32_t FingerprintBytesFor(std::uint64_t counted) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(counted, FingerprintLength));
}

// The log's fields, the name last: "ID HASH BYTES COUNTED" and, for a
// pending append, "FROM LENGTH HASH" before the name, and for one with
// station records "FROM LENGTH HASH" of these after them.
const char* ReadLogFields(LineWords& words, CountedLog& log, PendingCount* pending,
                          bool withStations = false) {
  // Read at 64 bits and compared before it is narrowed: 4294967396 would otherwise shrink to 100
  // and could pass for a good length.
  std::uint64_t bytes = 0;
  if (!ReadNumber(NextWord(words), log.Id) || log.Id == 0) return "a log's number is not one";
  if (!ReadHash(NextWord(words), log.Hash)) return "a fingerprint is not 16 hexadecimal digits";
  if (!ReadNumber(NextWord(words), bytes)) return "a fingerprint's length is not a number";
  if (!ReadNumber(NextWord(words), log.Counted) || log.Counted == 0)
    return "a counted length is not a number above 0";
  if (bytes != FingerprintBytesFor(log.Counted))
    return "a fingerprint's length does not go with its counted length";
  log.Bytes = static_cast<std::uint32_t>(bytes);
  if (pending != nullptr) {
    // Zero is allowed here, for an append to an empty report.
    if (!ReadNumber(NextWord(words), pending->ReportFrom))
      return "a report's length is not a number";
    if (!ReadNumber(NextWord(words), pending->RecordsLength) || pending->RecordsLength == 0)
      return "a records' length is not a number above 0";
    if (!ReadHash(NextWord(words), pending->RecordsHash))
      return "a records' hash is not 16 hexadecimal digits";
  }
  // Needs pending to be given. A station length of 0 is refused because PendingLine takes 0 to
  // mean no station records and writes the shorter word.
  if (withStations) {
    if (!ReadNumber(NextWord(words), pending->StationFrom))
      return "a station file's length is not a number";
    if (!ReadNumber(NextWord(words), pending->StationLength) || pending->StationLength == 0)
      return "a station records' length is not a number above 0";
    if (!ReadHash(NextWord(words), pending->StationHash))
      return "a station records' hash is not 16 hexadecimal digits";
  }
  if (words.Failed) return "a line has too few fields";
  if (words.Rest.empty()) return "a log has no name";
  log.Name = words.Rest;
  return nullptr;
}

const char* ReadLine(std::string_view line, ProgressRecord& progress) {
  LineWords words{line};
  const std::string_view kind = NextWord(words);
  if (words.Failed) return "a line is not a log's";
  if (kind == LogWord) {
    CountedLog log{};
    if (const char* wrong = ReadLogFields(words, log, nullptr)) return wrong;
    // KeepCountedLog and FindCountedLogNumbered stop at the first log of a number, so a second one
    // would be out of their reach.
    for (const CountedLog& known : progress.Logs)
      if (known.Id == log.Id) return "a log's number stands twice";
    progress.Logs.push_back(std::move(log));
    return nullptr;
  }
  if (kind == PendingWord || kind == PendingWithStationsWord) {
    PendingCount pending{};
    if (const char* wrong =
            ReadLogFields(words, pending.Log, &pending, kind == PendingWithStationsWord))
      return wrong;
    // The number may equal that of a known log: the append is then a later count of it, and takes
    // its place once settled.
    progress.Pending.push_back(std::move(pending));
    return nullptr;
  }
  return "a line is neither a log's nor a pending append's";
}

std::string LogFieldsText(const CountedLog& log) {
  return std::to_string(log.Id) + " " + HashText(log.Hash) + " " + std::to_string(log.Bytes) + " " +
         std::to_string(log.Counted);
}

}  // namespace

std::uint64_t FingerprintHash(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) {
    // Without the cast, a byte above 127 would be negative where char is signed and would flip the
    // hash's upper bits too.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::uint64_t RecordsHashOn(std::uint64_t hash, std::string_view bytes) {
  // From 0, "ab" gives 97 * RecordsHashBase + 98. The unsigned overflow is the modulo 2^64, and
  // the rolling search in FileHoldsRecords relies on this same formula.
  for (char c : bytes) hash = hash * RecordsHashBase + static_cast<unsigned char>(c);
  return hash;
}

// On false, progress may still hold the lines read before the damaged one.
bool ReadProgressText(std::string_view text, ProgressRecord& progress, ProgressDamage& damage) {
  progress = ProgressRecord{};
  damage = ProgressDamage{};
  std::uint64_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // "pend" and "pending 3 0a" are passed over, keeping what was read before them; an unfinished
    // "log 1" is damage.
    if (end == std::string_view::npos) {
      // An append cut off while it was written.
      if (line.starts_with(PendingWord) || PendingWord.starts_with(line)) return true;
      damage = {number, "its last line has no line end"};
      return false;
    }
    // The writers end lines with CR LF, but a bare LF is read as well. A CR left after this one is
    // damage.
    if (line.ends_with('\r')) line.remove_suffix(1);
    const char* wrong = nullptr;
    if (number == 1) {
      if (line != HeaderLine) wrong = "its first line is not \"karvello-state 1\"";
    } else if (line.find('\r') != std::string_view::npos) {
      wrong = "a line holds a CR";
    } else {
      wrong = ReadLine(line, progress);
    }
    if (wrong != nullptr) {
      damage = {number, wrong};
      return false;
    }
  }
  return true;
}

// With an empty record this is the header line alone, with which WritePending begins an empty
// state file.
std::string ProgressText(const ProgressRecord& progress) {
  std::string text(HeaderLine);
  text += "\r\n";
  for (const CountedLog& log : progress.Logs) {
    text += std::string(LogWord) + " " + LogFieldsText(log) + " " + log.Name + "\r\n";
  }
  return text;
}

std::string PendingLine(const PendingCount& pending) {
  const bool withStations = pending.StationLength > 0;
  std::string line = std::string(withStations ? PendingWithStationsWord : PendingWord) + " " +
                     LogFieldsText(pending.Log) + " " + std::to_string(pending.ReportFrom) + " " +
                     std::to_string(pending.RecordsLength) + " " + HashText(pending.RecordsHash);
  if (withStations)
    line += " " + std::to_string(pending.StationFrom) + " " +
            std::to_string(pending.StationLength) + " " + HashText(pending.StationHash);
  return line + " " + pending.Log.Name + "\r\n";
}

// The pointer leads into progress.Logs, so adding a log can leave it dangling.
CountedLog* FindCountedLog(ProgressRecord& progress, std::string_view beginning) {
  CountedLog* found = nullptr;
  // Nearly every log's fingerprint has the same length: its hash is made once.
  std::uint32_t hashedBytes = 0;
  // Matches hashedBytes at 0: the hash of no bytes.
  std::uint64_t hash = FingerprintHash({});
  for (CountedLog& log : progress.Logs) {
    if (log.Bytes > beginning.size()) continue;
    // With fingerprints of 300 and 4096 bytes that both fit, the one of 4096 wins in either order;
    // among equal lengths the first stays.
    if (found != nullptr && found->Bytes >= log.Bytes) continue;
    if (log.Bytes != hashedBytes) {
      hashedBytes = log.Bytes;
      hash = FingerprintHash(beginning.substr(0, log.Bytes));
    }
    if (hash == log.Hash) found = &log;
  }
  return found;
}

CountedLog* FindCountedLogNamed(ProgressRecord& progress, std::string_view name) {
  for (CountedLog& log : progress.Logs)
    if (log.Name == name) return &log;
  return nullptr;
}

CountedLog* FindCountedLogNumbered(ProgressRecord& progress, std::uint64_t id) {
  for (CountedLog& log : progress.Logs)
    if (log.Id == id) return &log;
  return nullptr;
}

CountedLog CountedLogAt(const ProgressRecord& progress, const CountedLog* was,
                        std::string_view beginning, std::uint64_t counted, std::string_view name) {
  CountedLog log{};
  if (was != nullptr) {
    log.Id = was->Id;
  } else {
    for (const CountedLog& known : progress.Logs) log.Id = std::max(log.Id, known.Id);
    // A new log whose append is still pending is not in Logs yet, so its number has to count too:
    // logs 1 and 4 with a pending 5 give 6.
    for (const PendingCount& pending : progress.Pending) log.Id = std::max(log.Id, pending.Log.Id);
    ++log.Id;
  }
  log.Bytes = FingerprintBytesFor(counted);
  // The beginning may reach past the counted bytes, and only counted ones may go into the hash. It
  // must hold at least Bytes bytes for FindCountedLog to match the log later.
  log.Hash =
      FingerprintHash(beginning.substr(0, std::min<std::size_t>(log.Bytes, beginning.size())));
  log.Counted = counted;
  log.Name = name;
  return log;
}

void KeepCountedLog(ProgressRecord& progress, const CountedLog& log) {
  // Matched by number, since name, hash and length may all have changed since the last count.
  if (CountedLog* known = FindCountedLogNumbered(progress, log.Id); known != nullptr) {
    *known = log;
  } else {
    progress.Logs.push_back(log);
  }
}

std::string ProgressFileNameFor(std::string_view reportName) {
  std::string name(reportName);
  // back() must not be called on an empty string, so an empty name stays empty.
  if (!name.empty()) name.back() = 'P';
  return name;
}
