// Packed files through libarchive: the reader is fed from the descriptor by
// callbacks, and its errors are sorted into the reasons a notice can give.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "archive/libarchive_calls.h"
#include "archive/packed_file.h"
#include "archive/packing_signatures.h"
#include "archive/stream_unpacking.h"
#include "signals/ending_signal.h"

namespace {

// libarchive's readers for what the house reads, and the compressed streams
// alone or around an archive. Raw stands for a compressed stream that holds
// no archive; a raw read with no filter is plain bytes, which stay Text.
void Support(archive* reader) {
  SupportCompressedStreams(reader);
  LibArchive.archive_read_support_format_zip(reader);
  LibArchive.archive_read_support_format_lha(reader);
  LibArchive.archive_read_support_format_tar(reader);
  LibArchive.archive_read_support_format_cpio(reader);
  LibArchive.archive_read_support_format_7zip(reader);
  LibArchive.archive_read_support_format_cab(reader);
  LibArchive.archive_read_support_format_raw(reader);
  // A compressed empty file, which raw takes for nothing.
  LibArchive.archive_read_support_format_empty(reader);
}

}  // namespace

la_ssize_t ReadPackedBytes(PackedFile& file, const void** block) {
  if (file.HeadGiven < file.HeadSize) {
    *block = file.Head + file.HeadGiven;
    const la_ssize_t size = file.HeadSize - file.HeadGiven;
    file.HeadGiven = file.HeadSize;
    file.BytesIn += static_cast<std::uint64_t>(size);
    file.LastBlockIn = static_cast<std::uint64_t>(size);
    return size;
  }
  if (file.Outer != nullptr) {
    const std::int64_t got = ReadPackedData(*file.Outer, file.Block, sizeof file.Block);
    if (got < 0) {
      file.OsError = file.Outer->OsError;
      return ARCHIVE_FATAL;
    }
    *block = file.Block;
    file.BytesIn += static_cast<std::uint64_t>(got);
    file.LastBlockIn = static_cast<std::uint64_t>(got);
    return got;
  }
  for (;;) {
    const ssize_t got = ::read(file.Fd, file.Block, sizeof file.Block);
    if (got >= 0) {
      *block = file.Block;
      file.BytesIn += static_cast<std::uint64_t>(got);
      file.LastBlockIn = static_cast<std::uint64_t>(got);
      return got;
    }
    // A signal that is to end the run cuts the read; any other one does not.
    if (errno == EINTR && EndingSignal == 0) continue;
    file.OsError = errno;
    return ARCHIVE_FATAL;
  }
}

namespace {

la_ssize_t ReadBlock(archive*, void* data, const void** block) {
  PackedFile& file = *static_cast<PackedFile*>(data);
  if (file.Unpacking != PackUnpacking::None) return ReadUnpacked(file, block);
  return ReadPackedBytes(file, block);
}

la_int64_t SeekTo(archive*, void* data, la_int64_t offset, int whence) {
  PackedFile& file = *static_cast<PackedFile*>(data);
  const off_t at = ::lseek(file.Fd, offset, whence);
  if (at < 0) {
    file.OsError = errno;
    return ARCHIVE_FATAL;
  }
  return at;
}

la_int64_t SkipOver(archive*, void* data, la_int64_t request) {
  PackedFile& file = *static_cast<PackedFile*>(data);
  if (file.HeadGiven < file.HeadSize) return 0;  // libarchive then reads instead
  const off_t from = ::lseek(file.Fd, 0, SEEK_CUR);
  if (from < 0 || ::lseek(file.Fd, request, SEEK_CUR) < 0) return 0;
  return request;
}

bool Contains(const char* text, const char* part) {
  return text != nullptr && std::strstr(text, part) != nullptr;
}

// libarchive tells its failures by message; the words are its own.
PackFailure Classify(PackedFile& file) {
  // Read from a member whose own reading failed: that failure is this one's.
  if (file.Outer != nullptr && file.Outer->Failure != PackFailure::None) return file.Outer->Failure;
  if (file.UnpackFailure != PackFailure::None) return file.UnpackFailure;
  if (file.OsError != 0) return PackFailure::ReadFailed;
  const char* message = LibArchive.archive_error_string(file.Reader);
  if (file.Entry != nullptr && LibArchive.archive_entry_is_encrypted(file.Entry))
    return PackFailure::Encrypted;
  if (Contains(message, "ncrypt") || Contains(message, "assword")) return PackFailure::Encrypted;
  if (Contains(message, "runcated") || Contains(message, "remature end") ||
      Contains(message, "nexpected end"))
    return PackFailure::Truncated;
  if (Contains(message, "nsupported") || Contains(message, "not supported"))
    return PackFailure::UnsupportedMethod;
  return PackFailure::Corrupt;
}

void Fail(PackedFile& file, PackFailure failure) {
  if (file.Failure == PackFailure::None) file.Failure = failure;
  file.InMember = false;
}

// Whether what the reader reads came out of a compressed stream, unpacked by
// its own filter or here.
bool IsUnpacked(archive* reader, const PackedFile& file) {
  return LibArchive.archive_filter_count(reader) > 1 ||
         (reader == file.Reader && file.Unpacking != PackUnpacking::None);
}

bool IsPlainBytes(archive* reader, const PackedFile& file) {
  return LibArchive.archive_format(reader) == ARCHIVE_FORMAT_RAW && !IsUnpacked(reader, file);
}

bool Open(PackedFile& file, bool seekable) {
  file.Reader = LibArchive.archive_read_new();
  if (file.Reader == nullptr) return false;
  Support(file.Reader);
  LibArchive.archive_read_set_callback_data(file.Reader, &file);
  LibArchive.archive_read_set_read_callback(file.Reader, ReadBlock);
  if (seekable && file.Unpacking == PackUnpacking::None) {
    LibArchive.archive_read_set_seek_callback(file.Reader, SeekTo);
    LibArchive.archive_read_set_skip_callback(file.Reader, SkipOver);
  }
  return LibArchive.archive_read_open1(file.Reader) == ARCHIVE_OK;
}

void LetGo(PackedFile& file) {
  if (file.Reader != nullptr) LibArchive.archive_read_free(file.Reader);
  file.Reader = nullptr;
  file.Entry = nullptr;
  file.InMember = false;
  StopUnpacking(file);
}

// A file that ends before its packing's first whole header would.
bool IsCut(const PackedFile& file, const HeadLook& look) {
  if (!look.SevenZip) return file.HeadEnded && file.HeadSize < PackSmallestWhole;
  struct stat status;
  return ::fstat(file.Fd, &status) == 0 && S_ISREG(status.st_mode) &&
         SevenZipIsCut(std::string_view(file.Head, file.HeadSize),
                       static_cast<std::uint64_t>(status.st_size));
}

bool IsSeekable(int fd) {
  struct stat status;
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::lseek(fd, 0, SEEK_CUR) >= 0;
}

// The file's own bytes, read from its descriptor by the outermost reader.
const PackedFile& Outermost(const PackedFile& file) {
  const PackedFile* outermost = &file;
  while (outermost->Outer != nullptr) outermost = outermost->Outer;
  return *outermost;
}
std::uint64_t FileBytesIn(const PackedFile& file) {
  return Outermost(file).BytesIn;
}

void StartMember(PackedFile& file) {
  file.InMember = true;
  if (file.Kind == PackKind::Archive) {
    const char* name = LibArchive.archive_entry_pathname(file.Entry);
    if (name == nullptr) name = LibArchive.archive_entry_pathname_utf8(file.Entry);
    file.LastMember = name == nullptr ? "" : name;
  }
  file.Unpacked = 0;
  file.PackedAtMember = FileBytesIn(file) - Outermost(file).LastBlockIn;
  if (LibArchive.archive_entry_is_encrypted(file.Entry)) Fail(file, PackFailure::Encrypted);
}

enum class Opening : std::uint8_t { Declined, Opened, Empty, EmptyText, Failed };

bool AllZeros(const PackedFile& file) {
  for (std::uint32_t i = 0; i < file.HeadSize; ++i)
    if (file.Head[i] != '\0') return false;
  return true;
}

// What libarchive makes of a reader's first header. A stream that a reader
// took (libarchive reads raw bytes when no other takes them) but cannot open
// failed; one whose first header is not there is Text, unless it came
// through a decompression filter or began with a packing's whole signature.
Opening FirstHeader(archive* reader, archive_entry*& entry, const PackedFile& file) {
  const int got = LibArchive.archive_read_next_header(reader, &entry);
  const bool filtered = IsUnpacked(reader, file);
  if (got == ARCHIVE_EOF) {
    if (LibArchive.archive_format(reader) == ARCHIVE_FORMAT_EMPTY)
      return filtered ? Opening::EmptyText : Opening::Declined;
    // Zeros are an empty tar to libarchive. A file of nothing else is one;
    // zeros that go on (/dev/zero) are a log's line that never ends.
    if (file.Head[0] != '\0' || (file.HeadEnded && AllZeros(file))) return Opening::Empty;
    return Opening::Declined;
  }
  if ((got == ARCHIVE_OK || got == ARCHIVE_WARN) && !IsPlainBytes(reader, file))
    return Opening::Opened;
  if (file.Signed) return Opening::Failed;
  if (got == ARCHIVE_OK || got == ARCHIVE_WARN) return Opening::Declined;
  return filtered ? Opening::Failed : Opening::Declined;
}

// libarchive on the head alone: whether it is worth giving the pipe to.
bool HeadOpens(const PackedFile& file) {
  archive* trial = LibArchive.archive_read_new();
  if (trial == nullptr) return false;
  Support(trial);
  archive_entry* entry = nullptr;
  const bool opens =
      LibArchive.archive_read_open_memory(trial, file.Head, file.HeadSize) != ARCHIVE_OK ||
      FirstHeader(trial, entry, file) != Opening::Declined;
  LibArchive.archive_read_free(trial);
  return opens;
}

// libarchive decides: a packing that it cannot open is Text. On a descriptor
// that seeks, it reads the file from its start and is put back after the
// head when it declines. On a pipe it is tried on the head alone first, so
// that no byte of a text is lost; a pipe whose head opens but whose stream
// then does not is a packed file that failed.
Opening Opens(PackedFile& file, bool seekable, bool ended) {
  file.HeadGiven = 0;
  const bool tried = !seekable && !ended;
  if (tried && !HeadOpens(file)) return Opening::Declined;
  if (seekable) {
    file.HeadGiven = file.HeadSize;
    if (::lseek(file.Fd, 0, SEEK_SET) != 0) return Opening::Declined;
  }
  const PackUnpacking how = LookAtHead({file.Head, file.HeadSize}).Unpacking;
  if (how != PackUnpacking::None && !StartUnpacking(file, how)) {
    if (file.UnpackFailure != PackFailure::None) return Opening::Failed;
    // No compressed stream after all: libarchive reads the bytes as they are.
    if (!seekable && !ended) return Opening::Failed;
    file.HeadGiven = seekable ? file.HeadSize : 0;
    file.BytesIn = file.LastBlockIn = 0;
    if (seekable && ::lseek(file.Fd, 0, SEEK_SET) != 0) return Opening::Declined;
  }
  if (!Open(file, seekable)) return Opening::Failed;
  const Opening opening = FirstHeader(file.Reader, file.Entry, file);
  // libarchive takes a stream that failed before its first bytes for an empty one.
  if (file.UnpackFailure != PackFailure::None) return Opening::Failed;
  return tried && opening == Opening::Declined ? Opening::Failed : opening;
}

// A regular member that carries its data: a hard link is passed over, as
// its data came with the member it links to, except in the newer cpio
// formats, where the last of the links carries the data and the ones before
// it are empty.
bool IsRegular(archive* reader, archive_entry* entry) {
  if (LibArchive.archive_entry_filetype(entry) != AE_IFREG) return false;
  const int format = LibArchive.archive_format(reader);
  if ((format == ARCHIVE_FORMAT_CPIO_SVR4_NOCRC || format == ARCHIVE_FORMAT_CPIO_SVR4_CRC) &&
      LibArchive.archive_entry_nlink(entry) > 1)
    return LibArchive.archive_entry_size(entry) > 0;
  return LibArchive.archive_entry_hardlink(entry) == nullptr;
}

}  // namespace

namespace {

PackKind Recognise(PackedFile& file, int fd, PackedFile* outer, std::string_view head, bool ended) {
  LetGo(file);
  file.Fd = fd;
  file.Outer = outer;
  file.Kind = PackKind::Text;
  file.Failure = PackFailure::None;
  file.OsError = 0;
  file.HeadSize = static_cast<std::uint32_t>(std::min(head.size(), sizeof file.Head));
  file.HeadGiven = 0;
  file.HeaderWaiting = false;
  file.ReaderDead = false;
  file.HeadEnded = ended;
  file.BytesIn = file.LastBlockIn = 0;
  file.HeadersTaken = 0;
  file.Lost = 0;
  file.LostCounted = true;
  file.LostFailure = PackFailure::None;
  file.StreamFailedAtEnd = false;
  file.MembersShareAStream = false;
  file.LastMember.clear();
  std::memcpy(file.Head, head.data(), file.HeadSize);
  const HeadLook look = LookAtHead(head);
  file.Signed = look.Signed;
  if (look.Arc) return file.Kind = PackKind::Arc;
  if (look.Arj) return file.Kind = PackKind::Arj;
  if (!look.Candidate) return file.Kind;
  if (!LoadLibArchive()) {
    file.Failure = PackFailure::Unavailable;
    return file.Kind = PackKind::Compressed;
  }
  const bool seekable = outer == nullptr && IsSeekable(fd);
  file.Seekable = seekable;
  if (look.SevenZip && !seekable) {
    file.Failure = file.LostFailure =
        outer == nullptr ? PackFailure::NeedsSeeking : PackFailure::NeedsSeekingInside;
    return file.Kind = PackKind::Archive;
  }
  const Opening opening = Opens(file, seekable, ended);
  if (opening == Opening::Failed) {
    // A stream that failed before it told what it holds is one compressed file.
    const bool archived = file.Reader != nullptr && LibArchive.archive_format(file.Reader) != 0 &&
                          LibArchive.archive_format(file.Reader) != ARCHIVE_FORMAT_RAW;
    Fail(file, file.UnpackFailure != PackFailure::None ? file.UnpackFailure
               : file.Reader == nullptr                ? PackFailure::Corrupt
                                                       : Classify(file));
    if (file.Failure == PackFailure::Corrupt && IsCut(file, look))
      file.Failure = PackFailure::Truncated;
    file.LostFailure = file.Failure;  // the archive's, before its first member
    LetGo(file);
    return file.Kind = archived ? PackKind::Archive : PackKind::Compressed;
  }
  if (opening == Opening::Declined) {
    LetGo(file);
    if (seekable) ::lseek(fd, file.HeadSize, SEEK_SET);
    // A read that failed under libarchive fails again for the text's reader.
    file.OsError = 0;
    return file.Kind;
  }
  if (opening == Opening::Empty) {
    LetGo(file);  // an archive without members
    file.Kind = PackKind::Archive;
  } else if (opening == Opening::EmptyText) {
    file.Kind = PackKind::Compressed;  // an empty log, compressed: its text ends at once
    file.Unpacked = 0;
  } else if (LibArchive.archive_format(file.Reader) == ARCHIVE_FORMAT_RAW) {
    file.Kind = PackKind::Compressed;
    StartMember(file);
  } else {
    file.Kind = PackKind::Archive;
    file.MembersShareAStream = IsUnpacked(file.Reader, file);
    file.HeaderWaiting = true;
    file.WaitingResult = ARCHIVE_OK;
    file.HeadersTaken = 1;
  }
  return file.Kind;
}

}  // namespace

PackKind RecognisePacking(PackedFile& file, int fd, std::string_view head, bool ended) {
  return Recognise(file, fd, nullptr, head, ended);
}

PackKind RecognisePackedMember(PackedFile& file, PackedFile& outer, std::string_view head,
                               bool ended) {
  return Recognise(file, -1, &outer, head, ended);
}

namespace {

// A member that failed on its own (encrypted, an unknown method, data that
// does not check out) leaves the archive readable, unless libarchive gave up
// on it.
bool MemberFailedAlone(const PackedFile& file) {
  if (file.ReaderDead || file.Entry == nullptr) return false;
  return file.Failure == PackFailure::Encrypted || file.Failure == PackFailure::UnsupportedMethod ||
         file.Failure == PackFailure::Corrupt;
}

bool IsFiltered(const PackedFile& file) {
  return file.Reader != nullptr && IsUnpacked(file.Reader, file);
}

// The formats whose members lie apart, each found from the headers alone:
// after one that failed, a fresh reader passes over the members up to it,
// unread, and goes on. Those of 7z and CAB share their packed blocks, and a
// compressed stream is one for all its members.
bool MembersLieApart(const PackedFile& file) {
  if (!file.Seekable || IsFiltered(file)) return false;
  const int base = LibArchive.archive_format(file.Reader) & ARCHIVE_FORMAT_BASE_MASK;
  return base == ARCHIVE_FORMAT_ZIP || base == ARCHIVE_FORMAT_LHA || base == ARCHIVE_FORMAT_TAR ||
         base == ARCHIVE_FORMAT_CPIO;
}

// A fresh reader from the file's start, past its first headers; their data
// is passed over, never unpacked.
bool ReopenPast(PackedFile& file, std::uint64_t headers) {
  LetGo(file);
  file.OsError = 0;
  file.HeadGiven = file.HeadSize;
  if (::lseek(file.Fd, 0, SEEK_SET) != 0 || !Open(file, true)) return false;
  for (std::uint64_t i = 0; i < headers; ++i) {
    const int got = LibArchive.archive_read_next_header(file.Reader, &file.Entry);
    if (got != ARCHIVE_OK && got != ARCHIVE_WARN) return false;
  }
  return true;
}

// The regular members after the one that failed, listed by a fresh reader
// from the headers alone, where that needs no unpacking: the file seeks and
// no compressed stream runs through it.
void CountMembersLost(PackedFile& file) {
  file.LostCounted = false;
  file.Lost = 0;
  if (!file.Seekable || IsFiltered(file) || !ReopenPast(file, file.HeadersTaken)) return;
  for (;;) {
    const int got = LibArchive.archive_read_next_header(file.Reader, &file.Entry);
    if (got == ARCHIVE_EOF) {
      file.LostCounted = true;
      return;
    }
    if (got != ARCHIVE_OK && got != ARCHIVE_WARN) return;
    if (IsRegular(file.Reader, file.Entry)) ++file.Lost;
  }
}

// After a failure that ends libarchive's reading: goes on after the member
// where the members lie apart; else notes what is left unread (nothing where
// the file ends: what is not there was never in it).
bool GoOnAfterFailure(PackedFile& file) {
  const bool inMember = file.Entry != nullptr;
  if (inMember && MembersLieApart(file) && ReopenPast(file, file.HeadersTaken)) {
    file.Failure = PackFailure::None;
    file.ReaderDead = false;
    return true;
  }
  file.LostFailure = file.Failure;
  file.LostBetween = !inMember;
  if (file.Failure == PackFailure::Truncated || file.HeadersTaken == 0) {
    file.LostCounted = true;
    file.Lost = 0;
  } else if (inMember && file.Failure != PackFailure::LikelyBomb) {
    // (A fresh reader may unpack a bomb again to pass over it.)
    CountMembersLost(file);
  } else {
    file.LostCounted = false;  // the headers cannot be read past the one that failed, or a bomb
  }
  LetGo(file);
  return false;
}

// At the archive's own end, what is left of the compressed stream around it
// is read, so that the stream's checks run: a failure there may have garbled
// anything read before it.
void EndStream(PackedFile& file) {
  if (FinishUnpacking(file)) return;
  file.StreamFailedAtEnd = true;
  file.Failure = file.LostFailure = file.UnpackFailure;
  file.LostBetween = true;
  file.LostCounted = true;
  file.Lost = 0;
}

int TakeHeader(PackedFile& file) {
  if (file.HeaderWaiting) {
    file.HeaderWaiting = false;
    return file.WaitingResult;
  }
  const int got = LibArchive.archive_read_next_header(file.Reader, &file.Entry);
  if (got == ARCHIVE_OK || got == ARCHIVE_WARN) ++file.HeadersTaken;
  return got;
}

}  // namespace

bool NextPackedMember(PackedFile& file) {
  if (file.Kind != PackKind::Archive || file.Reader == nullptr) return false;
  if (file.Failure != PackFailure::None && !MemberFailedAlone(file) && !GoOnAfterFailure(file))
    return false;
  file.Failure = PackFailure::None;
  file.InMember = false;
  for (;;) {
    const int got = TakeHeader(file);
    if (got == ARCHIVE_EOF) {
      EndStream(file);
      LetGo(file);
      return false;
    }
    if (got != ARCHIVE_OK && got != ARCHIVE_WARN) {
      file.ReaderDead = got == ARCHIVE_FATAL;
      file.Entry = nullptr;
      Fail(file, Classify(file));
      GoOnAfterFailure(file);
      return false;
    }
    if (!IsRegular(file.Reader, file.Entry)) continue;
    StartMember(file);
    // Its first failure is the member's: the caller names it.
    return true;
  }
}

std::string PackedRestNotRead(const PackedFile& file, std::uint64_t& count, PackFailure& failure) {
  count = 0;
  failure = file.LostFailure;
  if (file.LostFailure == PackFailure::None) return {};
  // After the archive's end, the stream around it: the archive's own failure.
  if (file.StreamFailedAtEnd) {
    count = 1;
    return {};
  }
  // Before the first member, or where the file ends between two: the archive's own.
  if (file.HeadersTaken == 0 || (file.LostBetween && file.LostFailure == PackFailure::Truncated)) {
    count = 1;
    return {};
  }
  if (file.LostCounted && file.Lost == 0) {
    failure = PackFailure::None;
    return {};
  }
  count = file.LostCounted ? file.Lost : 1;
  const std::string members =
      !file.LostCounted ? "the members"
                        : std::to_string(file.Lost) + (file.Lost == 1 ? " member" : " members");
  return members + " after " + file.LastMember + " not read";
}

std::string_view PackedMemberName(const PackedFile& file) {
  if (file.Entry == nullptr) return {};
  // A name that the locale cannot show libarchive gives in UTF-8 alone.
  const char* name = LibArchive.archive_entry_pathname(file.Entry);
  if (name == nullptr) name = LibArchive.archive_entry_pathname_utf8(file.Entry);
  return name == nullptr ? std::string_view{} : std::string_view{name};
}

namespace {

// A member's data came out of a compressed stream that runs on into the next
// header: a break there (which is not the file's end) garbled the data
// before it too, so the member is not whole until the next header is read.
bool PeekNextHeader(PackedFile& file) {
  file.WaitingResult = LibArchive.archive_read_next_header(file.Reader, &file.Entry);
  file.HeaderWaiting = true;
  if (file.WaitingResult == ARCHIVE_OK || file.WaitingResult == ARCHIVE_WARN) {
    ++file.HeadersTaken;
    return true;
  }
  if (file.WaitingResult == ARCHIVE_EOF || Classify(file) == PackFailure::Truncated) return true;
  file.HeaderWaiting = false;
  file.ReaderDead = file.WaitingResult == ARCHIVE_FATAL;
  Fail(file, Classify(file));
  file.Entry = nullptr;  // no member follows this one
  return false;
}

}  // namespace

std::int64_t ReadPackedData(PackedFile& file, char* into, std::size_t capacity) {
  if (file.Failure != PackFailure::None) return -1;
  if (!file.InMember) return 0;
  const la_ssize_t got = LibArchive.archive_read_data(file.Reader, into, capacity);
  if (got < 0) {
    file.ReaderDead = got == ARCHIVE_FATAL;
    Fail(file, Classify(file));
    return -1;
  }
  file.Unpacked += static_cast<std::uint64_t>(got);
  // The bytes read for it, counted as they come: libarchive's own count goes
  // back when a reader seeks (7z reads its directory at the end first).
  // A member of a member is held against the bytes of the file itself.
  const std::uint64_t packed = FileBytesIn(file) - file.PackedAtMember;
  const std::uint64_t packedBytes = packed > 0 ? packed : 1;
  if (file.Unpacked > PackMostUnpacked ||
      (file.Unpacked > PackRatioFrom && file.Unpacked / packedBytes >= PackMostRatio)) {
    Fail(file, PackFailure::LikelyBomb);
    return -1;
  }
  if (got == 0) {
    file.InMember = false;
    if (file.Kind == PackKind::Archive && IsFiltered(file) && !PeekNextHeader(file)) return -1;
    if (file.Kind == PackKind::Compressed && !FinishUnpacking(file)) {
      Fail(file, file.UnpackFailure);
      return -1;
    }
  }
  return got;
}

void CountTowardPackLimits(PackedFile& file, std::uint64_t bytes) {
  file.Unpacked += bytes;
}

void ClosePackedFile(PackedFile& file) {
  LetGo(file);
}

// Short enough for the notice's line of 28 columns.
std::string_view PackFailureReason(PackFailure failure) {
  switch (failure) {
    case PackFailure::None:
      return "";
    case PackFailure::Corrupt:
      return "corrupt data";
    case PackFailure::Encrypted:
      return "encrypted";
    case PackFailure::Truncated:
      return "truncated";
    case PackFailure::UnsupportedMethod:
      return "unsupported compression";
    case PackFailure::NeedsSeeking:
      return "7z needs a file, not a pipe";
    case PackFailure::NeedsSeekingInside:
      return "7z in an archive: unpack it";
    case PackFailure::TooDeep:
      return "packed more than 3 deep";
    case PackFailure::LikelyBomb:
      return "refused as a likely bomb";
    case PackFailure::ReadFailed:
      return "read failed";
    case PackFailure::Unavailable:
      return "libarchive cannot be loaded";
  }
  return "";
}

std::string_view UnreadPackingReason(PackKind kind) {
  switch (kind) {
    case PackKind::Arc:
      return "ARC: unpack it with arc x";
    case PackKind::Arj:
      return "ARJ: unpack it with arj x";
    default:
      return "";
  }
}
