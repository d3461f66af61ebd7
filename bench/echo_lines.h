// Lines of a W0RLI log, of the lengths such logs have, and the kinds the
// classifier gives them: what the display benchmarks put on the screen.
#pragma once

#include <cstdint>
#include <string_view>

#include "analysis/tally.h"

inline constexpr std::string_view EchoLines[] = {
    "C9112010800   N0CALL connected via KA9Q",
    "M9112010802SA WB0TAX ALL@USA    #1201 Club meeting tonight",
    "M9112010805SP K0ZZZ  N0CALL     #1202 Re: antenna",
    "M9112020930RM N0CALL            #1202 read",
    "M9112021100FA W0RLI  ALL@USA    #1201 forwarded",
    "F9112041200FD KB0AAA  KEPS.TXT downloaded",
    "X9112041400   N0CALL disconnected",
};
inline constexpr LineKind EchoKinds[] = {
    LineKind::CLine,   LineKind::Message,      LineKind::Message, LineKind::Message,
    LineKind::Message, LineKind::FileTransfer, LineKind::XLine};
