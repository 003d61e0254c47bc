/*
 * Provides the dialog for changing the pen of each curve shown on the chart and the chart's
 * background, plus helpers that map radio items to Qt pen styles and draw a sample line.
 * FormCreate fills one grid row per shown row of the graph state. It copies name and file texts
 * from the phenomena dialog's grid and puts a TPaintBox in column 1 holding that row's pen and
 * background. The radio group, spin box and colour buttons change only those boxes. Button2Click,
 * run on accept, writes them to the series, the mark series, the chart and the time labels. Rows
 * count from 1 here, while grid rows count from 0.
 */
#include "viewer/app/chang_line_pen.h"

#include <numeric>

#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <algorithm>

#include "viewer/app/chang_axis_new.h"
#include "viewer/app/color_chooser.h"
#include "viewer/app/draw_series_marks.h"
#include "viewer/app/font_choice.h"
#include "viewer/app/graph_mode.h"
#include "viewer/app/grid_cells.h"
#include "viewer/app/tool_form.h"

namespace vistrel {

namespace {
// The order matches the radio items: item 0 is the first pen style listed, item 4 the last.
constexpr Qt::PenStyle kStyles[5] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
}

// Any item outside 0 to 4 falls back to a solid line.
Qt::PenStyle PenStyleOfItem(int item) { return item >= 0 && item < 5 ? kStyles[item] : Qt::SolidLine; }

int ItemOfPenStyle(Qt::PenStyle style) {
  for (int i = 0; i < 5; ++i)
    if (kStyles[i] == style) return i;
  // Styles outside the table, such as NoPen, give -1, and ShowRowPen then leaves the radio group
  // as it is.
  return -1;
}

// The line runs at y = 10 from x = 5 to w − 5. The marker is drawn at the centre only for a valid
// slot, and the pen is set again after it is drawn.
void DrawLineSample(QPainter& p, int w, int h, const QPen& pen, const QColor& back, int slot) {
  p.fillRect(QRect(0, 0, w, h), back);
  p.setPen(pen);
  GdiLine(p, 5, 10, w - 5, 10);
  // The marker always one pixel wide with a black outline, filled in the
  // line's colour.
  if (slot >= 0 && slot < kv::kSlotCount) SeriesMarkDrawers[static_cast<std::size_t>(slot)](w / 2, 10, p, pen.color());
  p.setPen(pen);
}

}  // namespace vistrel

// ---- TPaintBox

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {
  // Clicks go through to the grid, which selects the row.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPaintBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // With no OnPaint set, the box paints nothing.
  if (OnPaint) OnPaint(p);
}

// ---- TFormBrush

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->move(left, top);
  // The label takes the size of its text at its given position.
  l->adjustSize();
  return l;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, QRect geometry) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(geometry);
  // Not auto-default, so Enter does not press whichever of these buttons has focus.
  b->setAutoDefault(false);
  return b;
}

// The standard custom colours of the dialog, as the class library writes
// them ("ColorA=C6D7D5", "ColorB=9DBB44": blue, green, red).
std::vector<QColor> StartCustomColors() { return {vistrel::FromBgr(0xC6D7D5), vistrel::FromBgr(0x9DBB44)}; }

// Text of the phenomena dialog's grid of shown phenomena.
QString ShownRowText(int c, int r) {
  // c and r are grid column and row from 0. The text is empty while the phenomena dialog or its
  // grid does not exist.
  const QTableWidgetItem* item = FormAxis && FormAxis->ListLeftAxis ? FormAxis->ListLeftAxis->item(r, c) : nullptr;
  return item ? item->text() : QString();
}

vistrel::QtColorChooser& DefaultChooser() {
  // One chooser serves every dialog of this kind and is created on first use.
  static vistrel::QtColorChooser chooser;
  return chooser;
}

}  // namespace

TFormBrush::TFormBrush(TFormGraph& owner) : QDialog(&owner), graph_(owner) {
  setObjectName(QStringLiteral("FormBrush"));
  setWindowTitle(QStringLiteral("Изменить параметры линий на графике"));
  // Fixed size, centred on the primary screen, not on the owner.
  setFixedSize(499, 283);
  setFont(vistrel::FormFont(11));
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
  if (const QScreen* scr = QGuiApplication::primaryScreen()) {  // centred on the screen, not on the owner
    QRect r(QPoint(0, 0), size());
    r.moveCenter(scr->availableGeometry().center());
    move(r.topLeft());
  }
  // ColorDialog1 can be set to another chooser; when it is null, the colour buttons only repaint.
  ColorDialog1 = &DefaultChooser();
  CustomColors = StartCustomColors();

  Label3 = MakeLabel(this, "Label3", QStringLiteral("Список кривых на графике"), 8, 16);

  // Ten rows and four columns. The design widths add up to 312 inside a grid 320 pixels wide.
  StringGrid1 = new QTableWidget(10, 4, this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setGeometry(8, 40, 320, 235);
  StringGrid1->verticalHeader()->hide();
  StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid1->verticalHeader()->setDefaultSectionSize(20);
  StringGrid1->horizontalHeader()->setFixedHeight(20);
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid1->horizontalHeader()->setHighlightSections(false);
  const int widths[4] = {30, 94, 91, 97};
  for (int c = 0; c < 4; ++c) StringGrid1->setColumnWidth(c, widths[c]);
  StringGrid1->setShowGrid(false);  // lines on the fixed cells only
  vistrel::OneLineCells(*StringGrid1);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Each move of the current cell shows that row's pen in the controls.
  connect(StringGrid1, &QTableWidget::currentCellChanged, this, [this] { StringGrid1Click(); });

  RadioGroup1 = new TRadioGroup(QStringLiteral("Тип линии"),
                                {QStringLiteral("Непрерывная"), QStringLiteral("Пунктирная"), QStringLiteral("Точки"),
                                 QStringLiteral("Тире Точка"), QStringLiteral("Тире Точка Точка")},
                                this);
  RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1->setGeometry(352, 8, 137, 140);
  // Every radio button reports to one handler, which reads the group's index.
  for (QRadioButton* rb : RadioGroup1->findChildren<QRadioButton*>())
    connect(rb, &QRadioButton::clicked, this, [this] { RadioGroup1Click(); });

  Label2 = MakeLabel(this, "Label2", QStringLiteral("Толщина линии"), 352, 155);
  SpinEdit1 = new QSpinBox(this);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setGeometry(444, 152, 45, 22);  // the label is wider here than in its old face
  // Line widths range from 1 to 10 pixels.
  SpinEdit1->setRange(1, 10);
  SpinEdit1->setValue(1);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { SpinEdit1Change(); });

  Button1 = MakeButton(this, "Button1", QStringLiteral("Цвет линии..."), {336, 184, 153, 25});
  Button4 = MakeButton(this, "Button4", QStringLiteral("Цвет фона..."), {336, 216, 153, 25});
  Button2 = MakeButton(this, "Button2", QStringLiteral("Принять"), {336, 248, 73, 25});
  Button3 = MakeButton(this, "Button3", QStringLiteral("Отменить"), {424, 248, 65, 25});
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(); });
  // Accept writes all the edits to the chart; Cancel closes without writing anything.
  connect(Button2, &QPushButton::clicked, this, [this] {
    Button2Click();
    accept();
  });
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);

  // The texts must be in place before FitColumns measures them.
  FormCreate();
  FitColumns();
}

void TFormBrush::FitColumns() {
  std::vector<int> design(4);
  for (int c = 0; c < 4; ++c) design[static_cast<std::size_t>(c)] = StringGrid1->columnWidth(c);
  const std::vector<int> want = vistrel::ColumnWants(*StringGrid1, design);
  const int designTotal = std::accumulate(design.begin(), design.end(), 0);
  const int wantTotal = std::accumulate(want.begin(), want.end(), 0);
  // If design widths add up to 312 and the texts want 360, extra is 48. It is clamped between zero
  // and the room the screen has left beside the dialog.
  int extra = wantTotal - designTotal;
  if (const QScreen* scr = screen()) {
    const int frame = 2 * style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    extra = std::clamp(extra, 0, std::max(0, scr->availableGeometry().width() - frame - width()));
  }
  // With no extra room, the columns share just the design total, with none below 40 pixels.
  const std::vector<int> widths = vistrel::ShareWidths(want, designTotal + extra, 40);
  for (int c = 0; c < 4; ++c) StringGrid1->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
  vistrel::MarkCutCells(*StringGrid1);
  if (extra <= 0) return;
  // Everything to the right of the grid moves right by extra, the grid and the dialog grow by
  // extra, and the dialog is centred again.
  for (QWidget* wgt : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (wgt != StringGrid1 && wgt != Label3) wgt->move(wgt->x() + extra, wgt->y());
  StringGrid1->resize(StringGrid1->width() + extra, StringGrid1->height());
  setFixedSize(width() + extra, height());
  if (const QScreen* scr = screen()) {
    QRect r(QPoint(0, 0), size());
    r.moveCenter(scr->availableGeometry().center());
    move(r.topLeft());
  }
}

void TFormBrush::FormCreate() {
  StringGrid1->setHorizontalHeaderLabels(
      {QStringLiteral("N"), QStringLiteral("Обозначение"), QStringLiteral("Явление"), QStringLiteral("Файл")});
  const kv::GraphState& g = graph_.Graph;
  // Clamped to 0 to kSlotCount, which sets how many rows are filled and editable.
  n_ = std::clamp(g.FShownRows, 0, kv::kSlotCount);
  const QColor fixedColor = palette().color(QPalette::Button);
  // All ten rows get items, even past n_, so Cells and setText never find a null item.
  for (int r = 1; r <= 10; ++r) {
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem();
      // The number column cannot be selected and has the button colour, like a fixed column.
      item->setFlags(Qt::ItemIsEnabled | (c == 0 ? Qt::NoItemFlags : Qt::ItemIsSelectable));
      if (c == 0) item->setBackground(fixedColor);
      StringGrid1->setItem(r - 1, c, item);
    }
  }
  for (int i = 1; i <= n_; ++i) {
    const int slot = g.FSlotOfRow[static_cast<std::size_t>(i - 1)];
    StringGrid1->item(i - 1, 0)->setText(QString::number(i));
    StringGrid1->item(i - 1, 2)->setText(ShownRowText(1, i - 1));
    StringGrid1->item(i - 1, 3)->setText(ShownRowText(2, i - 1));
    auto* box = new TPaintBox();
    // A slot at or past kSlotCount takes no series pen, and Button2Click skips it too.
    if (slot < kv::kSlotCount) box->Pen = graph_.Series[static_cast<std::size_t>(slot)]->LinePen();
    box->Color = graph_.Chart1->BackColor();
    // The box paints itself through StringGrid1DrawCell with its 1-based row.
    box->OnPaint = [this, i](QPainter& p) { StringGrid1DrawCell(1, i, p); };
    StringGrid1->setCellWidget(i - 1, 1, box);
    // FSampleBoxes is indexed by the 1-based row; index 0 is never filled here.
    FSampleBoxes[static_cast<std::size_t>(i)] = box;
  }
  // Selects row 1 in the phenomenon column. ShowRowPen returns at once when no row is shown.
  SetRow(1);
  ShowRowPen(1);
}

QString TFormBrush::Cells(int c, int r) const {
  // Row 0 is the header; row r is grid row r − 1.
  if (r == 0) {
    const QTableWidgetItem* h = StringGrid1->horizontalHeaderItem(c);
    return h ? h->text() : QString();
  }
  const QTableWidgetItem* item = StringGrid1->item(r - 1, c);
  return item ? item->text() : QString();
}

// The current row from 1, or 0 when there is none.
int TFormBrush::Row() const { return StringGrid1->currentRow() + 1; }

void TFormBrush::SetRow(int r) { StringGrid1->setCurrentCell(r - 1, 2); }

void TFormBrush::ShowRowPen(int r) {
  // Rows outside 1 to n_ have no box, so they show nothing.
  if (r < 1 || r > n_) return;
  const QPen& pen = FSampleBoxes[static_cast<std::size_t>(r)]->Pen;
  const int item = vistrel::ItemOfPenStyle(pen.style());
  if (item >= 0) RadioGroup1->SetItemIndex(item);
  SpinEdit1->setValue(pen.width());
}

void TFormBrush::RepaintGrid() {
  // Boxes never filled are null and are skipped.
  for (TPaintBox* box : FSampleBoxes)
    if (box) box->update();
  StringGrid1->viewport()->update();
}

void TFormBrush::StringGrid1DrawCell(int ACol, int ARow, QPainter& canvas) {
  // Only the sample column of a shown row is drawn.
  if (ACol != 1 || ARow < 1 || ARow > n_) return;
  const TPaintBox* box = FSampleBoxes[static_cast<std::size_t>(ARow)];
  const int slot = graph_.Graph.FSlotOfRow[static_cast<std::size_t>(ARow - 1)];
  vistrel::DrawLineSample(canvas, box->width(), box->height(), box->Pen, box->Color, slot);
}

void TFormBrush::StringGrid1Click() { ShowRowPen(Row()); }

void TFormBrush::RadioGroup1Click() {
  const int item = RadioGroup1->ItemIndex();
  // The style changes only for a valid row and a chosen item; the grid is repainted either way.
  if (RowValid() && item >= 0) FSampleBoxes[static_cast<std::size_t>(Row())]->Pen.setStyle(vistrel::PenStyleOfItem(item));
  RepaintGrid();
}

void TFormBrush::SpinEdit1Change() {
  if (!RowValid()) return;
  // The new width goes to the current row's pen, and the sample is repainted.
  FSampleBoxes[static_cast<std::size_t>(Row())]->Pen.setWidth(SpinEdit1->value());
  RepaintGrid();
}

void TFormBrush::Button1Click() {
  if (!RowValid()) return;
  QPen& pen = FSampleBoxes[static_cast<std::size_t>(Row())]->Pen;
  QColor c = pen.color();
  // The pen changes only if the user picked a colour; the custom colours are kept between
  // openings.
  if (ColorDialog1 && ColorDialog1->Choose(this, c, CustomColors)) pen.setColor(c);
  RepaintGrid();
}

void TFormBrush::Button4Click() {
  // Opens at the chart's colour, not at one chosen earlier here.
  QColor c = graph_.Chart1->BackColor();
  if (ColorDialog1 && ColorDialog1->Choose(this, c, CustomColors))
    for (int i = 1; i <= n_; ++i) FSampleBoxes[static_cast<std::size_t>(i)]->Color = c;
  RepaintGrid();
}

void TFormBrush::Button2Click() {
  const kv::GraphState& g = graph_.Graph;
  for (int i = 1; i <= n_; ++i) {
    const int slot = g.FSlotOfRow[static_cast<std::size_t>(i - 1)];
    // Rows whose slot is at or past kSlotCount have no series to write to.
    if (slot >= kv::kSlotCount) continue;
    const QPen& pen = FSampleBoxes[static_cast<std::size_t>(i)]->Pen;
    kv::LineSeries* s = graph_.Series[static_cast<std::size_t>(slot)];
    s->SetSeriesColor(pen.color());
    s->SetLinePen(pen);
    // The mark series takes the line's colour too, so the markers match their curve.
    graph_.FMarkSeries[static_cast<std::size_t>(slot)]->SetSeriesColor(pen.color());
  }
  // With no rows shown, the background stays unchanged.
  if (n_ == 0) return;
  // Every box has the same background after Button4Click, so row 1's stands for all.
  const QColor c = FSampleBoxes[1]->Color;
  kv::Chart& chart = *graph_.Chart1;
  chart.SetBackColor(c);
  chart.Legend().SetColor(c);
  chart.SetColor(c);
  // The two time labels take the same background as the chart.
  for (QLabel* l : {graph_.TimeLabel, graph_.TimeLabel1}) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, c);
    l->setPalette(pal);
  }
}
