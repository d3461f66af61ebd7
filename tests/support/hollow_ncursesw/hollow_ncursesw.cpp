// A shared library named libncursesw.so.6 that holds none of curses' calls:
// found first through LD_LIBRARY_PATH, it is the library that loads but
// lacks what the terminal host needs.
extern "C" {
int karvello_hollow_ncursesw = 0;
}
