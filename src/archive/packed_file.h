// Files packed as logs survive: archives (ZIP, LZH, tar, cpio, 7z, CAB) and
// single compressed streams (gzip, bzip2, xz, lzma, lzip, zstd, compress), told by
// their content, never their name, and read through libarchive from a
// descriptor that is already open. ARC and ARJ archives, which libarchive
// does not read, are recognised so that they can be named.
//
// A member is streamed: its data comes block by block into the caller's
// buffer, never unpacked whole. Every failure is a result (PackFailure), never
// the end of the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct archive;
struct archive_entry;
struct z_stream_s;

enum class PackKind : std::uint8_t {
  Text,        // no packing: the bytes are the text
  Compressed,  // one compressed stream, whose data is one text
  Archive,     // a sequence of members
  Arc,         // an ARC archive (Ctrl-Z, a method byte, a member name): recognised, not read
  Arj,         // an ARJ archive (60 EA): recognised, not read
};

enum class PackFailure : std::uint8_t {
  None,
  Corrupt,             // data or headers that do not check out
  Encrypted,           // a member that needs a password
  Truncated,           // the data ends before the archive or member does
  UnsupportedMethod,   // a compression method libarchive does not unpack
  NeedsSeeking,        // a format read by seeking (7z), given as a pipe
  NeedsSeekingInside,  // the same, as the member of another packed file
  TooDeep,             // a packed file inside more packed files than are read (for the caller)
  LikelyBomb,          // a member expanding beyond PackMostUnpacked or PackMostRatio
  ReadFailed,          // the descriptor's read failed: OsError tells why
  Unavailable,         // libarchive, loaded when first needed, is not there
};

// The limits beyond which a member is taken for a bomb: 4 GiB of data, or
// 1,000 times the packed bytes read for it once it holds more than 1 MiB (a
// few small highly repetitive blocks are no bomb).
constexpr std::uint64_t PackMostUnpacked = std::uint64_t{4} << 30;
constexpr std::uint64_t PackMostRatio = 1000;
constexpr std::uint64_t PackRatioFrom = std::uint64_t{1} << 20;

constexpr std::size_t PackBlockSize = 64 * 1024;

// How a compressed stream is unpacked before libarchive's format readers see
// it, so that its checks run to its very end even where an archive's own end
// comes first (tar's end blocks): gzip by zlib, which checks each stream's
// CRC-32 and length (libarchive's gzip reader checks neither); the others
// by a libarchive reader of the stream alone, whose own checks (bzip2's
// CRCs, xz's and zstd's checks) run as it reaches the end.
enum class PackUnpacking : std::uint8_t { None, Gzip, Filter };

// One packed file while it is read. The descriptor stays the caller's: it is
// never closed here.
struct PackedFile {
  archive* Reader = nullptr;       // libarchive's reader while Kind is Compressed or Archive
  archive_entry* Entry = nullptr;  // the current member, owned by Reader
  int Fd = -1;
  PackedFile* Outer = nullptr;  // read from that one's current member instead of Fd
  PackKind Kind = PackKind::Text;
  PackFailure Failure = PackFailure::None;  // the first failure; nothing more is read after it
  int OsError = 0;                          // for ReadFailed: the errno of the read
  bool InMember = false;                    // a member is open for ReadPackedData
  bool HeaderWaiting = false;  // the next header is read (WaitingResult), not yet taken
  int WaitingResult = 0;       // libarchive's result for that header
  bool Seekable = false;       // Fd is a regular file that seeks
  bool ReaderDead = false;     // libarchive gave up: nothing more can be read
  bool HeadEnded = false;      // the head is all the file holds
  bool Signed = false;         // the head begins with a whole signature: never Text
  std::uint64_t Unpacked = 0;  // bytes of the current member given out, and those counted toward it
  std::uint64_t BytesIn = 0;   // bytes given to libarchive, the head's included
  std::uint64_t LastBlockIn = 0;  // of them, the block given last
  // BytesIn before the block in which the member's data begins: a small
  // file is given whole with its first headers, and its member is held
  // against all of it.
  std::uint64_t PackedAtMember = 0;
  std::uint64_t HeadersTaken = 0;  // the archive's headers read so far, whatever their kind
  // What a failure that ended the archive left unread (PackedRestNotRead).
  PackFailure LostFailure = PackFailure::None;
  bool LostBetween = false;  // it came in a header, not in a member's data
  bool LostCounted = true;   // Lost is the count; else they could not be counted
  std::uint64_t Lost = 0;
  std::string LastMember;  // the name of the last member taken
  // The compressed stream around the content, while it is unpacked here.
  PackUnpacking Unpacking = PackUnpacking::None;
  archive* Unpacker = nullptr;                    // for Filter: libarchive's reader of the stream
  z_stream_s* Inflater = nullptr;                 // for Gzip
  bool GzipBetween = false;                       // a gzip stream ended: another or the end comes
  bool UnpackingEnded = false;                    // the stream was read to its end and checked
  PackFailure UnpackFailure = PackFailure::None;  // the stream's own failure
  // A failure of the compressed stream after the archive's own end (its
  // check at the end): nothing read out of the archive can be trusted.
  bool StreamFailedAtEnd = false;
  // The members come out of one compressed stream: a failure of it may have
  // garbled members given before it showed.
  bool MembersShareAStream = false;
  // The bytes read before the recognition, given to libarchive first when the
  // descriptor cannot seek back to them.
  std::uint32_t HeadSize = 0;
  std::uint32_t HeadGiven = 0;
  char Head[PackBlockSize];
  char Block[PackBlockSize];          // what libarchive reads from the descriptor
  char UnpackedBlock[PackBlockSize];  // what the stream unpacked here gives libarchive
};

// True while the head, the first bytes of a file, may begin a packing: more
// bytes, up to PackBlockSize, are to be read (when the file has more) before
// RecognisePacking, so that libarchive finds a pipe's first header whole.
// False as soon as the bytes tell a text; a plain log is never waited on.
bool PackingWantsMore(std::string_view head);

// Recognises the packing of the file open on fd, whose first bytes (head) the
// caller has read; the descriptor stands right after them, and stands there
// again when the file is Text. ended: the head is all the file holds. For
// Compressed the one stream stands ready for ReadPackedData; for Archive, call
// NextPackedMember first. A file that only begins like a packing but that
// libarchive cannot open is Text, unless it begins with the whole signature
// of one (PackKind other than Text, with the Failure why: a damaged,
// truncated or header-encrypted archive is never read as a log). A
// compressed empty file is Compressed, its text empty; a file of zeros alone
// is an empty tar. An Archive may come with a Failure at once:
// NeedsSeeking for 7z on a descriptor that cannot seek, or the reason a
// pipe's stream failed after its head opened.
PackKind RecognisePacking(PackedFile& file, int fd, std::string_view head, bool ended);

// The same for a packed file that is the current member of outer, whose
// first bytes (head) the caller has read with ReadPackedData; its data comes
// from outer's reading, as from a pipe. Its members are held to the bomb
// limits against the bytes of the outermost file.
PackKind RecognisePackedMember(PackedFile& file, PackedFile& outer, std::string_view head,
                               bool ended);

// Moves to the next regular member of an Archive, in the archive's order;
// directories, links and devices are passed over. False at the end of the
// archive or on a failure of the archive's own (Failure tells which). After a
// member that failed (its reading gave -1) the next member is taken and
// Failure cleared: libarchive reads on past a member that failed on its own
// (encrypted, an unknown method, corrupt data it reads past), and where it
// gave up, a fresh reader goes on after the member when the members lie
// apart in the file (ZIP, LZH, tar, cpio on a file that seeks). Otherwise the
// archive ends there, and PackedRestNotRead tells what it left unread.
bool NextPackedMember(PackedFile& file);

// After NextPackedMember gave false: what the failure that ended the archive
// left unread, for a notice naming the archive ("5 members after FEB.LOG not
// read", "the members after FEB.LOG not read" where they cannot be counted;
// empty for a failure of the whole, before the first member), the failure
// (its reason), and count, the members it stands for (1 when they are not
// counted). Count 0 and no failure when nothing was left unread: the archive
// ended well, or a failure cut the file where nothing followed.
std::string PackedRestNotRead(const PackedFile& file, std::uint64_t& count, PackFailure& failure);

// The current member's name as the archive stores it; valid until the next
// NextPackedMember or ClosePackedFile.
std::string_view PackedMemberName(const PackedFile& file);

// Reads up to capacity bytes of the current member's data (or of the
// compressed stream). Returns the count, 0 at its end, -1 on a failure
// (Failure tells which; a read cut by a signal is ReadFailed with EINTR).
std::int64_t ReadPackedData(PackedFile& file, char* into, std::size_t capacity);

// Bytes that the current member gave rise to outside it (the records held
// for it) count as its unpacked bytes do: the read after them fails as a
// likely bomb when they pass the limits.
void CountTowardPackLimits(PackedFile& file, std::uint64_t bytes);

// Lets libarchive go; the descriptor stays open. Failure and Kind stay for
// the caller to look at until the next RecognisePacking.
void ClosePackedFile(PackedFile& file);

// A failure's reason, for a notice: "corrupt data", "encrypted", ...
std::string_view PackFailureReason(PackFailure failure);
// Why an ARC or ARJ archive is not read, and how to unpack it; empty for the other kinds.
std::string_view UnreadPackingReason(PackKind kind);
