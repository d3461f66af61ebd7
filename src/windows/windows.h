// The window toolkit: a stack of up to 30 framed text windows over a base
// window. Each window saves the screen cells it covers; the top window takes
// the console's output; a covered window can be brought to the top by
// exchanging saved cells, without redrawing. Refusals are shown in a modal box.
#pragma once

#include <cstdint>
#include <string_view>

constexpr std::uint8_t ModePermanent = 0x01;    // nothing saved, never closed, never moved
constexpr std::uint8_t ModeFixed = 0x02;        // never moved by AccessWindow
constexpr std::uint8_t ModeShadowLeft = 0x04;   // shadow on the left and below
constexpr std::uint8_t ModeShadowRight = 0x08;  // shadow on the right and below
constexpr std::uint8_t ModeExplode = 0x10;      // drawn by the exploding effect
constexpr std::uint8_t ModeNeverStored = 0x20;  // bit 5: cleared from every mode given

constexpr std::uint8_t MaxWindows = 30;

// The refusals that WindowErrorBox shows.
constexpr std::uint8_t ErrorHeapSpace = 1;       // "Not enough Heap space!"
constexpr std::uint8_t ErrorTooManyWindows = 2;  // "Too many Windows!"
constexpr std::uint8_t ErrorPermanent = 3;       // "Fixed/Perm Mode!"

// The pause after each step of an exploding window, by machine model.
constexpr std::uint8_t ExplodeDelayMs = 12;
constexpr std::uint8_t ExplodeDelayAtOrPs2Ms = 18;  // models ModelAt and ModelPs2

// Borders and placements of WindowTitle, as the system passes them.
constexpr std::uint8_t TitleTopBorder = 4;
constexpr std::uint8_t TitleBottomBorder = 5;
constexpr std::uint8_t TitleLeft = 8;
constexpr std::uint8_t TitleRight = 9;
constexpr std::uint8_t TitleCentred = 11;

struct WindowRecord {
  std::uint8_t Top;             // top row, frame included
  std::uint8_t Left;            // left column
  std::uint8_t Rows;            // height, frame included
  std::uint8_t Cols;            // width, frame included
  std::uint8_t Bottom;          // Top + Rows - 1
  std::uint8_t Right;           // Left + Cols - 1
  std::int16_t InteriorAttr;    // low byte: the console's attribute while current
  std::int16_t BorderAttr;      // attribute of the frame
  std::uint8_t FrameStyle;      // 0 none, 1 to 14 an entry of FrameStyles
  std::uint8_t Name;            // the caller's number for the window
  std::uint8_t SavedCursorRow;  // cursor to put back when it is current again
  std::uint8_t SavedCursorCol;
  std::uint8_t Modes;        // Mode* flags
  std::uint8_t SaveLeft;     // left column of the saved area (it starts at row Top)
  std::uint8_t SaveCols;     // width of the saved area
  std::uint8_t SaveRows;     // height of the saved area
  std::uint16_t SaveSize;    // SaveRows x SaveCols x 2 bytes
  std::uint8_t* SaveBuffer;  // the covered cells; none for a permanent window
};

struct WindowStackRecord {
  WindowRecord Slots[MaxWindows + 1];  // slot 0 is the base window
  WindowRecord Current;                // live record of the top window
  std::uint8_t OpenCount;              // windows open above the base window
  std::uint8_t NewModes;               // modes OpenWindow gives to new windows
  std::uint8_t ExplodeDelay;           // ms after each explode step: one of the two above
};
extern WindowStackRecord WindowStack;

// Stack.
void InitWindows(std::int16_t attribute, bool clear);
void SetWindowModes(std::uint8_t modes);
// A window that reaches past the screen is cut to it: each edge is moved onto
// the screen, keeping at least one row and one column, and a shadow or saved
// area beyond an edge is cut there too. A framed window too small for an
// interior (fewer than 3 rows or columns) takes console output in its whole
// area, as does one of a style above 14, which is drawn as style 0.
void OpenWindow(std::uint8_t top, std::uint8_t left, std::uint8_t rows, std::uint8_t cols,
                std::int16_t interiorAttr, std::int16_t borderAttr, std::uint8_t style,
                std::uint8_t name);
void CloseWindow();
void ActivateWindow();
bool HeapCheck(std::uint32_t size);
// Codes ErrorHeapSpace to ErrorPermanent; any other code has no message and
// shows nothing at all.
void WindowErrorBox(std::uint8_t code);

// Drawing.
void DrawFrame(std::uint8_t top, std::uint8_t left, std::uint8_t rows, std::uint8_t cols,
               std::int16_t interiorAttr, std::int16_t borderAttr, std::uint8_t style);
void ExplodeWindow();  // on a window of one row the boxes keep to that row
void WindowTitle(std::uint8_t border, std::uint8_t placement, std::string_view text);
void ClearWindow();

// Access. A window stays where it is (and nothing at all changes) when it is
// permanent or fixed, or when a permanent window above it covers part of it:
// that window keeps no buffer to hold the target's cells. The pieces of the
// exchange are in windows/window_access.h.
void AccessWindow(std::uint8_t name);
std::uint8_t FindWindow(std::uint8_t name);
