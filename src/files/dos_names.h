// File names as DOS wrote them: C:\BBS\LOGS\LOG9105.TXT for what is now
// BBS/LOGS/log9105.txt under the current directory.
#pragma once

#include <string>
#include <string_view>

// Sets path to the name under which to open the file that name means.
//
// A name that names an entry as written is kept, so every name that works
// as written works the same. Otherwise it is read as DOS read it: '\' as
// '/', a drive ("C:") and the root after it dropped (the current directory
// stands for the drive's root), and each part matched without regard to
// ASCII case among the entries of its directory. A part that matches no
// entry, or more than one (two names differing only in case), leaves path
// as the name written, so that opening it fails as for any missing file.
// Works on names of any length.
void LocateDosName(std::string_view name, std::string& path);

// Sets path to the entry of the current directory that name means, as DOS
// would find it: name itself when it is there, else the one entry that
// equals it without regard to ASCII case, else name (which is then made).
// name is one entry's name: '\' and ':' are characters of it, and a name
// holding '/' is kept as written.
void LocateDosEntry(std::string_view name, std::string& path);
