// Random sequences of opens, writes, accesses and closes, checked after every
// step against a model that keeps each window's own picture as a layer: the
// screen is the layers painted bottom to top over the base, and every saved
// buffer must hold the layers beneath its window.
#include <random>
#include <string>

#include "pc/heap_testing.h"
#include "windows/window_fixture.h"

namespace {

using PropertyTest = WindowsTest;
using Cells = std::vector<std::uint8_t>;

struct ModelWindow {
  std::uint8_t Name;
  bool Fixed;
  int Top, Left, Bottom, Right;      // the window
  int SaveLeft, SaveRows, SaveCols;  // its saved area, from row Top
  Cells Layer;                       // its picture of every saved cell
};

struct Model {
  ScreenImage Base;                // the screen with no window open
  std::vector<ModelWindow> Stack;  // bottom to top
};

void Paint(ScreenImage& screen, const ModelWindow& w) {
  for (int r = 0; r < w.SaveRows; ++r)
    for (int c = 0; c < w.SaveCols; ++c)
      for (int b = 0; b < 2; ++b)
        screen[((w.Top + r - 1) * 80 + w.SaveLeft + c - 1) * 2 + b] =
            w.Layer[(r * w.SaveCols + c) * 2 + b];
}

ScreenImage Composite(const Model& model, std::size_t count) {
  ScreenImage screen = model.Base;
  for (std::size_t i = 0; i < count; ++i) Paint(screen, model.Stack[i]);
  return screen;
}

Cells AreaOf(const ScreenImage& screen, int top, int left, int rows, int cols) {
  Cells cells;
  for (int r = top; r < top + rows; ++r)
    for (int c = left; c < left + cols; ++c)
      for (int b = 0; b < 2; ++b) cells.push_back(screen[((r - 1) * 80 + c - 1) * 2 + b]);
  return cells;
}

// Everything the model says must hold, compared with the machine.
void ExpectMatchesModel(const Model& model, const std::string& step) {
  ASSERT_EQ(WindowStack.OpenCount, model.Stack.size()) << step;
  // Painted bottom to top: before window i is painted it holds what lies beneath i.
  ScreenImage beneath = model.Base;
  for (std::size_t i = 0; i < model.Stack.size(); ++i) {
    const ModelWindow& m = model.Stack[i];
    const WindowRecord& w = WindowStack.Slots[i + 1];
    ASSERT_EQ(w.Name, m.Name) << step << " slot " << i + 1;
    ASSERT_EQ(w.Top, m.Top) << step;
    ASSERT_EQ(w.SaveLeft, m.SaveLeft) << step;
    ASSERT_EQ(Cells(w.SaveBuffer, w.SaveBuffer + w.SaveSize),
              AreaOf(beneath, m.Top, m.SaveLeft, m.SaveRows, m.SaveCols))
        << step << ": buffer of slot " << i + 1;
    Paint(beneath, m);
  }
  const ScreenImage screen = TakeScreen();
  ASSERT_TRUE(std::equal(beneath.begin(), beneath.begin() + 4000, screen.begin())) << step;
  ASSERT_TRUE(std::equal(screen.begin() + 4000, screen.end(), model.Base.begin() + 4000))
      << step << ": past the screen";
  if (!model.Stack.empty()) {
    ASSERT_TRUE(SameRecord(WindowStack.Current, WindowStack.Slots[model.Stack.size()])) << step;
  }
  ASSERT_EQ(HeapBlocksOut(), model.Stack.size()) << step;
}

void RunSequence(std::uint32_t seed, int steps) {
  std::mt19937 random(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  PaintPattern(seed);
  Model model{TakeScreen(), {}};
  const ScreenImage initial = model.Base;
  const std::uint8_t modeChoices[] = {0,
                                      0,
                                      0,
                                      ModeShadowLeft,
                                      ModeShadowRight,
                                      ModeExplode,
                                      ModeExplode | ModeShadowRight,
                                      ModeFixed,
                                      ModeShadowLeft | ModeExplode};

  for (int n = 0; n < steps; ++n) {
    const std::string step = "seed " + std::to_string(seed) + " step " + std::to_string(n);
    const int action = pick(0, 9);
    if (action <= 2 && model.Stack.size() < MaxWindows) {
      // Open: anywhere, some windows reaching past the screen.
      const ScreenImage before = TakeScreen();
      SetWindowModes(modeChoices[pick(0, 8)]);
      OpenWindow(std::uint8_t(pick(0, 26)), std::uint8_t(pick(0, 82)), std::uint8_t(pick(0, 14)),
                 std::uint8_t(pick(0, 50)), std::int16_t(pick(0, 255)), std::int16_t(pick(0, 255)),
                 std::uint8_t(pick(0, 16)), std::uint8_t(pick(1, 6)));
      const WindowRecord& w = WindowStack.Current;
      ModelWindow m{w.Name,     (w.Modes & ModeFixed) != 0,
                    w.Top,      w.Left,
                    w.Bottom,   w.Right,
                    w.SaveLeft, w.SaveRows,
                    w.SaveCols, {}};
      m.Layer = AreaOf(TakeScreen(), m.Top, m.SaveLeft, m.SaveRows, m.SaveCols);
      // Nothing drawn outside the saved area.
      Model prior = model;
      prior.Stack.push_back(m);
      prior.Stack.back().Layer = AreaOf(before, m.Top, m.SaveLeft, m.SaveRows, m.SaveCols);
      ASSERT_EQ(Composite(prior, prior.Stack.size()), before) << step << ": drawn outside its area";
      model.Stack.push_back(m);
    } else if (action == 3 && !model.Stack.empty()) {
      // Console output, wherever the console puts it: the model takes the
      // top window's area as the screen now shows it, and every other cell
      // is then held to the model.
      std::string text(static_cast<std::size_t>(pick(1, 120)), ' ');
      for (char& ch : text) ch = static_cast<char>(pick('A', 'Z'));
      ConsoleWrite(text);
      if (pick(0, 1)) ConsoleNewLine();
      ModelWindow& m = model.Stack.back();
      m.Layer = AreaOf(TakeScreen(), m.Top, m.SaveLeft, m.SaveRows, m.SaveCols);
    } else if (action <= 5 && !model.Stack.empty()) {
      // Write into the current window.
      const WindowRecord& w = WindowStack.Current;
      const int row = pick(w.Top, w.Bottom);
      const int col = pick(w.Left, w.Right);
      std::string text(static_cast<std::size_t>(pick(1, w.Right - col + 1)), ' ');
      for (char& ch : text) ch = static_cast<char>(pick('a', 'z'));
      const std::uint8_t attr = static_cast<std::uint8_t>(pick(1, 255));
      WriteAt(std::uint8_t(row), std::uint8_t(col), attr, text);
      for (std::size_t i = 0; i < text.size(); ++i) {
        const int c = col + static_cast<int>(i);
        ModelWindow& m = model.Stack.back();
        const int at = ((row - m.Top) * m.SaveCols + (c - m.SaveLeft)) * 2;
        m.Layer[at] = static_cast<std::uint8_t>(text[i]);
        m.Layer[at + 1] = attr;
      }
    } else if (action >= 6 && action <= 8) {
      const std::uint8_t name = std::uint8_t(pick(1, 7));
      AccessWindow(name);
      int found = -1;
      for (int i = static_cast<int>(model.Stack.size()) - 1; i >= 0 && found < 0; --i)
        if (model.Stack[i].Name == name) found = i;
      if (found >= 0 && found + 1 < static_cast<int>(model.Stack.size()) &&
          !model.Stack[found].Fixed) {
        ModelWindow m = model.Stack[found];
        model.Stack.erase(model.Stack.begin() + found);
        model.Stack.push_back(m);
      }
    } else if (action == 9 && !model.Stack.empty()) {
      CloseWindow();
      model.Stack.pop_back();
    }
    ExpectMatchesModel(model, step);
    if (::testing::Test::HasFatalFailure()) return;
  }
  while (!model.Stack.empty()) {
    CloseWindow();
    model.Stack.pop_back();
    ExpectMatchesModel(model, "seed " + std::to_string(seed) + " closing");
    if (::testing::Test::HasFatalFailure()) return;
  }
  EXPECT_EQ(TakeScreen(), initial);
}

TEST_F(PropertyTest, RandomOpensAccessesAndClosesKeepEveryBufferTrue) {
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    RunSequence(seed, 80);
    if (HasFatalFailure()) return;
    ReleaseOpenWindows();
    InitWindows(15, true);
  }
}

}  // namespace
