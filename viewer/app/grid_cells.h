#pragma once
// Cells of the viewer's grids and lists read whole: the width a column needs
// for a text as the cell lays it out, texts on one line (a text too long for
// any room left is elided in its middle, whole in its tooltip), the rows of
// the pick lists, and sizing a column by dragging its grid line.
#include <QObject>
#include <QStyledItemDelegate>
#include <functional>
#include <vector>

class QAbstractItemView;
class QFont;
class QString;
class QTableView;
class QTableWidget;

namespace vistrel {

// Width of `text` in `font` as laid out (its fractional width rounded up):
// the integer advance can be a pixel short of it.
int TextWidth(const QFont& font, const QString& text);

// Width of a column of `view` that shows `text` whole: the style's margin on
// either side and, in a grid with lines, the pixel of the line.
int CellWidthFor(const QAbstractItemView& view, const QString& text);

// Width of each column: `least[c]`, or what its widest item needs.
std::vector<int> ColumnWants(const QTableWidget& grid, std::vector<int> least);

// Texts stay on one line; one that its column cannot hold is elided in its
// middle rather than wrapped onto a line the row has no room for.
void OneLineCells(QTableView& grid);

// Items whose text their column cannot hold carry the whole text as a
// tooltip; the others none.
void MarkCutCells(QTableWidget& grid);

// Widths that share `room` among columns that want `want`: more room goes to
// the last column; less is taken from the last columns first, none below
// `least`.
std::vector<int> ShareWidths(std::vector<int> want, int room, int least);

// Rows of a pick list tall enough for the whole check box: the font's own
// height leaves it clipped by the row below.
class CheckRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The user sizes a column of a grid by dragging its right grid line, as the
// grid has no header row to drag it in.
class GridLineSizer : public QObject {
 public:
  explicit GridLineSizer(QTableView* grid);
  bool eventFilter(QObject* o, QEvent* e) override;

  static constexpr int kMinWidth = 4;
  // Takes the width the user drags a column to; without it the column is
  // simply set to it.
  std::function<void(int column, int width)> OnSized;

 private:
  int LineAt(int x) const;  // the column whose right line is within two pixels of x; -1 if none

  QTableView* grid_;
  QObject* viewport_;
  int column_ = -1;  // being sized
  int startX_ = 0, startWidth_ = 0;
};

}  // namespace vistrel
