/*
 * Measures table cells and sizes their columns. A cell's width is its text laid out on one
 * unwrapped line, plus the view's focus margin and grid line. Column wants take the widest filled
 * cell, and ShareWidths fits those wants into the room given. Cells that still don't fit show
 * their full text as a tooltip, and GridLineSizer resizes a column when its right line is dragged
 * with the left button.
 */
#include "viewer/app/grid_cells.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QTableView>
#include <QTableWidget>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vistrel {

int TextWidth(const QFont& font, const QString& text) {
  if (text.isEmpty()) return 0;
  // Laid out as a cell lays out its text, which is what it is then compared with.
  QTextLayout layout(text, font);
  QTextOption opt;
  opt.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(opt);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // The huge line width keeps the one line unlimited; the natural width is rounded up so a cell is
  // never a fraction too narrow.
  line.setLineWidth(1e6);
  layout.endLayout();
  return static_cast<int>(std::ceil(line.naturalTextWidth()));
}

int CellWidthFor(const QAbstractItemView& view, const QString& text) {
  // One margin on each side of the text; the grid line adds a pixel only for a table view that
  // shows its grid.
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  const auto* table = qobject_cast<const QTableView*>(&view);
  const int line = table && table->showGrid() ? 1 : 0;
  return TextWidth(view.font(), text) + 2 * margin + line;
}

std::vector<int> ColumnWants(const QTableWidget& grid, std::vector<int> least) {
  // Only the first least.size() columns are measured; empty or missing cells leave a column's
  // floor as given.
  for (std::size_t c = 0; c < least.size(); ++c)
    for (int r = 0; r < grid.rowCount(); ++r)
      if (const QTableWidgetItem* it = grid.item(r, static_cast<int>(c)); it && !it->text().isEmpty())
        least[c] = std::max(least[c], CellWidthFor(grid, it->text()));
  return least;
}

void OneLineCells(QTableView& grid) {
  grid.setWordWrap(false);
  grid.setTextElideMode(Qt::ElideMiddle);
}

void MarkCutCells(QTableWidget& grid) {
  for (int c = 0; c < grid.columnCount(); ++c) {
    const int width = grid.columnWidth(c);
    for (int r = 0; r < grid.rowCount(); ++r) {
      QTableWidgetItem* it = grid.item(r, c);
      if (!it) continue;
      // Text that fits clears the tooltip, and a tooltip is only set when it changes.
      const QString tip = !it->text().isEmpty() && CellWidthFor(grid, it->text()) > width ? it->text() : QString();
      if (it->toolTip() != tip) it->setToolTip(tip);
    }
  }
}

std::vector<int> ShareWidths(std::vector<int> want, int room, int least) {
  if (want.empty()) return want;
  int total = 0;
  for (int w : want) total += w;
  // Spare room all goes to the last column. Overflow is taken from the last column backwards, down
  // to least. Example: want {50,40,30}, room 100, least 20 gives excess 20; the last column gives
  // 10, the middle one 10, so the result is {50,30,20}. If every column reaches least, the total
  // stays above room.
  if (total <= room) {
    want.back() += room - total;
    return want;
  }
  int excess = total - room;
  for (auto it = want.rbegin(); it != want.rend() && excess > 0; ++it) {
    const int give = std::clamp(*it - least, 0, excess);
    *it -= give;
    excess -= give;
  }
  return want;
}

QSize CheckRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QSize s = QStyledItemDelegate::sizeHint(option, index);
  const QWidget* view = option.widget;
  const QStyle* style = view ? view->style() : QApplication::style();
  // Rows stand at least as tall as the check indicator plus 4 pixels.
  s.setHeight(std::max(s.height(), style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view) + 4));
  return s;
}

GridLineSizer::GridLineSizer(QTableView* grid) : QObject(grid), grid_(grid), viewport_(grid->viewport()) {
  grid->viewport()->setMouseTracking(true);
  viewport_->installEventFilter(this);
}

// The viewport still sends events while the grid is being destroyed: the
// grid is asked nothing before the event is known to be the user's.
bool GridLineSizer::eventFilter(QObject* o, QEvent* e) {
  if (o != viewport_) return false;
  switch (e->type()) {
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(e);
      const int c = LineAt(m->position().toPoint().x());
      // The press is consumed only when it starts a resize; all other presses go on to the grid.
      if (m->button() != Qt::LeftButton || c < 0) return false;
      column_ = c;
      startX_ = m->position().toPoint().x();
      startWidth_ = grid_->columnWidth(c);
      return true;
    }
    case QEvent::MouseMove: {
      const int x = static_cast<QMouseEvent*>(e)->position().toPoint().x();
      if (column_ >= 0) {
        // The width follows the mouse from where the press began, never below kMinWidth; OnSized,
        // when set, applies it instead.
        const int width = std::max(kMinWidth, startWidth_ + x - startX_);
        if (OnSized)
          OnSized(column_, width);
        else
          grid_->setColumnWidth(column_, width);
        return true;
      }
      if (LineAt(x) >= 0)
        grid_->viewport()->setCursor(Qt::SplitHCursor);
      else
        grid_->viewport()->unsetCursor();
      return false;
    }
    case QEvent::MouseButtonRelease:
      if (column_ < 0) return false;
      column_ = -1;
      return true;
    default:
      return false;
  }
}

int GridLineSizer::LineAt(int x) const {
  for (int c = 0; c < grid_->model()->columnCount(); ++c) {
    const int right = grid_->columnViewportPosition(c) + grid_->columnWidth(c) - 1;
    // Within 2 pixels of a column's last pixel counts as its line; the first matching column wins.
    if (std::abs(x - right) <= 2) return c;
  }
  return -1;
}

}  // namespace vistrel
