// Placeholder bodies until the toolkit is built; they draw nothing.
#include "windows/windows.h"

WindowStackRecord WindowStack;
// A const at namespace scope is private to its file by default; the extern declaration in
// windows.h is what lets others link to this table.
const std::uint8_t FrameStyles[14 * 15] = {};

void InitWindows(std::int16_t, bool) {}
void SetWindowModes(std::uint8_t) {}
void OpenWindow(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::int16_t, std::int16_t,
                std::uint8_t, std::uint8_t) {}
void CloseWindow() {}
void ActivateWindow() {}
// True lets the caller go on: no size is compared with the heap, so even the largest request
// passes.
bool HeapCheck(std::uint32_t) { return true; }
void WindowErrorBox(std::uint8_t) {}
void DrawFrame(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t, std::int16_t, std::int16_t,
               std::uint8_t) {}
void DrawShadow(std::uint8_t, std::uint8_t) {}
void ExplodeWindow() {}
void WindowTitle(std::uint8_t, std::uint8_t, std::string_view) {}
void ClearWindow() {}
void AccessWindow(std::uint8_t) {}
std::uint8_t FindWindow(std::uint8_t) { return 0; }
