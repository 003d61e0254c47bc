/*
 * Pixel geometry for groups of left axes and their captions, computed by plain functions of pixel
 * values that share no state.
 */
#include "viewer/core/group_axes.h"

#include <algorithm>
#include <cmath>

namespace kv {

// L = 50, W = 400 and 25% give 150.
int GroupAxisX(int L, int W, double positionPercent) {
  return L + static_cast<int>(std::lrint(W * positionPercent / 100));
}

// The first axis is at x0. Each next one lies further left by the larger of kGroupAxisSpacing and
// the label room of the axis before it.
std::vector<int> GroupAxesX(int x0, const std::vector<int>& labelsRoom) {
  std::vector<int> x;
  x.reserve(labelsRoom.size());
  for (std::size_t k = 0; k < labelsRoom.size(); ++k)
    x.push_back(k == 0 ? x0 : x[k - 1] - std::max(kGroupAxisSpacing, labelsRoom[k - 1]));
  return x;
}

AxisLabelOwner LabelOwner(int p, int L, double positionPercent, const std::vector<int>& axesX) {
  if (axesX.empty()) return {};
  // A pixel right of L, or at L when positionPercent is not 0, is Blank with index -1. A pixel
  // equal to an axis x belongs to that group.
  if (p > L || (p == L && positionPercent != 0)) return {AxisLabelOwner::Blank, -1};
  for (std::size_t k = 0; k < axesX.size(); ++k)
    if (axesX[k] == p) return {AxisLabelOwner::Group, static_cast<int>(k)};
  return {};
}

int GroupCaptionY(int T, int B, int fontHeight, bool below) { return below ? B - 2 * fontHeight : T + 2 * fontHeight; }

// Each caption takes the lowest row where, against every earlier caption in that row,
// kGroupAxisSpacing * (k - j) covers both half widths plus the gap. Widths 50 and 31 with gap 4
// need 45. Captions of width 0 or less stay in row 0 and block nothing.
std::vector<int> GroupCaptionRows(const std::vector<int>& widths, int gap) {
  const int n = static_cast<int>(widths.size());
  std::vector<int> rows(static_cast<std::size_t>(n), 0);
  for (int k = 0; k < n; ++k) {
    if (widths[static_cast<std::size_t>(k)] <= 0) continue;  // nothing to write
    for (int row = 0;; ++row) {
      bool free = true;
      for (int j = 0; j < k && free; ++j) {
        if (rows[static_cast<std::size_t>(j)] != row || widths[static_cast<std::size_t>(j)] <= 0) continue;
        // Half widths rounded up: each box reaches that far from its axis.
        const int need = (widths[static_cast<std::size_t>(j)] + 1) / 2 + (widths[static_cast<std::size_t>(k)] + 1) / 2 + gap;
        free = kGroupAxisSpacing * (k - j) >= need;
      }
      if (free) {
        rows[static_cast<std::size_t>(k)] = row;
        break;
      }
    }
  }
  return rows;
}

int GroupCaptionRowY(const CaptionRowsGeometry& g, bool below, int row) {
  // Rows above go up by step. Rows below go down, and the first one is lowered so its box does not
  // start above freeBelow.
  const int first = GroupCaptionY(g.T, g.B, g.fontHeight, below);
  if (!below) return first - row * g.step;
  // A box of `height` centred on y starts (height - 1) / 2 above it.
  return std::max(first, g.freeBelow + (g.height - 1) / 2) + row * g.step;
}

int GroupCaptionRoom(const CaptionRowsGeometry& g, bool below, int rows) {
  if (rows <= 0) return 0;
  if (below) return g.height + (rows - 1) * g.step;
  return -2 * g.fontHeight + (rows - 1) * g.step + (g.height - 1) / 2;
}

// Percent of the plot height from the bottom: B gives 0 and T gives 100. T = 0, B = 200 and zeroPx
// = 150 give 25.
std::optional<double> ZeroLinePercent(int zeroPx, int T, int B) {
  if (B <= T) return std::nullopt;
  return 100 - static_cast<double>(zeroPx - T) / (B - T) * 100;
}

}  // namespace kv
