// Packed files through libarchive: the reader is fed from the descriptor by
// callbacks, and its errors are sorted into the reasons a notice can give.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "archive/libarchive_calls.h"
#include "archive/packed_file.h"
#include "archive/packing_signatures.h"
#include "signals/ending_signal.h"

namespace {

// libarchive's readers for what the house reads, and the compressed streams
// alone or around an archive. Raw stands for a compressed stream that holds
// no archive; a raw read with no filter is plain bytes, which stay Text.
void Support(archive* reader) {
  LibArchive.archive_read_support_filter_gzip(reader);
  LibArchive.archive_read_support_filter_bzip2(reader);
  LibArchive.archive_read_support_filter_xz(reader);
  LibArchive.archive_read_support_filter_lzma(reader);
  LibArchive.archive_read_support_filter_zstd(reader);
  LibArchive.archive_read_support_filter_compress(reader);
  LibArchive.archive_read_support_format_zip(reader);
  LibArchive.archive_read_support_format_lha(reader);
  LibArchive.archive_read_support_format_tar(reader);
  LibArchive.archive_read_support_format_cpio(reader);
  LibArchive.archive_read_support_format_7zip(reader);
  LibArchive.archive_read_support_format_cab(reader);
  LibArchive.archive_read_support_format_raw(reader);
}

la_ssize_t ReadBlock(archive*, void* data, const void** block) {
  PackedFile& file = *static_cast<PackedFile*>(data);
  if (file.HeadGiven < file.HeadSize) {
    *block = file.Head + file.HeadGiven;
    const la_ssize_t size = file.HeadSize - file.HeadGiven;
    file.HeadGiven = file.HeadSize;
    return size;
  }
  for (;;) {
    const ssize_t got = ::read(file.Fd, file.Block, sizeof file.Block);
    if (got >= 0) {
      *block = file.Block;
      return got;
    }
    // A signal that is to end the run cuts the read; any other one does not.
    if (errno == EINTR && EndingSignal == 0) continue;
    file.OsError = errno;
    return ARCHIVE_FATAL;
  }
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
  if (file.OsError != 0) return PackFailure::ReadFailed;
  const char* message = LibArchive.archive_error_string(file.Reader);
  if (file.Entry != nullptr && LibArchive.archive_entry_is_encrypted(file.Entry))
    return PackFailure::Encrypted;
  if (Contains(message, "ncrypt") || Contains(message, "assword")) return PackFailure::Encrypted;
  if (Contains(message, "runcated") || Contains(message, "remature end") ||
      Contains(message, "nexpected end") || Contains(message, "Damaged tar archive"))
    return PackFailure::Truncated;
  if (Contains(message, "nsupported") || Contains(message, "not supported"))
    return PackFailure::UnsupportedMethod;
  return PackFailure::Corrupt;
}

void Fail(PackedFile& file, PackFailure failure) {
  if (file.Failure == PackFailure::None) file.Failure = failure;
  file.InMember = false;
}

bool IsPlainBytes(archive* reader) {
  return LibArchive.archive_format(reader) == ARCHIVE_FORMAT_RAW &&
         LibArchive.archive_filter_count(reader) <= 1;
}

bool Open(PackedFile& file, bool seekable) {
  file.Reader = LibArchive.archive_read_new();
  if (file.Reader == nullptr) return false;
  Support(file.Reader);
  LibArchive.archive_read_set_callback_data(file.Reader, &file);
  LibArchive.archive_read_set_read_callback(file.Reader, ReadBlock);
  if (seekable) {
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
}

bool IsSeekable(int fd) {
  struct stat status;
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ::lseek(fd, 0, SEEK_CUR) >= 0;
}

void StartMember(PackedFile& file) {
  file.InMember = true;
  file.Unpacked = 0;
  file.PackedAtMember = LibArchive.archive_filter_bytes(file.Reader, -1);
  if (LibArchive.archive_entry_is_encrypted(file.Entry)) Fail(file, PackFailure::Encrypted);
}

enum class Opening : std::uint8_t { Declined, Opened, Empty, Failed };

// What libarchive makes of a reader's first header. A stream that a reader
// took (libarchive reads raw bytes when no other takes them) but cannot open
// failed; one whose first header is not there is Text, unless it came
// through a decompression filter.
Opening FirstHeader(archive* reader, archive_entry*& entry, const PackedFile& file) {
  const int got = LibArchive.archive_read_next_header(reader, &entry);
  // Zeros are an empty tar to libarchive, and to a log a line (/dev/zero one
  // that never ends): they stay the text they always were.
  if (got == ARCHIVE_EOF) return file.Head[0] == '\0' ? Opening::Declined : Opening::Empty;
  if ((got == ARCHIVE_OK || got == ARCHIVE_WARN) && !IsPlainBytes(reader)) return Opening::Opened;
  if (got == ARCHIVE_OK || got == ARCHIVE_WARN) return Opening::Declined;
  return LibArchive.archive_filter_count(reader) > 1 ? Opening::Failed : Opening::Declined;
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
  if (!Open(file, seekable)) return Opening::Failed;
  const Opening opening = FirstHeader(file.Reader, file.Entry, file);
  return tried && opening == Opening::Declined ? Opening::Failed : opening;
}

bool IsRegular(archive_entry* entry) {
  return LibArchive.archive_entry_filetype(entry) == AE_IFREG &&
         LibArchive.archive_entry_hardlink(entry) == nullptr;
}

}  // namespace

PackKind RecognisePacking(PackedFile& file, int fd, std::string_view head, bool ended) {
  LetGo(file);
  file.Fd = fd;
  file.Kind = PackKind::Text;
  file.Failure = PackFailure::None;
  file.OsError = 0;
  file.HeadSize = static_cast<std::uint32_t>(std::min(head.size(), sizeof file.Head));
  file.HeadGiven = 0;
  file.HeaderWaiting = false;
  file.ReaderDead = false;
  std::memcpy(file.Head, head.data(), file.HeadSize);
  const HeadLook look = LookAtHead(head);
  if (look.Arc) return file.Kind = PackKind::Arc;
  if (look.Arj) return file.Kind = PackKind::Arj;
  if (!look.Candidate) return file.Kind;
  if (!LoadLibArchive()) {
    file.Failure = PackFailure::Unavailable;
    return file.Kind = PackKind::Compressed;
  }
  const bool seekable = IsSeekable(fd);
  if (look.SevenZip && !seekable) {
    file.Failure = PackFailure::NeedsSeeking;
    return file.Kind = PackKind::Archive;
  }
  const Opening opening = Opens(file, seekable, ended);
  if (opening == Opening::Failed) {
    // A stream that failed before it told what it holds is one compressed file.
    const bool archived = file.Reader != nullptr && LibArchive.archive_format(file.Reader) != 0 &&
                          LibArchive.archive_format(file.Reader) != ARCHIVE_FORMAT_RAW;
    Fail(file, file.Reader == nullptr ? PackFailure::Corrupt : Classify(file));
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
  } else if (LibArchive.archive_format(file.Reader) == ARCHIVE_FORMAT_RAW) {
    file.Kind = PackKind::Compressed;
    StartMember(file);
  } else {
    file.Kind = PackKind::Archive;
    file.HeaderWaiting = true;
  }
  return file.Kind;
}

// A member that failed on its own (encrypted, an unknown method, data that
// does not check out) leaves the archive readable, unless libarchive gave up
// on it; the others end it.
bool ArchiveGoesOn(const PackedFile& file) {
  if (file.Failure == PackFailure::None) return true;
  if (file.ReaderDead || file.Entry == nullptr) return false;
  return file.Failure == PackFailure::Encrypted || file.Failure == PackFailure::UnsupportedMethod ||
         file.Failure == PackFailure::Corrupt;
}

bool NextPackedMember(PackedFile& file) {
  if (file.Kind != PackKind::Archive || file.Reader == nullptr) return false;
  if (!ArchiveGoesOn(file)) return false;
  file.Failure = PackFailure::None;
  file.InMember = false;
  for (;;) {
    // The first member's header was read by the recognition.
    if (!file.HeaderWaiting) {
      const int got = LibArchive.archive_read_next_header(file.Reader, &file.Entry);
      if (got == ARCHIVE_EOF) {
        file.Entry = nullptr;
        file.InMember = false;
        return false;
      }
      if (got != ARCHIVE_OK && got != ARCHIVE_WARN) {
        file.ReaderDead = got == ARCHIVE_FATAL;
        file.Entry = nullptr;
        Fail(file, Classify(file));
        return false;
      }
    }
    file.HeaderWaiting = false;
    if (!IsRegular(file.Entry)) continue;
    StartMember(file);
    // Its first failure is the member's: the caller names it.
    return true;
  }
}

bool PackFailedBetweenMembers(const PackedFile& file) {
  return file.Failure != PackFailure::None && file.Entry == nullptr;
}

std::string_view PackedMemberName(const PackedFile& file) {
  if (file.Entry == nullptr) return {};
  // A name that the locale cannot show libarchive gives in UTF-8 alone.
  const char* name = LibArchive.archive_entry_pathname(file.Entry);
  if (name == nullptr) name = LibArchive.archive_entry_pathname_utf8(file.Entry);
  return name == nullptr ? std::string_view{} : std::string_view{name};
}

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
  const std::int64_t packed =
      LibArchive.archive_filter_bytes(file.Reader, -1) - file.PackedAtMember;
  const std::uint64_t packedBytes = packed > 0 ? static_cast<std::uint64_t>(packed) : 1;
  if (file.Unpacked > PackMostUnpacked ||
      (file.Unpacked > PackRatioFrom && file.Unpacked / packedBytes >= PackMostRatio)) {
    Fail(file, PackFailure::LikelyBomb);
    return -1;
  }
  if (got == 0) file.InMember = false;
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
