// Bringing a covered window to the top without redrawing anything: its cells
// are exchanged between the screen's snapshot, its own saved buffer and the
// buffers of the lowest windows that cover it, as the owner map directs.
#include "windows/window_access.h"

#include <algorithm>
#include <cstring>

#include "pc/heap.h"
#include "video/video.h"
#include "windows/windows.h"

AccessWorkRecord AccessWork;

std::uint8_t FindWindow(std::uint8_t name) {
  for (int slot = WindowStack.OpenCount; slot >= 1; --slot)
    if (WindowStack.Slots[slot].Name == name) return static_cast<std::uint8_t>(slot);
  return 0;
}

SpanRecord SpanOverlap(std::uint8_t start1, std::uint8_t length1, std::uint8_t start2,
                       std::uint8_t length2) {
  const int lo = std::max<int>(start1, start2);
  const int hi = std::min(start1 + length1, start2 + length2);
  if (hi - lo <= 0) return {0, 0, 0};
  return {static_cast<std::uint8_t>(lo - start1 + 1), static_cast<std::uint8_t>(lo - start2 + 1),
          static_cast<std::uint8_t>(hi - lo)};
}

namespace {

// The common part of two saved areas; both counts 0 when they do not meet.
OverlapRecord SavedAreaOverlap(const WindowRecord& target, const WindowRecord& other) {
  OverlapRecord overlap{};
  const SpanRecord rows = SpanOverlap(target.Top, target.SaveRows, other.Top, other.SaveRows);
  if (rows.Length == 0) return overlap;
  const SpanRecord cols =
      SpanOverlap(target.SaveLeft, target.SaveCols, other.SaveLeft, other.SaveCols);
  if (cols.Length == 0) return overlap;
  return {rows.PosIn1, rows.PosIn2, rows.Length, cols.PosIn1, cols.PosIn2, cols.Length};
}

bool Overlaps(const OverlapRecord& overlap) {
  return overlap.RowCount != 0 && overlap.ColCount != 0;
}

// Swaps the target's visible cells (owned by the target itself) between the
// snapshot and its buffer, and its covered cells between its buffer and the
// buffer of the lowest window over each of them.
void ExchangeCells(std::uint8_t t) {
  const WindowRecord& target = WindowStack.Slots[t];
  std::uint8_t* const map = AccessWork.OwnerMap;
  const std::uint16_t cells = target.SaveSize / 2;
  for (std::uint16_t p = 0; p < cells;) {
    const RunRecord run = FindRun(map + p, static_cast<std::uint16_t>(cells - p), t);
    p = static_cast<std::uint16_t>(p + run.Skip);
    SwapCells(AccessWork.Snapshot + 2 * p, target.SaveBuffer + 2 * p, run.Run);
    p = static_cast<std::uint16_t>(p + run.Run);
  }

  for (int k = t + 1; k <= WindowStack.OpenCount; ++k) {
    const OverlapRecord& overlap = AccessWork.Overlap[k];
    if (!Overlaps(overlap)) continue;
    const WindowRecord& other = WindowStack.Slots[k];
    int it = (overlap.ColInTarget - 1) + (overlap.RowInTarget - 1) * target.SaveCols;
    int ik = (overlap.ColInOther - 1) + (overlap.RowInOther - 1) * other.SaveCols;
    for (int row = 0; row < overlap.RowCount; ++row) {
      const int end = it + overlap.ColCount;
      while (it != end) {
        const RunRecord run =
            FindRun(map + it, static_cast<std::uint16_t>(end - it), static_cast<std::uint8_t>(k));
        it += run.Skip;
        ik += run.Skip;
        SwapCells(target.SaveBuffer + 2 * it, other.SaveBuffer + 2 * ik, run.Run);
        it += run.Run;
        ik += run.Run;
      }
      it += target.SaveCols - overlap.ColCount;
      ik += other.SaveCols - overlap.ColCount;
    }
  }
}

// The exchange with its work block, from the snapshot to the target shown whole.
void BringUpByExchange(std::uint8_t t) {
  const WindowRecord& target = WindowStack.Slots[t];
  AccessWork.Target = t;
  AccessWork.BlockSize = target.SaveSize + target.SaveSize / 2u;
  AccessWork.Block = HeapAllocate(AccessWork.BlockSize);
  AccessWork.Snapshot = AccessWork.Block;
  AccessWork.OwnerMap = AccessWork.Block + target.SaveSize;
  SaveRect(target.Top, target.SaveLeft, target.SaveRows, target.SaveCols, AccessWork.Snapshot);

  std::memset(AccessWork.OwnerMap, t, target.SaveSize / 2u);
  // Upper windows first, so that where several cover a cell the lowest one's
  // mark is the one left.
  for (int k = WindowStack.OpenCount; k > t; --k) MarkOverlap(static_cast<std::uint8_t>(k));
  ExchangeCells(t);

  if (target.Modes & ModeExplode) {
    RestoreRect(target.Top, target.SaveLeft, target.SaveRows, target.SaveCols, AccessWork.Snapshot);
    ExplodeWindow();
  }
  RestoreRect(target.Top, target.SaveLeft, target.SaveRows, target.SaveCols, target.SaveBuffer);
  std::memcpy(target.SaveBuffer, AccessWork.Snapshot, target.SaveSize);

  HeapFree(AccessWork.Block, AccessWork.BlockSize);
  AccessWork.Block = AccessWork.Snapshot = AccessWork.OwnerMap = nullptr;
}

}  // namespace

void MarkOverlap(std::uint8_t k) {
  const WindowRecord& target = WindowStack.Slots[AccessWork.Target];
  OverlapRecord& overlap = AccessWork.Overlap[k];
  overlap = SavedAreaOverlap(target, WindowStack.Slots[k]);
  if (!Overlaps(overlap)) return;
  std::uint8_t* row =
      AccessWork.OwnerMap + (overlap.ColInTarget - 1) + (overlap.RowInTarget - 1) * target.SaveCols;
  for (int r = 0; r < overlap.RowCount; ++r, row += target.SaveCols)
    std::memset(row, k, overlap.ColCount);
}

RunRecord FindRun(const std::uint8_t* bytes, std::uint16_t count, std::uint8_t value) {
  if (count == 0) return {0, 0};
  const void* found = std::memchr(bytes, value, count);
  if (!found) return {count, 0};
  const auto skip = static_cast<std::uint16_t>(static_cast<const std::uint8_t*>(found) - bytes);
  // Runs are whole rows of a window's area: eight map bytes at a time.
  const std::uint64_t eight = 0x0101010101010101ull * value;
  std::uint16_t end = skip;
  for (std::uint64_t word; end + 8 <= count; end = static_cast<std::uint16_t>(end + 8)) {
    std::memcpy(&word, bytes + end, 8);
    if (word != eight) break;
  }
  while (end < count && bytes[end] == value) ++end;
  return {skip, static_cast<std::uint16_t>(end - skip)};
}

void SwapCells(std::uint8_t* a, std::uint8_t* b, std::uint16_t count) {
  // Four cells at a time rather than byte by byte.
  const std::size_t bytes = 2u * count;
  std::size_t i = 0;
  for (std::uint64_t x, y; i + 8 <= bytes; i += 8) {
    std::memcpy(&x, a + i, 8);
    std::memcpy(&y, b + i, 8);
    std::memcpy(a + i, &y, 8);
    std::memcpy(b + i, &x, 8);
  }
  for (; i < bytes; ++i) std::swap(a[i], b[i]);
}

void AccessWindow(std::uint8_t name) {
  const std::uint8_t t = FindWindow(name);
  const std::uint8_t top = WindowStack.OpenCount;
  if (t == 0 || t == top) return;
  const WindowRecord& target = WindowStack.Slots[t];
  if (target.Modes & (ModePermanent | ModeFixed)) return;

  // A permanent window keeps no buffer, so where it covers the target the
  // target's own picture is kept nowhere: such a target stays where it is,
  // as a fixed one does. Where nothing covers the target at all, the
  // exchange would give every cell and buffer back as it found them.
  bool covered = false;
  for (int k = t + 1; k <= top; ++k) {
    if (!Overlaps(SavedAreaOverlap(target, WindowStack.Slots[k]))) continue;
    if (WindowStack.Slots[k].Modes & ModePermanent) return;
    covered = true;
  }

  if (!HeapCheck(target.SaveSize + target.SaveSize / 2u)) return;

  WindowRecord& current = WindowStack.Current;
  current.SavedCursorRow = CursorRow();
  current.SavedCursorCol = CursorCol();
  WindowStack.Slots[top] = current;
  current = WindowStack.Slots[t];

  // Without a cover the screen and the buffers stay as they are; only the
  // exploding effect shows, and it needs the snapshot.
  if (covered || (current.Modes & ModeExplode)) BringUpByExchange(t);

  std::memmove(&WindowStack.Slots[t], &WindowStack.Slots[t + 1], (top - t) * sizeof(WindowRecord));
  WindowStack.Slots[top] = current;
  ActivateWindow();
}
