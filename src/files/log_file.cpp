// Logs read through their packings: the packed files a log is read through,
// one inside another, kept as levels from the file itself inwards.
#include "files/log_file.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "archive/packed_file.h"
#include "files/text_file_source.h"

namespace {

struct PackedLevel {
  PackedFile Packing;
  std::string MemberName;  // for an Archive: the name of its member being read
};

// The one log read through packings. The level past the deepest read only
// tells that a member is packed too deep.
struct PackedLogRecord {
  PackedLevel Levels[LogPackingDepth + 1];
  int Depth = 0;  // levels in use; the innermost is what the text is read from
  LogPacking Packing = LogPacking::Plain;
  std::string PartName;      // the name of the part that NextLogMember gave
  bool PartNotRead = false;  // it is not read: PartFailure tells why
  std::string PartFailure;
  std::string PartWhat;  // what of it is not read, when not the whole
  std::uint64_t PartCount = 0;
  PackFailure ClosedFailure = PackFailure::None;  // the innermost's, when the file was closed
};
PackedLogRecord PackedLog;

// The first bytes, as many as the look for a packing wants; a pipe that
// holds a plain log is read no further than its first read.
void ReadHead(TextFile& file) {
  while (!file.DataEnded && file.Filled < TextFileBufferSize &&
         (file.Filled == 0 || PackingWantsMore({file.Buffer, file.Filled}))) {
    if (!ReadMoreOfHead(file)) return;
  }
}

// The names of the members being read, each inside the one before: "A(B(C))".
std::string MemberChain() {
  std::string chain;
  int archives = 0;
  for (int i = 0; i < PackedLog.Depth; ++i) {
    const PackedLevel& level = PackedLog.Levels[i];
    if (level.Packing.Kind != PackKind::Archive) continue;
    if (archives++ > 0) chain += '(';
    chain += level.MemberName;
  }
  if (archives > 1) chain.append(static_cast<std::size_t>(archives - 1), ')');
  return chain;
}

void PopLevel(TextFile& file) {
  ClosePackedFile(PackedLog.Levels[--PackedLog.Depth].Packing);
  file.Packed = PackedLog.Depth > 0 ? &PackedLog.Levels[PackedLog.Depth - 1].Packing : nullptr;
}

LogMember NotRead(std::string_view reason, std::uint64_t count, std::string_view what = {}) {
  PackedLog.PartName = MemberChain();
  PackedLog.PartWhat = what;
  PackedLog.PartNotRead = true;
  PackedLog.PartFailure = reason;
  PackedLog.PartCount = count;
  return LogMember::NotRead;
}

// The member just taken at the innermost level: a text, or packed again.
LogMember OpenMember(TextFile& file) {
  PackedLevel& outer = PackedLog.Levels[PackedLog.Depth - 1];
  outer.MemberName = PackedMemberName(outer.Packing);
  ReadHead(file);
  if (file.Result != 0 || outer.Packing.Failure != PackFailure::None) {
    PackedLog.PartName = MemberChain();
    return LogMember::Text;  // its failure ends its text, and is told at its end
  }
  PackedLevel& inner = PackedLog.Levels[PackedLog.Depth];
  const PackKind kind = RecognisePackedMember(inner.Packing, outer.Packing,
                                              {file.Buffer, file.Filled}, file.DataEnded);
  if (kind == PackKind::Text) {
    PackedLog.PartName = MemberChain();
    SkipByteOrderMark(file);
    return LogMember::Text;
  }
  if (PackedLog.Depth == LogPackingDepth || kind == PackKind::Arc || kind == PackKind::Arj) {
    ClosePackedFile(inner.Packing);
    const std::string_view reason = kind == PackKind::Arc || kind == PackKind::Arj
                                        ? UnreadPackingReason(kind)
                                        : PackFailureReason(PackFailure::TooDeep);
    return NotRead(reason, 1);
  }
  ++PackedLog.Depth;
  file.Packed = &inner.Packing;
  EmptyTextBuffer(file);
  if (kind == PackKind::Archive) {
    file.DataEnded = true;
    return LogMember::End;  // not yet: its first member is to be taken
  }
  PackedLog.PartName = MemberChain();
  SkipByteOrderMark(file);
  return LogMember::Text;
}

}  // namespace

void LetLogPackingsGo(TextFile& file) {
  if (PackedLog.Depth > 0)
    PackedLog.ClosedFailure = PackedLog.Levels[PackedLog.Depth - 1].Packing.Failure;
  while (PackedLog.Depth > 0) PopLevel(file);
  file.Packed = nullptr;
}

void OpenLogFile(TextFile& file, std::string_view name, std::uint64_t upTo) {
  OpenTextFileUnread(file, name);
  PackedLog.Packing = LogPacking::Plain;
  PackedLog.PartNotRead = false;
  PackedLog.PartName.clear();
  PackedLog.ClosedFailure = PackFailure::None;
  if (file.Fd < 0) return;
  ReadHead(file);
  if (file.Result != 0) return;
  PackedFile& packing = PackedLog.Levels[0].Packing;
  const PackKind kind =
      RecognisePacking(packing, file.Fd, {file.Buffer, file.Filled}, file.DataEnded);
  if (kind == PackKind::Text) {
    // The head was read before the packing was known: what it took past the
    // limit is given back, so that a later limit reads it again.
    if (upTo < file.Taken) {
      file.Filled = static_cast<std::uint32_t>(upTo);
      file.Taken = upTo;
      file.DataEnded = true;
      if (::lseek(file.Fd, static_cast<off_t>(upTo), SEEK_SET) < 0) file.Result = errno;
    }
    file.Limit = upTo;
    SkipByteOrderMark(file);
    return;
  }
  EmptyTextBuffer(file);
  if (kind == PackKind::Arc || kind == PackKind::Arj) {
    PackedLog.Packing = LogPacking::NotRead;
    PackedLog.PartFailure = UnreadPackingReason(kind);
    ClosePackedFile(packing);
    file.DataEnded = true;
    return;
  }
  PackedLog.Depth = 1;
  file.Packed = &packing;
  if (kind == PackKind::Compressed) {
    PackedLog.Packing = LogPacking::Compressed;
    file.Limit = upTo;
    SkipByteOrderMark(file);
  } else {
    PackedLog.Packing = LogPacking::Archive;
    file.DataEnded = true;  // until a member is taken
  }
}

LogPacking LogFilePacking(const TextFile&) {
  return PackedLog.Packing;
}

std::string_view LogFileFailure(const TextFile& file) {
  if (PackedLog.PartNotRead || PackedLog.Packing == LogPacking::NotRead)
    return PackedLog.PartFailure;
  if (file.Packed == nullptr) return PackFailureReason(PackedLog.ClosedFailure);
  return PackFailureReason(file.Packed->Failure);
}

LogMember NextLogMember(TextFile& file) {
  EmptyTextBuffer(file);
  file.DataEnded = true;
  PackedLog.PartNotRead = false;
  PackedLog.PartName.clear();
  if (PackedLog.Packing != LogPacking::Archive) return LogMember::End;
  while (PackedLog.Depth > 0) {
    PackedLevel& top = PackedLog.Levels[PackedLog.Depth - 1];
    file.Packed = &top.Packing;
    // A compressed member was read whole as its text.
    if (top.Packing.Kind == PackKind::Compressed) {
      PopLevel(file);
      continue;
    }
    if (!NextPackedMember(top.Packing)) {
      std::uint64_t count = 0;
      PackFailure failure = PackFailure::None;
      const std::string rest = PackedRestNotRead(top.Packing, count, failure);
      PopLevel(file);
      if (count > 0) return NotRead(PackFailureReason(failure), count, rest);
      continue;
    }
    file.DataEnded = false;
    const LogMember member = OpenMember(file);
    if (member != LogMember::End) return member;
  }
  return LogMember::End;
}

std::string_view LogMemberName(const TextFile&) {
  return PackedLog.PartName;
}

std::string_view LogMemberOwnName(const TextFile&) {
  const std::string_view chain = PackedLog.PartName;
  for (int i = PackedLog.Depth; i-- > 0;) {
    const PackedLevel& level = PackedLog.Levels[i];
    if (level.Packing.Kind != PackKind::Archive) continue;
    // It ends the chain, but for the closing parentheses of those around it.
    std::size_t around = 0;
    for (int j = 0; j < i; ++j) around += PackedLog.Levels[j].Packing.Kind == PackKind::Archive;
    const std::size_t size = level.MemberName.size();
    if (chain.size() < size + around) return chain;
    return chain.substr(chain.size() - around - size, size);
  }
  return chain;
}

std::string_view LogPartNotRead(const TextFile&) {
  return PackedLog.PartNotRead ? std::string_view(PackedLog.PartWhat) : std::string_view();
}

std::uint64_t LogPartsNotRead(const TextFile&) {
  return PackedLog.PartNotRead ? PackedLog.PartCount : 0;
}
