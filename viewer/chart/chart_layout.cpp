/*
 * Lays out the chart for a paint pass and draws its titles and legend. Chart::Layout stacks the
 * title from the top, then the foot and legend rows from the bottom. It then fits the plot
 * rectangle around the room the bottom and left axes need, and stores each axis' pixel ends and
 * positions for drawing and value conversions. The title and legend setters invalidate without the
 * range flag, and only when a value changed. DrawTitle and DrawLegend paint from what Layout
 * placed in the pass.
 */
#include "viewer/chart/chart.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "viewer/chart/chart_internal.h"

namespace kv {

using namespace chart_detail;

// ---------------------------------------------------------------- titles, legend

void ChartTitle::SetText(const QStringList& lines) {
  if (text_ == lines) return;
  text_ = lines;
  chart_->Invalidate(false);
}

void ChartTitle::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  chart_->Invalidate(false);
}

void ChartTitle::SetAlignment(Qt::Alignment a) {
  if (align_ == a) return;
  align_ = a;
  chart_->Invalidate(false);
}

void ChartTitle::SetColor(const QColor& c) {
  if (color_ == c) return;
  color_ = c;
  chart_->Invalidate(false);
}

void ChartTitle::SetFont(const QFont& f) {
  if (font_ == f) return;
  font_ = f;
  chart_->Invalidate(false);
}

void ChartLegend::SetVisible(bool on) {
  if (visible_ == on) return;
  visible_ = on;
  chart_->Invalidate(false);
}

void ChartLegend::SetColor(const QColor& c) {
  if (color_ == c) return;
  color_ = c;
  chart_->Invalidate(false);
}

void ChartLegend::SetFont(const QFont& f) {
  if (font_ == f) return;
  font_ = f;
  chart_->Invalidate(false);
}

void ChartLegend::SetColorWidth(int w) {
  // The swatch width is kept within 0..1000 px.
  w = std::clamp(w, 0, 1000);
  if (colorWidth_ == w) return;
  colorWidth_ = w;
  chart_->Invalidate(false);
}

// ---- geometry

QRect Chart::PlotRect() const {
  // Lays out through EnsureImage when never laid out and not inside a pass, so callers outside
  // painting get a real rectangle.
  if (!laidOut_ && !pass_) const_cast<Chart*>(this)->EnsureImage();
  return plot_;
}

QRect Chart::LegendColorRect(int index) const {
  // Indexes follow the legend items of the last layout; any other index gives an empty rectangle.
  return index >= 0 && index < static_cast<int>(legendBoxes_.size()) ? legendBoxes_[index] : QRect();
}

void Chart::Layout(Pass& ps) {
  QPainter& p = *ps.p;
  const int W = ps.size.width(), H = ps.size.height();
  // Top, bottom and right margins are 3% of the height or width, e.g. 24 px of an 800 px width.
  // The left margin is marginLeft_ percent of the width.
  const int mTop = std::lrint(H * 0.03), mBottom = std::lrint(H * 0.03), mRight = std::lrint(W * 0.03);
  const int mLeft = std::lrint(W * marginLeft_ / 100);

  Room room;
  // The hook may reserve room above, below and right of the plot; negative amounts count as none.
  if (OnLayoutRoom) OnLayoutRoom(room);

  int y = mTop;
  ps.titleTop = y;
  int titleInk = 0;  // below the title's text, if it has any
  // y ends 4 px below the title lines. If every line is empty, titleInk stays 0 and the hook's
  // room above counts from the chart top.
  if (title_.visible_ && !title_.text_.isEmpty()) {
    y += QFontMetrics(title_.font_).height() * title_.text_.size() + 4;
    if (std::any_of(title_.text_.begin(), title_.text_.end(), [](const QString& l) { return !l.isEmpty(); })) titleInk = y;
  }
  int yb = H - mBottom;
  if (foot_.visible_ && !foot_.text_.isEmpty()) {
    ps.footTop = yb - QFontMetrics(foot_.font_).height() * foot_.text_.size();
    yb = ps.footTop - 4;
  }

  // Legend items: texts and fonts from the hook, rows centred.
  ps.legend.clear();
  if (legend_.visible_) {
    for (auto& s : series_) {
      if (!s->Active() || !s->ShowInLegend()) continue;
      Pass::LegendItem it;
      it.s = s.get();
      it.text = s->Title();
      // The painter gets the legend font and black before the hook. The item keeps whatever font
      // and colour the painter holds afterwards.
      p.setFont(legend_.font_);
      p.setPen(Qt::black);
      if (OnGetLegendText) OnGetLegendText(static_cast<int>(ps.legend.size()), it.text);
      it.font = p.font();
      it.color = p.pen().color();
      ps.legend.push_back(it);
    }
  }
  if (!ps.legend.empty()) {
    // Items are swatch + 4 + text + 12 px wide. Rows wrap greedily: an item starts a new row when
    // the current row is not empty and adding the item would pass W - 10.
    const int cw = legend_.colorWidth_, avail = std::max(1, W - 10);
    std::vector<std::vector<int>> rows(1);
    std::vector<int> widths(ps.legend.size());
    int rowW = 0;
    for (size_t i = 0; i < ps.legend.size(); ++i) {
      QFontMetrics fm(ps.legend[i].font);
      widths[i] = cw + 4 + fm.horizontalAdvance(ps.legend[i].text) + 12;
      if (rowW > 0 && rowW + widths[i] > avail) {
        rows.emplace_back();
        rowW = 0;
      }
      rows.back().push_back(static_cast<int>(i));
      rowW += widths[i];
    }
    // Each row is as tall as its tallest font plus 2, at least 14 px. The block is their sum plus
    // 4, sits just above the foot, and each row is centred on the width.
    std::vector<int> rowH(rows.size(), 14);
    for (size_t r = 0; r < rows.size(); ++r)
      for (int i : rows[r]) rowH[r] = std::max(rowH[r], QFontMetrics(ps.legend[i].font).height() + 2);
    int total = 4;
    for (int h : rowH) total += h;
    int top = yb - total;
    ps.legendRect = QRect(0, top, W, total);
    int ry = top + 2;
    for (size_t r = 0; r < rows.size(); ++r) {
      int w = 0;
      for (int i : rows[r]) w += widths[i];
      int x = (W - w) / 2;
      for (int i : rows[r]) {
        ps.legend[i].textRect = QRect(x + cw + 4, ry, widths[i] - cw - 4, rowH[r]);
        x += widths[i];
      }
      ry += rowH[r];
    }
    yb = top - 2;
  } else {
    ps.legendRect = QRect();
  }

  // Bottom axis: ticks, labels and title below its line; its line may sit a
  // percentage of the plot height below the plot.
  QFontMetrics lfm(left_.labelsFont_), bfm(bottom_.labelsFont_);
  int below = kTick + 2 + bfm.height();
  if (!bottom_.titleCaption_.isEmpty()) below += QFontMetrics(bottom_.titleFont_).height() + 2;
  // T leaves half a left-axis label above the plot so the top label fits. It also leaves the
  // hook's room above the title text.
  const int T = std::max(y + lfm.height() / 2 + 1, titleInk + std::max(room.above, 0));
  // A negative position puts the axis line below the plot by that percentage of the plot height,
  // so B solves B + cb * (B - T) = available bottom. With T = 30, a limit of 430 and -25: cb =
  // 0.25, B = floor(437.5 / 1.25) = 350, and the line lands at 430.
  const double cb = bottom_.positionPercent_ < 0 ? -bottom_.positionPercent_ / 100 : 0;
  int B = static_cast<int>(std::floor((yb - below - std::max(room.below, 0) + cb * T) / (1 + cb)));

  // Left axis: labels and title left of its line, which may sit a
  // percentage of the plot width left of the plot.
  EnsureRanges();
  int labelsW = 0;
  // The left labels are computed here, at the plot height just found, to learn their widest text.
  const std::vector<double> leftValues =
      LabelValues(left_.increment_, left_.curMin_, left_.curMax_, std::max(1, B - T), LabelSpacing(left_, B - T));
  for (double v : leftValues) labelsW = std::max(labelsW, lfm.horizontalAdvance(ChartAxis::FormatFloat(left_.format_, v)));
  int titleW = left_.titleCaption_.isEmpty() ? 0 : QFontMetrics(left_.titleFont_).horizontalAdvance(left_.titleCaption_) + 4;
  // The right edge leaves room for half the label of the bottom axis' maximum, which is centred on
  // the plot's right end, plus the hook's room; it is at least mRight.
  int R = W - std::max(mRight, bfm.horizontalAdvance(ChartAxis::FormatFloat(bottom_.format_, bottom_.curMax_)) / 2 + 2 +
                                   std::max(room.right, 0));
  const double cl = left_.positionPercent_ < 0 ? -left_.positionPercent_ / 100 : 0;
  auto axisAt = [&](int L) { return L + static_cast<int>(std::lrint((R - L) * left_.positionPercent_ / 100)); };
  // The same equation for the left side: the axis line at axisAt(L) must leave room for margin,
  // gap, labels and title. With 100 px needed, R = 700 and -20: cl = 0.2, L = ceil(240 / 1.2) =
  // 200, and the axis lands at 100.
  int L = static_cast<int>(std::ceil((mLeft + kLabelGap + labelsW + titleW + cl * R) / (1 + cl)));
  if (OnLayoutLeft) {
    // The hook returns the leftmost x the axis line may take. L moves right until axisAt(L)
    // reaches it, stepping single pixels because axisAt rounds, and stops at W.
    const int hooks = std::clamp(OnLayoutLeft(leftValues), 0, W);
    if (axisAt(L) < hooks) {
      L = std::max(L, static_cast<int>(std::ceil((hooks + cl * R) / (1 + cl))));
      while (axisAt(L) < hooks && L < W) ++L;  // the axis' place is rounded
    }
  }
  // Keeps the plot at least one pixel wide and high.
  if (R <= L) R = L + 1;
  if (B <= T) B = T + 1;
  plot_ = QRect(QPoint(L, T), QPoint(R, B));

  // The left axis runs from B at its minimum up to T.
  left_.startPx_ = B;
  left_.endPx_ = T;
  bottom_.startPx_ = L;
  bottom_.endPx_ = R;
  left_.axisPixelPos_ = axisAt(L);
  left_.labelsPixelPos_ = left_.axisPixelPos_ - kLabelGap;
  leftTitleX_ = left_.labelsPixelPos_ - labelsW - 4 - titleW / 2;
  // Positive percentages lift the bottom axis line into the plot; negative ones lower it below the
  // plot.
  bottom_.axisPixelPos_ = B - static_cast<int>(std::lrint((B - T) * bottom_.positionPercent_ / 100));
  bottom_.labelsPixelPos_ = bottom_.axisPixelPos_ + kTick + 2;

  legendBoxes_.clear();
  // Each swatch box is colorWidth_ wide and ends 4 px left of its text.
  for (auto& it : ps.legend)
    legendBoxes_.push_back(QRect(it.textRect.left() - 4 - legend_.colorWidth_, it.textRect.top(), legend_.colorWidth_,
                                 it.textRect.height()));
  laidOut_ = true;
}

void Chart::DrawTitle(Pass& ps, ChartTitle& t, int top) {
  if (!t.visible_ || t.text_.isEmpty()) return;
  QPainter& p = *ps.p;
  p.setFont(t.font_);
  p.setPen(t.color_);
  QFontMetrics fm(t.font_);
  // Only the horizontal part of the alignment counts, centred when none is given. Lines stack down
  // from top inside 5 px side margins.
  Qt::Alignment h = t.align_ & Qt::AlignHorizontal_Mask;
  if (!h) h = Qt::AlignHCenter;
  for (const QString& line : t.text_) {
    p.drawText(QRect(5, top, ps.size.width() - 10, fm.height()), h | Qt::AlignVCenter, line);
    top += fm.height();
  }
}

void Chart::DrawLegend(Pass& ps) {
  if (ps.legend.empty()) return;
  QPainter& p = *ps.p;
  p.fillRect(ps.legendRect, legend_.color_);
  const int cw = legend_.colorWidth_;
  for (size_t i = 0; i < ps.legend.size(); ++i) {
    auto& it = ps.legend[i];
    int x = it.textRect.left(), y = it.textRect.top(), xColor = x - 4 - cw;
    // The hook may move the text and the swatch; the text keeps its laid-out size.
    if (OnGetLegendPos) OnGetLegendPos(static_cast<int>(i), x, y, xColor);
    const int mid = y + it.textRect.height() / 2;
    // Line series show a line in their pen, point series one pointer in their style and size, and
    // other series get no swatch.
    if (auto* line = dynamic_cast<LineSeries*>(it.s)) {
      p.setPen(ps.Patterned(line->LinePen()));
      p.drawLine(xColor, mid, xColor + cw, mid);
    } else if (auto* pts = dynamic_cast<PointSeries*>(it.s)) {
      DrawPointer(p, pts->Style(), xColor + cw / 2, mid, pts->HorizSize(), pts->VertSize(), pts->SeriesColor());
    }
    p.setFont(it.font);
    p.setPen(it.color);
    p.drawText(QRect(x, y, it.textRect.width(), it.textRect.height()), Qt::AlignLeft | Qt::AlignVCenter, it.text);
  }
}


}  // namespace kv
