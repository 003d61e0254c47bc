/*
 * Builds and runs the modeless dialog in which an oscillogram file is opened and the phenomena the
 * chart shows are added and deleted. The constructor wraps each pair of the chart window's line
 * and mark series in a ChartSlotSeries and hands them, with the chart's graph state, to a
 * PhenomenaChoice that does the work. The engine's message, axes and selection callbacks lead back
 * into this dialog. Each handler calls one engine method and then refreshes the controls from the
 * engine through ShowFile, ShowLists, ShowRows and ShowReleased. FitWidth and LayColumns keep the
 * dialog and its shown-phenomena grid wide enough for their texts.
 */
#include "viewer/app/chang_axis_new.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "viewer/app/graph_mode.h"
#include "viewer/app/grid_cells.h"
#include "viewer/app/inf_osc.h"
#include "viewer/app/label_fit.h"
#include "viewer/app/vistrel_start.h"

// Global handle to the dialog, declared extern in the header; the line-pen dialog reads the
// shown-phenomena grid through it and checks it for null first.
TFormAxis* FormAxis = nullptr;

namespace {

// Text colour of the captions set by Caption.
const QColor kNavy(0, 0, 128);
// Background of the row-number cells in the shown-phenomena grid.
const QColor kBtnFace(240, 240, 240);

// Bold underlined navy, 13 pixels: the captions of the two halves.
void Caption(QLabel* l, bool underline = true) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPixelSize(13);
  f.setBold(true);
  f.setUnderline(underline);
  l->setFont(f);
  QPalette pal = l->palette();
  pal.setColor(QPalette::WindowText, kNavy);
  l->setPalette(pal);
}

// A right-aligned, sunken read-out for one value of the opened file, at least 90 pixels wide so
// that it keeps its size while empty.
QLabel* ReadOut(QWidget* parent, const char* name) {
  auto* l = new QLabel(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  l->setMinimumWidth(90);
  return l;
}

// Every engine string is taken as UTF-8, as QString::fromStdString reads it.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// The grid of shown phenomena as designed: its width and the widths of
// the row numbers and the name column; the file column takes what they
// leave.
constexpr int kGridWidth = 193;
// The dialog's width when nothing needs more; FitWidth goes below it only when the screen is
// narrower.
constexpr int kDesignWidth = 660;
constexpr int kLeastColumn = 40;  // a column shrunk for want of room keeps this much
constexpr int kRowNumberWidth = 25;
constexpr int kDefaultColWidth = 64;
// With the values here the file column starts at 193 − 25 − 6 − 64 = 98 pixels.
constexpr int kFileColWidth = kGridWidth - kRowNumberWidth - 6 - kDefaultColWidth;

// The frame metrics the comment window is placed by.
constexpr int kDlgFrame = 3;
// The outer width given to the comment window each time the file chooser is shown.
constexpr int kCommentWidth = 426;

}  // namespace

// The order matters: the engine must exist before its callbacks are set, and both halves must be
// built before FormCreate fills the grid and reads the engine's rows.
TFormAxis::TFormAxis(TFormGraph* graph) : QDialog(graph), graph_(graph) {
  setObjectName(QStringLiteral("FormAxis"));
  setWindowTitle(QStringLiteral("Добавить/Удалить явления"));
  setModal(false);

  // The engine gets raw pointers into slots_. Because slots_ is declared before choice_, the
  // engine is destroyed first, while those series wrappers are still alive.
  kv::SlotSeriesSet set{};
  for (int q = 0; q < kv::kSlotCount; ++q) {
    const auto k = static_cast<std::size_t>(q);
    slots_[k] = std::make_unique<vistrel::ChartSlotSeries>(graph->Series[k], graph->FMarkSeries[k]);
    set[k] = slots_[k].get();
  }
  choice_ = std::make_unique<kv::PhenomenaChoice>(graph->Graph, set);
  // A message stops adding half-way: the lists and rows show how far it got.
  choice_->ShowMessage = [this](const std::string& text) {
    ShowLists();
    ShowRows();
    if (ShowMessage) ShowMessage(Q(text));
  };
  // The engine's axis settings reach the chart through ApplyAxes below.
  choice_->ApplyAxes = [this](const kv::ChartAxesSettings& a) { ApplyAxes(a); };
  // setCurrentRow changes only the selection, not the check state, so the itemChanged handler does
  // not run.
  choice_->SelectItem = [this](kv::PickList l, int i) {
    (l == kv::PickList::Factors ? FactorList : ListOfSum)->setCurrentRow(i);
  };

  // The default chooser. It must be in place before ChangFileClick runs, because that method
  // dereferences it.
  OpenDialog1 = std::make_unique<QtOpenDialog>();
  ShowMessage = [this](const QString& text) {
    // Messages are matched by their text. The ten-phenomena and five-types limits are shown as
    // information, and every other message as a warning.
    const bool limit = text == Q(kv::kTenPhenomenaMessage) || text == Q(kv::kFiveTypesMessage);
    QMessageBox box(limit ? QMessageBox::Information : QMessageBox::Warning, vistrel::kApplicationTitle,
                    text, QMessageBox::Ok, this);
    // exec blocks until OK is pressed, even though the dialog itself is modeless.
    box.exec();
  };

  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* halves = new QHBoxLayout;
  halves->setContentsMargins(8, 8, 8, 4);
  halves->setSpacing(12);
  auto* left = new QWidget(this);
  auto* right = new QWidget(this);
  BuildLeftHalf(left);
  BuildRightHalf(right);
  halves->addWidget(left);
  // Only the right half stretches; the left half keeps the width its grid asks for.
  halves->addWidget(right, 1);
  outer->addLayout(halves, 1);

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusPanels[0] = new QLabel(QStringLiteral("Полный путь к файлу :"), StatusBar1);
  StatusPanels[0]->setMinimumWidth(120);
  // The full path goes in panel 1, which takes the spare width and elides in the middle.
  StatusPanels[1] = new vistrel::MiddleElidedLabel(StatusBar1);
  StatusPanels[1]->setMinimumWidth(50);
  StatusPanels[1]->setTextInteractionFlags(Qt::TextSelectableByMouse);
  StatusBar1->addWidget(StatusPanels[0]);
  StatusBar1->addWidget(StatusPanels[1], 1);
  outer->addWidget(StatusBar1);

  // FormCreate's ShowRows already runs FitWidth. The resize then sets the design size, and
  // recording it as fitted lets the next FitWidth treat this width as its own.
  FormCreate();
  resize(kDesignWidth, 440);
  fittedWidth_ = kDesignWidth;
}

TFormAxis::~TFormAxis() = default;

void TFormAxis::BuildLeftHalf(QWidget* host) {
  auto* lay = new QVBoxLayout(host);
  lay->setContentsMargins(0, 0, 0, 0);
  // The trailing spaces add to the caption's size hint and so to the width the left half asks for.
  Label1 = new QLabel(QStringLiteral("График") + QString(30, QLatin1Char(' ')), host);
  Label1->setObjectName(QStringLiteral("Label1"));
  Caption(Label1);
  lay->addWidget(Label1);

  PageControl1 = new QTabWidget(host);
  PageControl1->setObjectName(QStringLiteral("PageControl1"));
  TabSheet1 = new QWidget;
  TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  auto* page = new QVBoxLayout(TabSheet1);
  page->setContentsMargins(2, 2, 2, 2);
  // One row per slot, with three columns: row number, phenomenon name, file.
  ListLeftAxis = new QTableWidget(kv::kSlotCount, 3, TabSheet1);
  ListLeftAxis->setObjectName(QStringLiteral("ListLeftAxis"));
  ListLeftAxis->horizontalHeader()->hide();
  ListLeftAxis->verticalHeader()->hide();
  ListLeftAxis->verticalHeader()->setDefaultSectionSize(20);
  ListLeftAxis->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListLeftAxis->setSelectionMode(QAbstractItemView::ContiguousSelection);
  ListLeftAxis->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListLeftAxis->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ListLeftAxis->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The grid fills its page; the dialog widens for texts the page cannot hold.
  ListLeftAxis->setFixedHeight(kv::kSlotCount * 20 + 2 * ListLeftAxis->frameWidth());
  ListLeftAxis->setMinimumWidth(kGridWidth);
  ListLeftAxis->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  vistrel::OneLineCells(*ListLeftAxis);
  // Resizes of the grid reach eventFilter, which lays the columns out again.
  ListLeftAxis->installEventFilter(this);
  // The grid takes the dialog's colour.
  QPalette pal = ListLeftAxis->palette();
  pal.setColor(QPalette::Base, palette().color(QPalette::Window));
  ListLeftAxis->setPalette(pal);
  ListLeftAxis->horizontalHeader()->setMinimumSectionSize(vistrel::GridLineSizer::kMinWidth);
  // A column the user widens keeps its width; the dialog widens to hold it.
  auto* sizer = new vistrel::GridLineSizer(ListLeftAxis);
  // The column index from the sizer is 0 to 2, matching colWant_. The width is stored so that
  // later LayColumns and FitWidth calls keep it.
  sizer->OnSized = [this](int column, int width) {
    colWant_[static_cast<std::size_t>(column)] = width;
    FitWidth();
    LayColumns();
  };
  page->addWidget(ListLeftAxis, 0, Qt::AlignTop);
  PageControl1->addTab(TabSheet1, QStringLiteral("Отображаемые на графике явления"));
  PageControl1->setUsesScrollButtons(false);  // the page's caption whole
  lay->addWidget(PageControl1);

  Label2 = new QLabel(QStringLiteral("Удалить явление(я) из графика"), host);
  Label2->setObjectName(QStringLiteral("Label2"));
  lay->addWidget(Label2);
  auto* del = new QHBoxLayout;
  DeleteFactor = new QPushButton(QStringLiteral("Удалить"), host);
  DeleteFactor->setObjectName(QStringLiteral("DeleteFactor"));
  DeleteAll = new QPushButton(QStringLiteral("Удалить все"), host);
  DeleteAll->setObjectName(QStringLiteral("DeleteAll"));
  del->addWidget(DeleteFactor);
  del->addWidget(DeleteAll);
  lay->addLayout(del);

  Label3 = new QLabel(QStringLiteral("Добавить явление(я) к графику"), host);
  Label3->setObjectName(QStringLiteral("Label3"));
  lay->addWidget(Label3);
  auto* add = new QHBoxLayout;
  AddFactor = new QPushButton(QStringLiteral("Добавить"), host);
  AddFactor->setObjectName(QStringLiteral("AddFactor"));
  AddAllFactor = new QPushButton(QStringLiteral("Добавить все"), host);
  AddAllFactor->setObjectName(QStringLiteral("AddAllFactor"));
  add->addWidget(AddFactor);
  add->addWidget(AddAllFactor);
  lay->addLayout(add);
  lay->addStretch(1);

  ButtonOK = new QPushButton(QStringLiteral("Закрыть"), host);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  // The default button, so Enter closes the dialog.
  ButtonOK->setDefault(true);
  lay->addWidget(ButtonOK);

  // These stay disabled until ShowFile and ListLeftAxisDrawCell enable them from the engine's
  // state.
  for (QPushButton* b : {DeleteFactor, DeleteAll, AddFactor, AddAllFactor}) b->setEnabled(false);
  connect(DeleteFactor, &QPushButton::clicked, this, [this] { DeleteFactorClick(); });
  connect(DeleteAll, &QPushButton::clicked, this, [this] { DeleteAllClick(); });
  connect(AddFactor, &QPushButton::clicked, this, [this] { AddFactorClick(); });
  connect(AddAllFactor, &QPushButton::clicked, this, [this] { AddAllFactorClick(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
}

void TFormAxis::BuildRightHalf(QWidget* host) {
  auto* lay = new QVBoxLayout(host);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* head = new QHBoxLayout;
  // As with Label1, the spaces widen the caption's size hint.
  StaticText1 = new QLabel(QStringLiteral("Файл осциллограммы:") + QString(39, QLatin1Char(' ')), host);
  StaticText1->setObjectName(QStringLiteral("StaticText1"));
  Caption(StaticText1);
  // The file's name takes what the caption leaves and is elided in the middle when it does not
  // fit.
  FileNameLabel = new vistrel::MiddleElidedLabel(host);
  FileNameLabel->setObjectName(QStringLiteral("FileNameLabel"));
  FileNameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Caption(FileNameLabel);
  head->addWidget(StaticText1);
  head->addWidget(FileNameLabel, 1);
  lay->addLayout(head);

  ChangFile = new QPushButton(QStringLiteral("Открыть осциллограмму"), host);
  ChangFile->setObjectName(QStringLiteral("ChangFile"));
  lay->addWidget(ChangFile, 0, Qt::AlignLeft);
  connect(ChangFile, &QPushButton::clicked, this, [this] { ChangFileClick(); });

  lay->addWidget(new QLabel(QStringLiteral("Комментарий к файлу :"), host));
  Memo1 = new QPlainTextEdit(host);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo1->setReadOnly(true);
  // A fixed height keeps the lists below as the part that grows with the dialog.
  Memo1->setFixedHeight(44);
  lay->addWidget(Memo1);

  auto* grid = new QGridLayout;
  TimeOsc = ReadOut(host, "TimeOsc");
  TimeOpr = ReadOut(host, "TimeOpr");
  CountPoints = ReadOut(host, "CountPoints");
  grid->addWidget(new QLabel(QStringLiteral("Время опроса :"), host), 0, 0);
  grid->addWidget(TimeOsc, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Шаг опроса :"), host), 1, 0);
  grid->addWidget(TimeOpr, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Число точек :"), host), 2, 0);
  grid->addWidget(CountPoints, 2, 1);
  // The empty third column takes the spare width, so the read-outs keep their minimum width.
  grid->setColumnStretch(2, 1);
  lay->addLayout(grid);

  PageControl2 = new QTabWidget(host);
  PageControl2->setObjectName(QStringLiteral("PageControl2"));
  FactorList = new QListWidget;
  FactorList->setObjectName(QStringLiteral("FactorList"));
  ListOfSum = new QListWidget;
  ListOfSum->setObjectName(QStringLiteral("ListOfSum"));
  PageControl2->addTab(FactorList, QStringLiteral("Явления"));
  PageControl2->addTab(ListOfSum, QStringLiteral("Сечения"));
  lay->addWidget(PageControl2, 1);
  // Both lists share one kind of delegate and one handler. syncing_ blocks the check-state changes
  // that ShowLists itself makes, so filling from the engine never feeds back into it.
  for (QListWidget* l : {FactorList, ListOfSum}) {
    l->setItemDelegate(new vistrel::CheckRowDelegate(l));
    connect(l, &QListWidget::itemChanged, this, [this, l](QListWidgetItem* it) {
      if (!syncing_) FactorListClickCheck(l, l->row(it));
    });
  }
}

void TFormAxis::FormCreate() {
  // The starting wants: 25, 64 and 98 pixels.
  colWant_ = {kRowNumberWidth, kDefaultColWidth, kFileColWidth};
  for (int c = 0; c < 3; ++c) ListLeftAxis->setColumnWidth(c, colWant_[static_cast<std::size_t>(c)]);
  for (int r = 0; r < kv::kSlotCount; ++r) {
    auto* number = new QTableWidgetItem(QString::number(r + 1));
    // Row numbers are enabled but not selectable, and cannot be edited.
    number->setFlags(Qt::ItemIsEnabled);
    number->setBackground(kBtnFace);
    number->setTextAlignment(Qt::AlignCenter);
    ListLeftAxis->setItem(r, 0, number);
    // Every cell gets an item, so ShowRows can set texts without null checks.
    for (int c = 1; c < 3; ++c) ListLeftAxis->setItem(r, c, new QTableWidgetItem);
  }
  ShowRows();
}

// ---- right half: the file

void TFormAxis::ChangFileClick() {
  // The chooser's callbacks are bound again on each call, so a chooser put in OpenDialog1's place
  // later still reports here.
  TOpenDialog& d = *OpenDialog1;
  d.OnShow = [this] { OpenDialog1Show(); };
  d.OnSelectionChange = [this] { OpenDialog1SelectionChange(); };
  d.OnTypeChange = [this] { OpenDialog1TypeChange(); };
  d.OnClose = [this] { OpenDialog1Close(); };
  const bool chosen = d.Execute(this);
  ReturnComment();  // the open dialog is gone, whatever ended it
  if (!chosen) return;
  const QString path = d.FileName;
  // FilterIndex is passed as the kind of file to open.
  const bool ok = choice_->OpenFile(path.toStdString(), d.FilterIndex);
  // The status bar shows the path only when the file opened; after a failure it is cleared.
  StatusPanels[1]->setText(ok ? path : QString());
  if (ok && graph_) graph_->setWindowTitle(path);
  // This runs even when the file failed to open, so the controls show the engine's state either
  // way.
  ShowFile();
}

// Puts the comment window under the chooser's window, offset by the frame. For a chooser with left
// 100 and bottom 400, it moves to (97, 404).
void TFormAxis::PlaceComment() {
  if (!Form1) return;
  const QRect r = OpenDialog1->WindowRect();
  Form1->move(r.left() - kDlgFrame, r.bottom() + 1 + kDlgFrame);
}

// Does nothing if the window is already lent. The owner is recorded only on the first lend, so the
// true owner is kept. setParent hides a widget, so its visibility is restored afterwards.
void TFormAxis::LendComment() {
  QWidget* dialog = OpenDialog1->Window();
  if (!Form1 || !dialog || Form1->parentWidget() == dialog) return;
  if (!commentOwner_) commentOwner_ = Form1->parentWidget();
  const bool shown = Form1->isVisible();
  Form1->setParent(dialog, Form1->windowFlags());
  if (shown) Form1->show();
}

// A no-op when nothing is lent. The window is hidden before it goes back, so it does not appear on
// its own.
void TFormAxis::ReturnComment() {
  if (!Form1 || !commentOwner_) return;
  Form1->hide();
  Form1->setParent(commentOwner_, Form1->windowFlags());
  commentOwner_ = nullptr;
}

// The window is lent even for the results kind, so ReturnComment still has something to return,
// but it is placed, sized, cleared and shown only for other kinds.
void TFormAxis::OpenDialog1Show() {
  LendComment();
  if (!Form1 || OpenDialog1->FilterIndex == kv::kKindResults) return;
  PlaceComment();
  Form1->SetOuterWidth(kCommentWidth);
  Form1->Memo1->clear();
  Form1->show();
}

void TFormAxis::OpenDialog1SelectionChange() {
  const QString name = OpenDialog1->FileName;
  // A comment is previewed only for oscillograms and only once a name is selected.
  if (!Form1 || name.isEmpty() || OpenDialog1->FilterIndex != kv::kKindOscillogram) return;
  PlaceComment();
  Form1->setWindowTitle(QStringLiteral("Комментарий к осциллограмме ") + Q(kv::NameWithoutFolder(name.toStdString())));
  // preview_ is a reader of its own, so browsing does not touch the file the engine has open.
  Form1->Memo1->setPlainText(Q(kv::PreviewComment(preview_, name.toStdString())));
}

void TFormAxis::OpenDialog1TypeChange() {
  // A change of kind clears the name, so no file of the old kind stays selected.
  OpenDialog1->SetFileName(QString());
  if (!Form1) return;
  if (OpenDialog1->FilterIndex == kv::kKindResults)
    Form1->hide();
  else
    Form1->show();
}

void TFormAxis::OpenDialog1Close() {
  // Hidden before it is returned, whether the chooser closed by OK or by cancel.
  if (Form1) Form1->hide();
  ReturnComment();
}

void TFormAxis::ShowFile() {
  const kv::ChosenFile& f = choice_->Chosen();
  FileNameLabel->setText(Q(f.FileName));
  Memo1->setPlainText(Q(f.Comment));
  TimeOsc->setText(Q(f.TimeOsc));
  TimeOpr->setText(Q(f.TimeOpr));
  CountPoints->setText(Q(f.CountPoints));
  // Both add buttons follow the same engine flag.
  AddFactor->setEnabled(choice_->AddEnabled());
  AddAllFactor->setEnabled(choice_->AddEnabled());
  ShowLists();
  // Runs after the name is set, because the name label's size hint is one of the widths FitWidth
  // fits.
  FitWidth();
}

// The items are rebuilt only when the count changes; otherwise they are updated in place, which
// keeps the current row.
void TFormAxis::ShowLists() {
  syncing_ = true;
  for (kv::PickList which : {kv::PickList::Factors, kv::PickList::Sums}) {
    QListWidget* l = which == kv::PickList::Factors ? FactorList : ListOfSum;
    const std::vector<kv::PickItem>& items = choice_->Items(which);
    if (l->count() != static_cast<int>(items.size())) {
      l->clear();
      for (std::size_t i = 0; i < items.size(); ++i) l->addItem(new QListWidgetItem);
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
      QListWidgetItem* it = l->item(static_cast<int>(i));
      it->setText(Q(items[i].Text));
      // A disabled item keeps only the user-checkable flag, so it cannot be clicked or selected
      // but still shows its state.
      it->setFlags(items[i].Enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
                                    : Qt::ItemIsUserCheckable);
      // Grayed is shown as partially checked.
      it->setCheckState(items[i].State == kv::ItemState::Checked   ? Qt::Checked
                        : items[i].State == kv::ItemState::Grayed ? Qt::PartiallyChecked
                                                                  : Qt::Unchecked);
    }
  }
  syncing_ = false;
}

// ---- left half: adding and deleting

kv::PickList TFormAxis::ActiveList() const {
  // Tab 0 is the phenomena list; any other tab means the sections list.
  return PageControl2->currentIndex() == 0 ? kv::PickList::Factors : kv::PickList::Sums;
}

// Only a full check counts as checked. The lists are then redrawn from the engine, because its
// state after SetChecked can differ from what was clicked.
void TFormAxis::FactorListClickCheck(QListWidget* list, int item) {
  const kv::PickList which = list == FactorList ? kv::PickList::Factors : kv::PickList::Sums;
  QListWidgetItem* it = list->item(item);
  if (!it) return;
  list->setCurrentRow(item);
  choice_->SetChecked(which, item, it->checkState() == Qt::Checked);
  ShowLists();
}

void TFormAxis::AddFactorClick() {
  // Adds the checked items of whichever list's tab is showing, then redraws both the lists and the
  // grid.
  choice_->AddChecked(ActiveList());
  ShowLists();
  ShowRows();
}

void TFormAxis::AddAllFactorClick() {
  choice_->AddAll(ActiveList());
  ShowLists();
  ShowRows();
}

void TFormAxis::DeleteFactorClick() {
  // The grid allows only contiguous selection, and only the first range is used. With rows 2 to 4
  // selected, DeleteRows(2, 4) is called. With no selection, the current row alone is deleted;
  // with no current row, nothing happens.
  const QList<QTableWidgetSelectionRange> ranges = ListLeftAxis->selectedRanges();
  int top = ListLeftAxis->currentRow(), bottom = top;
  if (!ranges.isEmpty()) {
    top = ranges.first().topRow();
    bottom = ranges.first().bottomRow();
  }
  if (top < 0) return;
  choice_->DeleteRows(top, bottom);
  ShowLists();
  ShowReleased();
  ShowRows();
}

void TFormAxis::DeleteAllClick() {
  // The current cell is moved to the first name cell before the rows are cleared.
  ListLeftAxis->setCurrentCell(0, 1);
  choice_->DeleteAll();
  ShowLists();
  ShowReleased();
  ShowRows();
}

void TFormAxis::ShowReleased() {
  // A negative item means the last deletion released nothing to select.
  if (choice_->ReleasedItem() < 0) return;
  QListWidget* l = choice_->ReleasedList() == kv::PickList::Factors ? FactorList : ListOfSum;
  l->setCurrentRow(choice_->ReleasedItem());
}

// Only hidden, so the chart window can show the same dialog again with its state intact.
void TFormAxis::ButtonOKClick() { hide(); }

// Rows() is indexed for every slot without a check, so it must hold at least kSlotCount entries.
void TFormAxis::ShowRows() {
  const auto& rows = choice_->Rows();
  for (int r = 0; r < kv::kSlotCount; ++r) {
    ListLeftAxis->item(r, 1)->setText(Q(rows[static_cast<std::size_t>(r)].Name));
    ListLeftAxis->item(r, 2)->setText(Q(rows[static_cast<std::size_t>(r)].File));
  }
  // The width is fitted before the columns are laid out, so the columns are shared over the final
  // width; the delete buttons then follow the new rows.
  FitWidth();
  LayColumns();
  ListLeftAxisDrawCell();
}

void TFormAxis::LayColumns() {
  // The stored wants pass through ColumnWants, and ShareWidths then fits the result into the room,
  // keeping each column at least kLeastColumn wide.
  const std::vector<int> want = vistrel::ColumnWants(*ListLeftAxis, {colWant_.begin(), colWant_.end()});
  // No scroll bars: the viewport is the grid inside its frame, also before
  // the layout has given it its size.
  const int room = ListLeftAxis->width() - 2 * ListLeftAxis->frameWidth();
  const std::vector<int> widths = vistrel::ShareWidths(want, room, kLeastColumn);
  for (int c = 0; c < 3; ++c) ListLeftAxis->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
  vistrel::MarkCutCells(*ListLeftAxis);
}

// Each flush of posted layout requests lets one more level of nesting take its children's new
// minimums; eight flushes cover the depth here.
int TFormAxis::MinimumWidth() {
  // Every level of the nested layouts takes the new minimums before the
  // dialog's own is read.
  for (int i = 0; i < 8; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  layout()->invalidate();
  layout()->activate();
  return minimumSizeHint().width();
}

// Each of the grid and the file name asks for its full text width. If that does not fit the
// screen, each gets the largest part that does. The result is clamped between the design width and
// the screen.
void TFormAxis::FitWidth() {
  // Taken before new minimums make the window system grow the dialog.
  const int before = width();
  // For example, a 2-pixel frame and wants of 25, 64 and 150 give 243, which beats the 193 floor.
  int columns = 2 * ListLeftAxis->frameWidth();
  for (int w : vistrel::ColumnWants(*ListLeftAxis, {colWant_.begin(), colWant_.end()})) columns += w;
  const int gridWant = std::max(kGridWidth, columns);
  const int nameWant = FileNameLabel->sizeHint().width();

  const QScreen* scr = screen();
  // Without a screen the limit is effectively unbounded.
  const QRect avail = scr ? scr->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
  // The window frame is known only once the dialog is shown; before that it counts as zero.
  const int frame = isVisible() ? frameGeometry().width() - geometry().width() : 0;
  const int widest = avail.width() - frame;

  ListLeftAxis->setMinimumWidth(gridWant);
  FileNameLabel->setMinimumWidth(nameWant);
  int need = MinimumWidth();
  if (need > widest) {
    // Not all of it fits: each text takes what room there is, the grid's
    // names first, and the rest is elided.
    ListLeftAxis->setMinimumWidth(kGridWidth);
    FileNameLabel->setMinimumWidth(0);
    // A binary search for the largest minimum width in [least, want] that keeps the dialog within
    // widest. mid rounds up, so each step shrinks the range and the loop ends. From 193 to 400 it
    // first tries 297.
    const auto widen = [&](QWidget* w, int least, int want) {
      while (least < want) {
        const int mid = (least + want + 1) / 2;
        w->setMinimumWidth(mid);
        if (MinimumWidth() <= widest)
          least = mid;
        else
          want = mid - 1;
      }
      w->setMinimumWidth(least);
    };
    // The grid is widened first, so the name label gets only what the grid leaves.
    widen(ListLeftAxis, kGridWidth, gridWant);
    widen(FileNameLabel, 0, nameWant);
    need = MinimumWidth();
  }
  // For example, with 1200 pixels available, a need of 700 gives 700 and a need of 500 gives 660.
  const int target = std::min(widest, std::max(kDesignWidth, need));
  // A width the user chose stays unless the texts need more.
  const int chosen = before == fittedWidth_ ? target : std::max(before, target);
  if (chosen == target) fittedWidth_ = chosen;
  if (chosen != width()) {
    resize(chosen, height());
    // After growing, the dialog is moved left until its right frame edge is on screen, but never
    // past the available area's left edge.
    if (isVisible() && frameGeometry().right() > avail.right())
      move(std::max(avail.left(), avail.right() + 1 - frameGeometry().width()), y());
  }
}

bool TFormAxis::eventFilter(QObject* o, QEvent* e) {
  // The event is still passed on, so the grid handles its resize as usual.
  if (o == ListLeftAxis && e->type() == QEvent::Resize) LayColumns();
  return QDialog::eventFilter(o, e);
}

void TFormAxis::ListLeftAxisDrawCell() {
  // One engine flag drives both delete buttons and the chart window's paging button.
  const bool on = choice_->DeleteEnabled();
  DeleteFactor->setEnabled(on);
  DeleteAll->setEnabled(on);
  if (graph_) graph_->PageSBtn->setEnabled(on);
}

void TFormAxis::ApplyAxes(const kv::ChartAxesSettings& a) {
  if (!graph_) return;
  kv::Chart& c = *graph_->Chart1;
  // The left axis range is fixed only when asked; the margin is always set; the bottom increment
  // is set only when setIncrement is on.
  if (a.fixLeft) c.LeftAxis().FixAxisRange(a.leftMin, a.leftMax);
  c.SetMarginLeft(a.marginLeft);
  if (a.setIncrement) c.BottomAxis().SetIncrement(a.increment);
}
