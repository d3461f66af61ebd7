// ncursesw, loaded when the terminal host first starts. Linked into the
// program, it and its terminfo library took about 0.4 ms of every start, a
// plain run's too, which never draws. Only this room's sources include this
// header; they take curses' types, constants and macros from <curses.h> and
// reach every function and variable of the library through Curses. A call
// of the library made any other way does not link.
#pragma once

#include <curses.h>

// Every function of ncursesw (and of the terminfo library it brings along)
// that the room calls.
#define CURSES_CALLS(X)    \
  X(assume_default_colors) \
  X(beep)                  \
  X(cbreak)                \
  X(clearok)               \
  X(curs_set)              \
  X(delscreen)             \
  X(doupdate)              \
  X(endwin)                \
  X(has_colors)            \
  X(init_pair)             \
  X(intrflush)             \
  X(keypad)                \
  X(newterm)               \
  X(nodelay)               \
  X(noecho)                \
  X(nonl)                  \
  X(resize_term)           \
  X(scrollok)              \
  X(set_term)              \
  X(setcchar)              \
  X(start_color)           \
  X(tigetflag)             \
  X(tigetstr)              \
  X(wadd_wch)              \
  X(waddch)                \
  X(wattrset)              \
  X(werase)                \
  X(wgetch)                \
  X(wmove)                 \
  X(wnoutrefresh)          \
  X(wtimeout)

// Its variables, by the name the room gives each and the library's.
#define CURSES_VARIABLES(X) \
  X(StandardScreen, stdscr) \
  X(CurrentScreen, curscr)  \
  X(Lines, LINES)           \
  X(Cols, COLS)             \
  X(Colours, COLORS)        \
  X(ColourPairs, COLOR_PAIRS)

// <term.h> defines a macro for each of some 500 capability names (lines,
// columns, bell, ...), so it is left to the source that loads the library,
// which checks these against it.
struct term;

struct CursesCallsRecord {
#define CURSES_CALL_SLOT(name) decltype(&::name) name;
  CURSES_CALLS(CURSES_CALL_SLOT)
#undef CURSES_CALL_SLOT
#define CURSES_VARIABLE_SLOT(slot, name) decltype(&::name) slot;
  CURSES_VARIABLES(CURSES_VARIABLE_SLOT)
#undef CURSES_VARIABLE_SLOT
  int (*setupterm)(const char* type, int fd, int* error);
  int (*del_curterm)(term* terminal);
  term** CurrentTerminal;  // cur_term
};
extern CursesCallsRecord Curses;

// Loads ncursesw and finds each of its functions and variables, the first
// time; true once they are all there, false (then and after) when the library
// or one of them is missing, and CursesLoadFailure() says why, in the dynamic
// loader's words, which name the library.
bool LoadCurses();
const char* CursesLoadFailure();
