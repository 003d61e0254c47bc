#pragma once
// The viewer's windows created as at program start, the chart window shown
// at 900 x 600, and freed after each test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTableView>

#include "viewer/app/graph_mode.h"
#include "viewer/app/vistrel_start.h"

namespace vistrel_test {

inline void EnsureApplication() {
  static int argc = 1;
  static char arg0[] = "vistrel_test";
  static char* argv[] = {arg0, nullptr};
  if (!qApp) new QApplication(argc, argv);
}

class FormsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { EnsureApplication(); }
  void SetUp() override {
    MakeForms();
    w->show();
    QApplication::processEvents();
  }
  void TearDown() override { vistrel::DestroyForms(); }

  // The windows created and the chart window sized, not yet shown.
  void MakeForms() {
    vistrel::CreateForms();
    w = FormGraph;
    w->resize(900, 600);
  }

  TFormGraph* w = nullptr;
};

// Whether cell (row, column) of `grid`, as the grid paints it, shows `text`
// as the same text drawn alone in the grid's font: whole, on one line.
inline bool CellReadsWhole(QTableView& grid, int row, int column, const QString& text) {
  grid.clearSelection();
  grid.setCurrentIndex({});
  const QImage shot = grid.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QRect cell = grid.visualRect(grid.model()->index(row, column));
  if (grid.showGrid()) cell.adjust(0, 0, -1, -1);
  cell &= shot.rect();
  if (cell.isEmpty()) return false;
  const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
  QImage alone(cell.size(), QImage::Format_RGB32);
  alone.fill(shot.pixel(cell.right(), cell.top()));
  {
    QPainter p(&alone);
    p.setFont(grid.font());
    p.setPen(grid.palette().color(QPalette::Text));
    // Room enough that the text alone is never cut; the cell's own edge cuts it.
    p.drawText(QRect(margin, 0, 4 * cell.width() + 1000, cell.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
  }
  return shot.copy(cell) == alone;
}

}  // namespace vistrel_test
