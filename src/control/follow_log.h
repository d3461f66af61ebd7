// --follow: after the listed logs, the last one is read on as the BBS
// appends to it, like tail -F, until a key (Q or Esc) or an ending signal
// stops it; the running month is then appended and the state kept.
#pragma once

#include <string_view>

// Follows the log of that name (as given: the report's records carry it).
void FollowLog(std::string_view name);
