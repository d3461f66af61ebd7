// The line ends of a text file's read buffer (TextFile's Ends), listed once
// per refill. The search is picked by what the processor can do; each search
// gives the same list, and a test may run any that the processor has.
#pragma once

#include <cstdint>

#include "files/text_file.h"

enum class LineEndSearch : std::uint8_t { ByByte, Sse2, Avx2, Avx512 };

// Lists the line ends of the buffer's Filled bytes and sets EndsCover and EndAt.
void MapLineEnds(TextFile& file);
// The first listed line end at or after at, from endAt on: where EndAt stands
// after a read that moved Next on by other means.
std::uint32_t CatchUpLineEnds(const TextFile& file, std::uint32_t at, std::uint32_t endAt);

// The widest search this processor has, and the list maker of a search
// (which lists Ends only) for lines of either kind of end; ByByte runs anywhere.
LineEndSearch BestLineEndSearch();
void (*LineEndMapperFor(LineEndSearch search, TextLineEnds ends = TextLineEnds::PcText))(TextFile&);
void MapLineEndsByByte(TextFile& file);
void MapLfEndsByByte(TextFile& file);
