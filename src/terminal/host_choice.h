// The choice of host, above both hosts.
#pragma once

// TerminalHost when standard input and output are terminals of a known type
// that can address its cursor; else PlainHost. The host is stopped at exit too.
void StartHost();
