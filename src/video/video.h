// The video layer: what adapter, text memory and screen size the machine has,
// and direct reads and writes of its text memory, timed to the retrace on
// adapters that snow, with the cursor services.
// Positions are 1-based and absolute on the screen; no operation checks them.
#pragma once

#include <cstdint>
#include <string_view>

// Display kinds, as the BIOS display combination function codes them.
constexpr std::uint8_t DisplayNone = 0x00;
constexpr std::uint8_t DisplayMda = 0x01;
constexpr std::uint8_t DisplayCga = 0x02;
constexpr std::uint8_t DisplayEgaColour = 0x04;
constexpr std::uint8_t DisplayEgaMono = 0x05;
constexpr std::uint8_t DisplayPgc = 0x06;
constexpr std::uint8_t DisplayVgaMono = 0x07;
constexpr std::uint8_t DisplayVgaColour = 0x08;
constexpr std::uint8_t DisplayMcgaDigital = 0x0A;
constexpr std::uint8_t DisplayMcgaMono = 0x0B;
constexpr std::uint8_t DisplayMcgaColour = 0x0C;
constexpr std::uint8_t DisplayUnknown = 0xFF;

// Machine model bytes that the program tells apart.
constexpr std::uint8_t ModelPs2 = 0xF8;
constexpr std::uint8_t ModelConvertible = 0xF9;
constexpr std::uint8_t ModelAt = 0xFC;
constexpr std::uint8_t ModelPcJr = 0xFD;

struct VideoInfoRecord {
  std::uint8_t MachineModel;    // model byte: one of the above, or another
  std::uint8_t ScreenRows;      // text rows
  std::uint8_t ScreenCols;      // text columns
  std::uint16_t TargetSegment;  // text memory of the active mode: B000h or B800h
  std::uint8_t PrimaryDisplay;  // display kind of the active adapter
  bool VgaBios;                 // the display combination function answered
  bool SnowCheck;               // accesses wait for the retrace
};
extern VideoInfoRecord VideoInfo;

void DetectVideo();

// Sets a colour text mode as near rows x cols as the text memory holds
// (TextScreenColsMax, TextScreenCellsMax; at least 2 x 1) and makes it
// VideoInfo's screen. For a host whose screen is not 80 x 25.
void SetTextScreen(unsigned rows, unsigned cols);

// Attribute: 0 and up gives the attribute (low byte stored); negative keeps the
// attributes on the screen and writes characters only. Texts longer than 255
// are cut to 255.
void WriteAt(std::uint8_t row, std::uint8_t col, std::int16_t attribute, std::string_view text);
void WriteCentered(std::uint8_t row, std::uint8_t left, std::uint8_t right, std::int16_t attribute,
                   std::string_view text);
// The column where WriteCentered starts a text of that length: the free
// columns' odd one goes to the right; left of the left column when it is long.
int CentredColumn(int left, int right, int length);
void FillRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
              std::int16_t attribute, char character);

// Buffers hold rows x cols cells of two bytes (character, attribute), row after row.
void SaveRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
              std::uint8_t* buffer);
void RestoreRect(std::uint8_t row, std::uint8_t col, std::uint8_t rows, std::uint8_t cols,
                 const std::uint8_t* buffer);

void GotoRowCol(std::uint8_t row, std::uint8_t col);
void HideCursor();
void ShowCursor();
std::uint8_t CursorRow();
std::uint8_t CursorCol();
