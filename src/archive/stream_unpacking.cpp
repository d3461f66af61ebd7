/*
 * Turns a compressed stream into blocks of plain bytes: zlib inflates gzip directly, and a raw
 * libarchive reader handles the other kinds. StartUnpacking picks the road and sets up its state
 * in the PackedFile, ReadUnpacked hands out the blocks, and both roads draw their input from
 * ReadPackedBytes. FinishUnpacking drains the rest and StopUnpacking frees the state. A failure
 * noted in UnpackFailure blocks further reads until the stream is stopped or started anew.
 */
#include "archive/stream_unpacking.h"

#include <cstring>

#include "archive/libarchive_calls.h"
#include "archive/zlib_calls.h"

namespace {

la_ssize_t Failed(PackedFile& file, PackFailure failure) {
  // A later failure does not replace the first, so callers see the cause and not what followed
  // from it.
  if (file.UnpackFailure == PackFailure::None) file.UnpackFailure = failure;
  return ARCHIVE_FATAL;
}

la_ssize_t ReadPackedBytesFor(archive*, void* data, const void** block) {
  return ReadPackedBytes(*static_cast<PackedFile*>(data), block);
}

bool Contains(const char* text, const char* part) {
  return text != nullptr && std::strstr(text, part) != nullptr;
}

PackFailure FilterFailure(PackedFile& file) {
  // A failed read or a failing outer file can make libarchive complain too, so its message is
  // judged only when neither is recorded.
  if (file.OsError != 0) return PackFailure::ReadFailed;
  if (file.Outer != nullptr && file.Outer->Failure != PackFailure::None) return file.Outer->Failure;
  const char* message = LibArchive.archive_error_string(file.Unpacker);
  // The first letters are left off so that both "Truncated" and "truncated" match.
  if (Contains(message, "runcated") || Contains(message, "remature end") ||
      Contains(message, "nexpected end"))
    return PackFailure::Truncated;
  return PackFailure::Corrupt;
}

bool StartFilter(PackedFile& file) {
  file.Unpacker = LibArchive.archive_read_new();
  if (file.Unpacker == nullptr) return false;
  archive* reader = file.Unpacker;
  SupportCompressedStreams(reader);
  // The raw format gives the whole filtered stream as one entry; the empty format covers a stream
  // with no bytes.
  LibArchive.archive_read_support_format_raw(reader);
  LibArchive.archive_read_support_format_empty(reader);
  // The reader keeps this address, so file must stay where it is until StopUnpacking frees the
  // reader.
  LibArchive.archive_read_set_callback_data(reader, &file);
  LibArchive.archive_read_set_read_callback(reader, ReadPackedBytesFor);
  archive_entry* entry = nullptr;
  if (LibArchive.archive_read_open1(reader) != ARCHIVE_OK) {
    Failed(file, FilterFailure(file));
    return false;
  }
  const int got = LibArchive.archive_read_next_header(reader, &entry);
  if (got == ARCHIVE_EOF) {
    file.UnpackingEnded = true;  // an empty stream
  } else if (got != ARCHIVE_OK && got != ARCHIVE_WARN) {
    Failed(file, FilterFailure(file));
    return false;
  }
  // libarchive counts its pass-through source as a filter, so plain bytes give 1 and a single
  // bzip2 layer gives 2. With 1 the result is false while UnpackFailure stays None.
  return LibArchive.archive_filter_count(reader) > 1;
}

// The filter's own blocks, passed on as they are.
la_ssize_t ReadFilter(PackedFile& file, const void** block) {
  if (file.UnpackingEnded) return 0;
  std::size_t size = 0;
  la_int64_t offset = 0;
  const int got = LibArchive.archive_read_data_block(file.Unpacker, block, &size, &offset);
  if (got == ARCHIVE_EOF) {
    file.UnpackingEnded = true;
    return 0;
  }
  if (got != ARCHIVE_OK && got != ARCHIVE_WARN) return Failed(file, FilterFailure(file));
  return static_cast<la_ssize_t>(size);
}

// gzip's header and trailer read by zlib (15 bits of window, 16 for gzip).
constexpr int GzipWindowBits = 15 + 16;

bool StartGzip(PackedFile& file) {
  if (!LoadZlib()) {
    Failed(file, PackFailure::Unavailable);
    return false;
  }
  // Zeroed fields select zlib's default allocators, and an avail_in of 0 makes the first ReadGzip
  // fetch packed bytes.
  file.Inflater = new z_stream{};
  if (Zlib.inflateInit2_(file.Inflater, GzipWindowBits, ZLIB_VERSION,
                         static_cast<int>(sizeof(z_stream))) != Z_OK) {
    delete file.Inflater;
    file.Inflater = nullptr;
    Failed(file, PackFailure::Corrupt);
    return false;
  }
  file.GzipBetween = false;
  return true;
}

// Inflates into UnpackedBlock until some data comes. gzip streams may follow
// one another, each with its own trailer; after the last, anything that is
// not a gzip header (tape padding) ends the data, as libarchive has it. The
// data before a failure is given first, the failure at the next read.
la_ssize_t ReadGzip(PackedFile& file, const void** block) {
  z_stream& stream = *file.Inflater;
  stream.next_out = reinterpret_cast<Bytef*>(file.UnpackedBlock);
  stream.avail_out = PackBlockSize;
  *block = file.UnpackedBlock;
  while (!file.UnpackingEnded && stream.avail_out == PackBlockSize &&
         file.UnpackFailure == PackFailure::None) {
    if (stream.avail_in == 0) {
      const void* packed = nullptr;
      const la_ssize_t got = ReadPackedBytes(file, &packed);
      if (got < 0) {
        Failed(file, file.Outer != nullptr && file.Outer->Failure != PackFailure::None
                         ? file.Outer->Failure
                         : PackFailure::ReadFailed);
      } else if (got == 0) {
        if (file.GzipBetween)
          file.UnpackingEnded = true;
        else
          Failed(file, PackFailure::Truncated);
      } else {
        stream.next_in = static_cast<Bytef*>(const_cast<void*>(packed));
        stream.avail_in = static_cast<uInt>(got);
      }
      if (got <= 0) break;
    }
    if (file.GzipBetween) {
      // Only the first byte is tested: 0x00 padding ends the data, while 0x1F before a wrong
      // second byte reaches inflate and becomes Corrupt.
      if (stream.next_in[0] != 0x1F) {
        file.UnpackingEnded = true;
        break;
      }
      // The reset keeps next_in and avail_in, so the next stream's header is read from the bytes
      // already here.
      if (Zlib.inflateReset(&stream) != Z_OK) Failed(file, PackFailure::Corrupt);
      file.GzipBetween = false;
      continue;
    }
    const int result = Zlib.inflate(&stream, Z_NO_FLUSH);
    // zlib reports Z_STREAM_END only after the CRC-32 and length have matched; Z_BUF_ERROR merely
    // means that it could make no progress.
    if (result == Z_STREAM_END) {
      file.GzipBetween = true;
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
      Failed(file, PackFailure::Corrupt);
    }
  }
  const auto produced = static_cast<la_ssize_t>(PackBlockSize - stream.avail_out);
  return produced == 0 && file.UnpackFailure != PackFailure::None ? ARCHIVE_FATAL : produced;
}

}  // namespace

void SupportCompressedStreams(archive* reader) {
  LibArchive.archive_read_support_filter_gzip(reader);
  LibArchive.archive_read_support_filter_bzip2(reader);
  LibArchive.archive_read_support_filter_xz(reader);
  LibArchive.archive_read_support_filter_lzma(reader);
  LibArchive.archive_read_support_filter_lzip(reader);
  LibArchive.archive_read_support_filter_zstd(reader);
  LibArchive.archive_read_support_filter_compress(reader);
}

bool StartUnpacking(PackedFile& file, PackUnpacking how) {
  StopUnpacking(file);
  file.Unpacking = how;
  const bool started = how == PackUnpacking::Gzip ? StartGzip(file) : StartFilter(file);
  if (!started) {
    // StopUnpacking clears UnpackFailure, so the reason is carried past it.
    const PackFailure failure = file.UnpackFailure;
    StopUnpacking(file);
    file.UnpackFailure = failure;
  }
  return started;
}

la_ssize_t ReadUnpacked(PackedFile& file, const void** block) {
  if (file.UnpackFailure != PackFailure::None) return ARCHIVE_FATAL;
  return file.Unpacking == PackUnpacking::Gzip ? ReadGzip(file, block) : ReadFilter(file, block);
}

bool FinishUnpacking(PackedFile& file) {
  if (file.Unpacking == PackUnpacking::None) return true;
  const void* block = nullptr;
  std::uint64_t passed = 0;
  const std::uint64_t packedFrom = file.BytesIn;
  for (la_ssize_t got; (got = ReadUnpacked(file, &block)) != 0;) {
    if (got < 0) return false;
    // Zeros past an archive's end are held to the bomb limits too.
    passed += static_cast<std::uint64_t>(got);
    // The 1 added keeps the divisor above zero: when BytesIn still equals packedFrom, packed is 1.
    const std::uint64_t packed = file.BytesIn - packedFrom + 1;
    if (passed > PackMostUnpacked || (passed > PackRatioFrom && passed / packed >= PackMostRatio)) {
      Failed(file, PackFailure::LikelyBomb);
      return false;
    }
  }
  return true;
}

void StopUnpacking(PackedFile& file) {
  if (file.Inflater != nullptr) {
    // inflateEnd frees the state that zlib hangs on the stream, so it comes before the delete.
    // Nulling the pointers lets this function run again without a second free.
    Zlib.inflateEnd(file.Inflater);
    delete file.Inflater;
    file.Inflater = nullptr;
  }
  if (file.Unpacker != nullptr) LibArchive.archive_read_free(file.Unpacker);
  file.Unpacker = nullptr;
  file.Unpacking = PackUnpacking::None;
  file.UnpackingEnded = false;
  file.GzipBetween = false;
  file.UnpackFailure = PackFailure::None;
}
