/*
 * Judges by a log's dates and codes whether it is of the format it is scanned as, and which other
 * format it resembles. StartLogDating must empty the shared LogDating record before a log's first
 * line reaches SampleLogLine. LogOfAnotherKind weighs just the running counts, while the two
 * LookAlike functions run other rows' date tests and classifiers over the sampled lines.
 */
#include "analysis/log_dating.h"

#include "analysis/tally.h"

LogDatingRecord LogDating;

namespace {

// How many of the first lines the format's classifier counts (adds to a
// counter); 0 for a format without a classifier that tells unknown codes.
std::uint64_t CountedInSample(const LogFormat& format) {
  if (format.ClassifyText == nullptr) return 0;
  std::uint64_t counted = 0;
  for (std::size_t i = 0; i < LogDating.Sampled; ++i) {
    // A fresh tally for each line, so that a nonzero counter comes from this line alone.
    TallyRecord scratch{};
    format.ClassifyText(LogDating.Sample[i].View(), scratch);
    for (const auto& counter : TallyCounters) counted += scratch.*counter.Member != 0 ? 1 : 0;
  }
  return counted;
}

bool Counts(const LogFormat& format, std::string_view line) {
  TallyRecord scratch{};
  format.ClassifyText(line, scratch);
  for (const auto& counter : TallyCounters)
    if (scratch.*counter.Member != 0) return true;
  return false;
}

std::size_t DatedInSample(const LogFormat& format) {
  std::size_t dated = 0;
  for (std::size_t i = 0; i < LogDating.Sampled; ++i)
    dated += format.DatedLine(LogDating.Sample[i].View()) ? 1 : 0;
  return dated;
}

}  // namespace

void StartLogDating() {
  LogDating.Counted = LogDating.Dated = 0;
  // Old sample lines stay in the array; readers stop at Sampled.
  LogDating.Sampled = 0;
}

void SampleLogLine(std::string_view line) {
  if (LogDating.Sampled < LogSampleLines) LogDating.Sample[LogDating.Sampled++] = line;
}

bool LogOfAnotherKind(LogType type, LogDatingAs as) {
  if (LogFormatOf(type).DatedLine == nullptr) return false;
  // Of 20 counted lines, 10 dated ones release the records and 9 still hold them.
  if (as == LogDatingAs::SoFar)
    return LogDating.Counted < ReleasedFromLines || 2 * LogDating.Dated < LogDating.Counted;
  // Multiplied out, as a division would round: of 20 lines, 2 dated ones keep the log and 1
  // refuses it.
  return LogDating.Counted >= RefusedFromLines && LogDating.Dated * DatedShare < LogDating.Counted;
}

const LogFormat* LookAlikeByDates(LogType type) {
  const LogFormat* best = nullptr;
  std::size_t bestDated = 0;
  std::uint64_t bestCounted = 0;
  for (const LogFormat& other : LogFormats) {
    if (other.DatedLine == nullptr || other.Type == type) continue;
    const std::size_t dated = DatedInSample(other);
    // Of 16 lines, 8 are too few and 9 enough; an empty sample rules out each row.
    if (2 * dated <= LogDating.Sampled) continue;  // not most of them
    const std::uint64_t counted = CountedInSample(other);
    // Rows come in order, so a later one wins a tie.
    if (best == nullptr || dated > bestDated || (dated == bestDated && counted >= bestCounted)) {
      best = &other;
      bestDated = dated;
      bestCounted = counted;
    }
  }
  return best;
}

const LogFormat* LookAlikeByCodes(LogType type) {
  const LogFormat& own = LogFormatOf(type);
  if (own.ClassifyText == nullptr || LogDating.Counted < RefusedFromLines) return nullptr;
  const LogFormat* best = nullptr;
  std::size_t bestOnly = 0;
  for (const LogFormat& other : LogFormats) {
    if (other.Type == type || other.ClassifyText == nullptr || other.DatedLine != own.DatedLine)
      continue;
    std::size_t otherOnly = 0, ownOnly = 0;
    for (std::size_t i = 0; i < LogDating.Sampled; ++i) {
      const bool byOther = Counts(other, LogDating.Sample[i].View());
      const bool byOwn = Counts(own, LogDating.Sample[i].View());
      otherOnly += byOther && !byOwn ? 1 : 0;
      ownOnly += byOwn && !byOther ? 1 : 0;
    }
    // Of 16 lines, two that only the other format counts suffice if the type alone counts none,
    // but three are needed if it alone counts one. Here a tie keeps the earlier row.
    if (otherOnly * DatedShare >= LogDating.Sampled && otherOnly > 2 * ownOnly &&
        otherOnly > bestOnly) {
      best = &other;
      bestOnly = otherOnly;
    }
  }
  return best;
}
