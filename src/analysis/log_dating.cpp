#include "analysis/log_dating.h"

#include "analysis/run_settings.h"
#include "analysis/tally.h"

LogDatingRecord LogDating;

namespace {

std::size_t RowOf(const LogFormat& format) {
  return static_cast<std::size_t>(&format - LogFormats);
}

// Sampled lines whose codes the format's classifier does not know.
std::size_t UnknownInSample(const LogFormat& format) {
  if (format.ClassifyText == nullptr) return 0;
  std::size_t unknown = 0;
  for (std::size_t i = 0; i < LogDating.Sampled; ++i) {
    TallyRecord scratch{};
    unknown += format.ClassifyText(LogDating.Sample[i].View(), scratch) ? 1 : 0;
  }
  return unknown;
}

}  // namespace

void StartLogDating() {
  LogDating.Counted = LogDating.Dated = 0;
  LogDating.Sampled = 0;
  LogDating.Unknown = 0;
  LogDating.KnownElsewhere.fill(0);
}

void SampleLogLine(std::string_view line) {
  if (LogDating.Sampled < LogSampleLines) LogDating.Sample[LogDating.Sampled++] = line;
}

void NoteUnknownCode(std::string_view line) {
  ++LogDating.Unknown;
  for (const LogFormat& other : LogFormats) {
    if (other.ClassifyText == nullptr || other.Type == RunSettings.BbsType) continue;
    TallyRecord scratch{};
    if (!other.ClassifyText(line, scratch)) ++LogDating.KnownElsewhere[RowOf(other)];
  }
}

bool LogOfAnotherKind(LogType type, LogDatingAs as) {
  if (LogFormatOf(type).DatedLine == nullptr) return false;
  if (LogDating.Counted < RefusedFromLines) return as == LogDatingAs::SoFar;
  return LogDating.Dated * DatedShare < LogDating.Counted;
}

const LogFormat* LookAlikeByDates(LogType type) {
  const LogFormat* best = nullptr;
  std::size_t bestDated = 0, bestUnknown = 0;
  for (const LogFormat& other : LogFormats) {
    if (other.DatedLine == nullptr || other.Type == type) continue;
    std::size_t dated = 0;
    for (std::size_t i = 0; i < LogDating.Sampled; ++i)
      dated += other.DatedLine(LogDating.Sample[i].View()) ? 1 : 0;
    if (2 * dated <= LogDating.Sampled) continue;  // not most of them
    const std::size_t unknown = UnknownInSample(other);
    if (best == nullptr || dated > bestDated || (dated == bestDated && unknown < bestUnknown)) {
      best = &other;
      bestDated = dated;
      bestUnknown = unknown;
    }
  }
  return best;
}

const LogFormat* LookAlikeByCodes(LogType type) {
  if (LogDating.Counted < RefusedFromLines || LogDating.Unknown * DatedShare < LogDating.Counted)
    return nullptr;
  const LogFormat* best = nullptr;
  for (const LogFormat& other : LogFormats) {
    if (other.Type == type) continue;
    const std::uint64_t known = LogDating.KnownElsewhere[RowOf(other)];
    if (2 * known > LogDating.Unknown &&
        (best == nullptr || known > LogDating.KnownElsewhere[RowOf(*best)]))
      best = &other;
  }
  return best;
}
