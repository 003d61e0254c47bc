// The phenomena dialog as a user drives it: opening Kelvotin's oscillogram
// and a result file through a scripted open dialog, the comment window while
// browsing, ticking, adding, deleting and the two limits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <filesystem>

#include "model/core/dat_mod1.h"
#include "model/core/processing.h"
#include "viewer/app/chang_axis_new.h"
#include "viewer/app/graph_mode.h"
#include "viewer/app/inf_osc.h"
#include "viewer/app/vistrel_start.h"
#include "forms_fixture.h"
#include "viewer/core/osc_test_files.h"

namespace {

namespace fs = std::filesystem;

// Kept at namespace scope because QApplication holds on to argc and argv for its whole life, and
// the application made in SetUpTestSuite is never deleted.
int argc_ = 1;
char arg0_[] = "chang_axis_new_test";
char* argv_[] = {arg0_, nullptr};

// The open dialog replaced by a script of what the user does while it is up.
struct ScriptedOpenDialog : TOpenDialog {
  // Fires OnShow, then runs the script, then fires OnClose, in the order a real dialog would show,
  // be worked and close. With no script set, the dialog reports a cancel by returning false.
  bool Execute(QWidget*) override {
    if (OnShow) OnShow();
    const bool ok = script ? script(*this) : false;
    if (OnClose) OnClose();
    return ok;
  }
  // A fixed rectangle, so the comment window's placement, which the dialog works out from this
  // rectangle, can be checked against exact numbers.
  QRect WindowRect() const override { return {200, 100, 500, 300}; }
  void SetFileName(const QString& name) override { FileName = name; }
  // FileName is written before OnSelectionChange runs, so the handler reads the newly selected
  // path rather than the previous one.
  void Select(const std::string& path) {
    FileName = QString::fromStdString(path);
    OnSelectionChange();
  }
  // FilterIndex is set before OnTypeChange runs, for the same reason. A switch to filter 2 hides
  // the comment window and leaves FileName empty.
  void Type(int index) {
    FilterIndex = index;
    OnTypeChange();
  }
  // Returns true for "Открыть" and false for a cancel. Scripts that capture test locals by
  // reference must finish before those locals go, which holds because Execute runs the script at
  // once.
  std::function<bool(ScriptedOpenDialog&)> script;
};

// Kelvotin's run over the shipped asynchronous example, in `dir`.
std::string KelvotinOscillogram(const kvtest::TempDir& dir) {
  // RunProcessing is handed bare file names, so the run happens with the temporary directory as
  // the current one. The old directory is put back afterwards, so later tests resolve paths as
  // before.
  const fs::path old = fs::current_path();
  // copy_file refuses to overwrite, so `dir` must not already hold these files. Each call
  // therefore needs a fresh directory.
  for (const char* name : {"ust.txt", "async.txt", "parl"})
    fs::copy_file(fs::path(KV_SOURCE_DIR) / "examples" / name, dir.file(name));
  fs::current_path(dir.path);
  kv::DatMod1 d;
  d.SettingsFileName = "ust.txt";
  d.ProcessingFileName = "async.txt";
  d.RunStatus = 1;
  kv::RunProcessing(d);
  fs::current_path(old);
  // The name of the run's output is not computed here: the test relies on the run writing async.31
  // into `dir`.
  return dir.file("async.31");
}

// A ".31" of `types.size()` channels named "К1".. (or `names`) with these
// type codes and the comment `comment`.
std::string HandOsc(const kvtest::TempDir& dir, const std::string& name, const std::vector<std::uint8_t>& types,
                    const std::string& comment = "", const std::vector<std::string>& names = {}) {
  // Channels with no entry in `names` get "К" and their 1-based number. For example, types {3,7,1}
  // with names {"A"} gives "A", "К2", "К3".
  kv::osc31::TOscParameterBlock p = kvtest::MakeParameterBlock(static_cast<unsigned>(types.size()));
  for (std::size_t j = 0; j < types.size(); ++j) {
    p.channels[j].typeCode = types[j];
    kv::osc31::SetOemText(p.channels[j].name, j < names.size() ? names[j] : "К" + std::to_string(j + 1), 16);
  }
  // BuildOsc does not take the comment. So the header is decoded from the built bytes, its comment
  // is set, and it is written back over the first kHeaderSize bytes, leaving the channel data
  // after it in place.
  std::string bytes = kvtest::BuildOsc(4, static_cast<unsigned>(types.size()), p);
  kv::osc31::TOscHeader h;
  kv::osc31::DecodeHeader(kv::osc31::AsBytes(bytes), h);
  kv::osc31::SetOemText(h.CommentText, comment, 63);
  bytes.replace(0, kv::osc31::kHeaderSize, kv::osc31::EncodeHeader(h));
  kvtest::WriteBytes(dir.file(name), bytes);
  return dir.file(name);
}

// Each test starts from freshly created forms with the phenomena dialog already shown. It is
// opened by the chart window's toolbar button, so the test works it the way a user does.
class AxisDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Creates an application only if none exists yet, so several suites in one binary share one.
    if (!qApp) new QApplication(argc_, argv_);
  }
  void SetUp() override {
    vistrel::CreateForms();
    a = FormAxis;
    // The dialog takes ownership. open_ stays valid only until a test puts a QtOpenDialog in its
    // place, or TearDown destroys the forms.
    auto open = std::make_unique<ScriptedOpenDialog>();
    open_ = open.get();
    a->OpenDialog1 = std::move(open);
    // Messages are collected instead of shown, so no message box blocks the test and each text can
    // be compared.
    a->ShowMessage = [this](const QString& m) { messages << m; };
    FormGraph->AddDelSBtn->click();
  }
  void TearDown() override { vistrel::DestroyForms(); }

  // Opens `path` through "Открыть осциллограмму" with this filter.
  void Open(const std::string& path, int filter = 1) {
    // The script copies `path` and `filter`, so it stays usable after Open returns. It switches
    // the filter only when it differs, because a switch empties the file name. Filter 1 lists
    // oscillograms and 2 result files.
    open_->script = [path, filter](ScriptedOpenDialog& d) {
      if (d.FilterIndex != filter) d.Type(filter);
      d.Select(path);
      return true;
    };
    // The click runs Execute synchronously, so the file has been read, or refused, by the time
    // Open returns.
    a->ChangFile->click();
  }
  void Tick(QListWidget* l, std::initializer_list<int> rows) {
    // Setting the check state goes through the list's change handling: a tick alone can already be
    // refused and undone, as in the type-limit test.
    for (int r : rows) l->item(r)->setCheckState(Qt::Checked);
  }
  QStringList Texts(QListWidget* l) const {
    QStringList t;
    for (int i = 0; i < l->count(); ++i) t << l->item(i)->text();
    return t;
  }
  // The item must exist. item() returns null for a missing cell, and the text call would then
  // crash, but the grid keeps ten rows even when empty.
  QString Cell(int row, int col) const { return a->ListLeftAxis->item(row, col)->text(); }

  kvtest::TempDir dir;
  TFormAxis* a = nullptr;
  ScriptedOpenDialog* open_ = nullptr;
  QStringList messages;
};

TEST_F(AxisDialog, TheToolbarButtonShowsTheDialogModeless) {
  EXPECT_TRUE(a->isVisible());
  EXPECT_FALSE(a->isModal());
  EXPECT_EQ(a->windowTitle(), QStringLiteral("Добавить/Удалить явления"));
  for (QPushButton* b : {a->AddFactor, a->AddAllFactor, a->DeleteFactor, a->DeleteAll}) EXPECT_FALSE(b->isEnabled());
  for (const char* name : {"ChangFile", "StatusBar1", "FileNameLabel", "Memo1", "TimeOsc", "TimeOpr", "CountPoints",
                           "FactorList", "ListOfSum", "ListLeftAxis", "PageControl1", "PageControl2", "ButtonOK"})
    EXPECT_NE(a->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
  // Row numbers are 1-based text, so the tenth and last row shows "10". Ten is also the number of
  // phenomena that can be shown at once.
  EXPECT_EQ(Cell(9, 0), "10");

  // The grid fills its page, in the dialog's colour, the file column taking
  // what the designed row numbers and names leave; the user sizes a column
  // by dragging its grid line, and the grid grows to keep it in view.
  QTableWidget* grid = a->ListLeftAxis;
  EXPECT_EQ(grid->width(), a->TabSheet1->width() - 4);
  // The file column gets the viewport width less 25 + 64 = 89 pixels, the widths of the number and
  // name columns.
  EXPECT_EQ(std::vector<int>({grid->columnWidth(0), grid->columnWidth(1), grid->columnWidth(2)}),
            std::vector<int>({25, 64, grid->viewport()->width() - 89}));
  // An unused cell is painted in the dialog's Window colour, not the base colour of an item view.
  const QRect empty = grid->visualRect(grid->model()->index(9, 2));
  EXPECT_EQ(grid->viewport()->grab().toImage().pixelColor(empty.center()).name().toStdString(),
            a->palette().color(QPalette::Window).name().toStdString());
  // The last pixel of column 1 lies on its grid line. Dragging it 40 pixels right widens column 1
  // from 64 to 104.
  const int line = grid->columnViewportPosition(1) + grid->columnWidth(1) - 1;
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(line, 5));
  QTest::mouseMove(grid->viewport(), QPoint(line + 40, 5));
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(line + 40, 5));
  EXPECT_EQ(grid->columnWidth(1), 64 + 40);
  // The viewport then holds at least 25 + 104 + 98 = 227 pixels.
  EXPECT_GE(grid->viewport()->width(), 25 + 104 + 98);
  a->ButtonOK->click();
  EXPECT_FALSE(a->isVisible());
}

TEST_F(AxisDialog, KelvotinsOscillogramOpensAndItsPhenomenaAreDrawnOneScalePerType) {
  const std::string path = KelvotinOscillogram(dir);
  // The default filter 1, as an oscillogram.
  Open(path);
  EXPECT_EQ(a->FactorList->count(), 16);
  EXPECT_EQ(a->FactorList->item(0)->text(), QStringLiteral("Ток I"));
  EXPECT_EQ(Texts(a->ListOfSum), (QStringList{"Угловые", "Цикловые", "АПНУ", "Все отключения"}));
  // 8 s at a step of 0.02 s is 400 intervals, which is 401 points.
  EXPECT_EQ(a->TimeOsc->text(), QStringLiteral("8 сек."));
  EXPECT_EQ(a->TimeOpr->text(), QStringLiteral("0.02 сек."));
  EXPECT_EQ(a->CountPoints->text(), "401");
  EXPECT_EQ(a->FileNameLabel->text(), "async.31");
  EXPECT_TRUE(a->Memo1->toPlainText().isEmpty());
  EXPECT_EQ(a->StatusPanels[1]->text(), QString::fromStdString(path));
  EXPECT_EQ(FormGraph->windowTitle(), QString::fromStdString(path));
  EXPECT_TRUE(a->AddFactor->isEnabled());

  // I, U, P and the voltage at the Xeck point: three quantity types.
  Tick(a->FactorList, {0, 1, 2, 11});
  a->AddFactor->click();
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  const kv::GraphState& g = FormGraph->Graph;
  EXPECT_EQ(g.FShownRows, 4);
  EXPECT_EQ(g.TypeGroupCount, 3);
  EXPECT_EQ(g.TypeGroups[1].Caption, "U,кВ");
  // Rows 1 and 11 are both voltages, so they share one scale. Their slots, 1 and 3, sit in the
  // second group, which is why there are three groups for four curves.
  EXPECT_EQ(g.TypeGroups[1].Slots, (std::vector<std::uint8_t>{1, 3}));
  EXPECT_EQ(Cell(3, 1), QStringLiteral("U в точке Xэк"));
  EXPECT_EQ(Cell(3, 2), QStringLiteral("Файл: async.31"));
  // Every column in view, and rows of the pick lists that hold their check boxes.
  const QTableWidget* grid = a->ListLeftAxis;
  int columns = 0;
  for (int c = 0; c < 3; ++c) columns += grid->columnWidth(c);
  EXPECT_LE(columns, grid->viewport()->width());
  for (QListWidget* l : {a->FactorList, a->ListOfSum})
    EXPECT_GE(l->visualItemRect(l->item(0)).height(), l->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, l) + 2);
  for (int q = 0; q < 4; ++q) {
    EXPECT_TRUE(FormGraph->Series[q]->Active()) << q;
    EXPECT_EQ(FormGraph->Series[q]->PointCount(), 401) << q;
    // Every curve's maximum lies within ±1 while the left axis is fixed, not automatic: the values
    // are drawn against per-type scales, not in raw units.
    EXPECT_LE(std::fabs(FormGraph->Series[q]->SeriesMaxY()), 1.0) << q;
  }
  EXPECT_EQ(FormGraph->Chart1->MarginLeft(), 18);
  EXPECT_FALSE(FormGraph->Chart1->LeftAxis().Automatic());
  // An added phenomenon is left partly checked and disabled, so it cannot be added twice. Deleting
  // it makes it checkable again.
  EXPECT_EQ(a->FactorList->item(1)->checkState(), Qt::PartiallyChecked);
  EXPECT_FALSE(a->FactorList->item(1)->flags() & Qt::ItemIsEnabled);
  EXPECT_TRUE(a->DeleteFactor->isEnabled());
  EXPECT_TRUE(FormGraph->PageSBtn->isEnabled());

  // A section, from the other page.
  a->PageControl2->setCurrentIndex(1);
  Tick(a->ListOfSum, {3});
  a->AddFactor->click();
  EXPECT_EQ(g.FShownRows, 5);
  // Section sums are recorded after the 16 channels. Row 3 of the section list becomes index 20 =
  // 16 + 4.
  EXPECT_EQ(g.SeriesRecs[4].Index, 16 + 4);
}

// Names whose laid-out widths lie a fraction of a pixel over their integer
// advance, and a long file row: each reads in the grid as drawn alone.
TEST_F(AxisDialog, EveryNameAndFileReadsWholeInTheGrid) {
  const std::vector<std::string> names{"Напряжение Uф", "Режим алгоритма", "Акт. мощность Р1", "Реакт. мощн. Q1",
                                       "Режим"};
  const std::string file = "Опыт асинхронного хода.31";
  Open(HandOsc(dir, file, {3, 7, 1, 5, 7}, "", names));
  a->AddAllFactor->click();
  ASSERT_EQ(FormGraph->Graph.FShownRows, 5);
  // Lets the layout settle before the grid's pixels are grabbed.
  QApplication::processEvents();
  for (int r = 0; r < 5; ++r) {
    const QString name = QString::fromStdString(names[static_cast<std::size_t>(r)]);
    EXPECT_TRUE(vistrel_test::CellReadsWhole(*a->ListLeftAxis, r, 1, name)) << name.toStdString();
    EXPECT_TRUE(vistrel_test::CellReadsWhole(*a->ListLeftAxis, r, 2, QString::fromStdString("Файл: " + file))) << r;
    // A name that reads whole gets no tooltip.
    EXPECT_TRUE(a->ListLeftAxis->item(r, 1)->toolTip().isEmpty()) << r;
  }
  EXPECT_LE(a->ListLeftAxis->geometry().right(), a->TabSheet1->width() - 1);
}

// A long file name widens the dialog only as far as the screen allows, the
// texts it still cannot hold elided with the whole text in their tooltips,
// and the grid fills its page all along; short names bring the width back.
TEST_F(AxisDialog, TheDialogFitsItsTextsWithinTheScreenAndReturnsToItsWidth) {
  const std::string shortFile = HandOsc(dir, "short.31", {3});
  Open(shortFile);
  const int design = a->width();
  // The design width for a short file, to compare against after the long name has been shown and
  // taken away.
  EXPECT_LT(design, 720);
  const std::string longName = std::string(57, 'x') + ".31";  // 60 characters
  Open(HandOsc(dir, longName, {3}));
  Tick(a->FactorList, {0});
  a->AddFactor->click();
  QApplication::processEvents();
  const QRect avail = a->screen()->availableGeometry();
  const QString fileRow = QString::fromStdString("Файл: " + longName);
  EXPECT_GT(a->width(), design);
  EXPECT_LE(a->frameGeometry().width(), avail.width());
  EXPECT_EQ(a->ListLeftAxis->width(), a->TabSheet1->width() - 4);
  int columns = 0;
  for (int c = 0; c < 3; ++c) columns += a->ListLeftAxis->columnWidth(c);
  // The three columns exactly fill the viewport, so no column is cut off and no gap is left after
  // the last.
  EXPECT_EQ(columns, a->ListLeftAxis->viewport()->width());
  const bool fileWhole = vistrel_test::CellReadsWhole(*a->ListLeftAxis, 0, 2, fileRow);
  // The file cell carries its full text as a tooltip only when the cell cannot show it whole.
  EXPECT_EQ(a->ListLeftAxis->item(0, 2)->toolTip(), fileWhole ? QString() : fileRow);
  EXPECT_TRUE(vistrel_test::CellReadsWhole(*a->ListLeftAxis, 0, 1, QStringLiteral("К1")));
  EXPECT_EQ(a->FileNameLabel->text(), QString::fromStdString(longName));
  // The label's tooltip is checked only when the label is narrower than its text needs.
  if (a->FileNameLabel->width() < a->FileNameLabel->sizeHint().width())
    EXPECT_EQ(a->FileNameLabel->toolTip(), QString::fromStdString(longName));

  Open(shortFile);
  // Removes the long file's row, so nothing still asks for the wider dialog.
  a->DeleteAll->click();
  Tick(a->FactorList, {0});
  a->AddFactor->click();
  QApplication::processEvents();
  EXPECT_EQ(a->width(), design);
  EXPECT_EQ(a->ListLeftAxis->width(), a->TabSheet1->width() - 4);
  EXPECT_TRUE(vistrel_test::CellReadsWhole(*a->ListLeftAxis, 0, 2, QStringLiteral("Файл: short.31")));
  EXPECT_TRUE(a->ListLeftAxis->item(0, 2)->toolTip().isEmpty());
  EXPECT_TRUE(a->FileNameLabel->toolTip().isEmpty());
}

TEST_F(AxisDialog, AResultFileIsListedFromItsColumnTexts) {
  // The header values put here are only what the reader needs. The test checks just the column
  // texts and the two rows of time, first value and second value.
  kvtest::RzsBuilder b;
  b.put(3).put(2).put(2).group({7, 1}).group({3});
  b.bytes += std::string(12, '\0');
  b.put(std::uint16_t{2}).put(std::uint16_t{1}).put(std::uint16_t{4}).put(std::uint16_t{4});
  b.bytes += std::string("t") + "Pg  " + "Us  " + "c" + "MW  " + "kV  ";
  for (int r = 0; r < 2; ++r) b.put(0.01f * static_cast<float>(r)).put(50.f * static_cast<float>(r)).put(110.f);
  kvtest::WriteBytes(dir.file("calc.rzs"), b.bytes);
  Open(dir.file("calc.rzs"), 2);
  // The comment window stays hidden for a result file.
  EXPECT_FALSE(Form1->isVisible());
  // Each list entry is a column name followed by its unit. The scale captions then read "P,MW" and
  // "U,kV".
  EXPECT_EQ(Texts(a->FactorList), (QStringList{"Pg MW ", "Us kV "}));
  EXPECT_EQ(a->ListOfSum->count(), 0);
  EXPECT_EQ(a->TimeOpr->text(), QStringLiteral("0.01 сек."));
  EXPECT_EQ(a->CountPoints->text(), "2");
  a->AddAllFactor->click();
  const kv::GraphState& g = FormGraph->Graph;
  ASSERT_EQ(g.TypeGroupCount, 2);
  EXPECT_EQ(g.TypeGroups[0].Caption, "P,MW");
  EXPECT_EQ(g.TypeGroups[1].Caption, "U,kV");
  EXPECT_EQ(Cell(0, 2), QStringLiteral("Файл: calc.rzs"));
}

TEST_F(AxisDialog, BothLimitsAreRefusedWithTheirMessages) {
  std::vector<std::uint8_t> types(16);
  // 1 + j % 5 cycles through types 1 to 5 over the 16 channels. This stays within the five-type
  // limit, so only the ten-phenomena limit is hit.
  for (std::size_t j = 0; j < types.size(); ++j) types[j] = static_cast<std::uint8_t>(1 + j % 5);
  Open(HandOsc(dir, "many.31", types));
  // The selection goes through the items: each message stands at its item,
  // with the rows added before it shown.
  QStringList seen;
  a->ShowMessage = [&](const QString& m) {
    messages << m;
    seen << QString::number(a->FactorList->currentRow()) + " " + Cell(9, 1);
  };
  a->AddAllFactor->click();
  EXPECT_EQ(FormGraph->Graph.FShownRows, 10);
  EXPECT_EQ(messages, QStringList(6, QStringLiteral("Можно отобразить только 10 явлений.")));
  // Rows 10 to 15 are each refused in turn, with the current row moved to the refused item and row
  // 9 already showing К10. That makes six messages.
  EXPECT_EQ(seen, (QStringList{"10 К10", "11 К10", "12 К10", "13 К10", "14 К10", "15 К10"}));
  EXPECT_EQ(a->FactorList->currentRow(), 15);
  EXPECT_EQ(a->FactorList->item(12)->checkState(), Qt::Unchecked);

  // Room for one more phenomenon, but not for a sixth type.
  a->ListLeftAxis->setCurrentCell(9, 1);
  a->DeleteFactor->click();
  messages.clear();
  Open(HandOsc(dir, "six.31", {6, 1}));
  Tick(a->FactorList, {0});
  EXPECT_EQ(messages, QStringList{QStringLiteral("Можно отобразить только 5 типов явлений.")});
  EXPECT_EQ(a->FactorList->item(0)->checkState(), Qt::Unchecked);
  Tick(a->FactorList, {1});
  a->AddFactor->click();
  EXPECT_EQ(FormGraph->Graph.FShownRows, 10);
}

TEST_F(AxisDialog, DeletingARangeOfRowsAndEverything) {
  Open(HandOsc(dir, "four.31", {3, 3, 1, 5}));
  for (int i = 0; i < 4; ++i) {
    Tick(a->FactorList, {i});
    a->AddFactor->click();
  }
  a->ListLeftAxis->setCurrentCell(1, 1);
  // Selects rows 1 and 2, К2 and К3, across all three columns.
  a->ListLeftAxis->setRangeSelected(QTableWidgetSelectionRange(1, 0, 2, 2), true);
  a->DeleteFactor->click();
  EXPECT_EQ(Cell(0, 1), QStringLiteral("К1"));
  // К4 moves up into row 1. Row 2 is emptied but keeps its number.
  EXPECT_EQ(Cell(1, 1), QStringLiteral("К4"));
  EXPECT_EQ(Cell(2, 1), "");
  EXPECT_EQ(Cell(2, 0), "3");
  EXPECT_EQ(a->FactorList->item(1)->checkState(), Qt::Unchecked);
  EXPECT_TRUE(a->FactorList->item(1)->flags() & Qt::ItemIsEnabled);
  EXPECT_EQ(a->FactorList->currentRow(), 2);  // the last item released
  // The slot that held К2 is freed, so its curve is switched off.
  EXPECT_FALSE(FormGraph->Series[1]->Active());

  a->DeleteAll->click();
  EXPECT_EQ(FormGraph->Graph.FShownRows, 0);
  EXPECT_FALSE(a->DeleteFactor->isEnabled());
  EXPECT_FALSE(a->DeleteAll->isEnabled());
  EXPECT_FALSE(FormGraph->PageSBtn->isEnabled());
  // With no curves the left margin drops back from 18 to 3.
  EXPECT_EQ(FormGraph->Chart1->MarginLeft(), 3);
}

TEST_F(AxisDialog, TheCommentWindowFollowsTheSelectionAndCancellingChangesNothing) {
  const std::string first = HandOsc(dir, "first.31", {3}, "Первый опыт");
  const std::string second = HandOsc(dir, "second.31", {1, 1}, "Второй опыт");
  Open(first);
  EXPECT_FALSE(Form1->isVisible());

  std::vector<QString> seen;
  open_->script = [&](ScriptedOpenDialog& d) {
    EXPECT_TRUE(Form1->isVisible());
    // These sizes and position are checked against the scripted dialog's fixed rectangle.
    EXPECT_EQ(Form1->frameGeometry().width(), 426);
    EXPECT_EQ(Form1->geometry().height(), 45);
    EXPECT_EQ(Form1->frameGeometry().left(), 197);
    d.Select(second);
    seen.push_back(Form1->Memo1->toPlainText());
    seen.push_back(Form1->windowTitle());
    d.Select(first);
    seen.push_back(Form1->Memo1->toPlainText());
    // Result files have no comment, so the window hides and the selected name is dropped.
    d.Type(2);
    EXPECT_FALSE(Form1->isVisible());
    EXPECT_TRUE(d.FileName.isEmpty());
    d.Type(1);
    EXPECT_TRUE(Form1->isVisible());
    d.Select(second);
    // A cancel after selecting another file must leave the first one loaded.
    return false;  // cancelled
  };
  a->ChangFile->click();
  EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("Второй опыт"), QStringLiteral("Комментарий к осциллограмме second.31"),
                                        QStringLiteral("Первый опыт")}));
  // The comment window closes together with the open dialog.
  EXPECT_FALSE(Form1->isVisible());

  // Still the first file: its read-outs, lists and data.
  EXPECT_EQ(a->FileNameLabel->text(), "first.31");
  EXPECT_EQ(a->Memo1->toPlainText(), QStringLiteral("Первый опыт"));
  EXPECT_EQ(a->FactorList->count(), 1);
  EXPECT_EQ(FormGraph->windowTitle(), QString::fromStdString(first));
  Tick(a->FactorList, {0});
  a->AddFactor->click();
  EXPECT_EQ(FormGraph->Graph.SeriesRecs[0].FileName, first);
  EXPECT_EQ(FormGraph->Graph.TypeGroups[0].TypeCode, 3);
}

// Qt's own dialog: its name box starts with the pattern, takes a selected
// name, and is emptied by the switch to result files, so that "Открыть"
// cannot read an oscillogram as a result file.
TEST_F(AxisDialog, TheRealOpenDialogsNameBox) {
  const std::string first = HandOsc(dir, "first.31", {3});
  Open(first);
  const std::string second = HandOsc(dir, "second.31", {1, 1});
  // From here on open_ points at a freed object and must not be used.
  a->OpenDialog1 = std::make_unique<QtOpenDialog>();
  QStringList seen;
  // The timer is queued before the click, so it runs inside the file dialog's modal loop once the
  // dialog is up.
  QTimer::singleShot(0, a, [&] {
    QApplication::processEvents();
    auto* d = a->findChild<QFileDialog*>();
    // These object names belong to Qt's own, non-native dialog. If they are not found, nothing is
    // recorded and the comparison below fails instead of the test hanging.
    QLineEdit* name = d ? d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    QComboBox* types = d ? d->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
    if (name && types) {
      seen << name->text();
      d->selectFile(QString::fromStdString(second));
      seen << name->text();
      // Moves to the second filter, result files: the name box is emptied and the comment window
      // hidden.
      QTest::keyClick(types, Qt::Key_Down);
      seen << name->text() << QString::number(Form1->isVisible());
      QMetaObject::invokeMethod(d, "accept");  // "Открыть" with the box empty: nothing to open
      // Accepting with an empty name keeps the dialog open.
      seen << QString::number(d->isVisible());
    }
    // Closing the modal dialog ends its loop, so the click returns; without it the test would
    // never finish.
    if (QWidget* m = QApplication::activeModalWidget()) m->close();
  });
  a->ChangFile->click();
  EXPECT_EQ(seen.join('|').toStdString(), "*.31|second.31||0|1");
  EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
  EXPECT_EQ(a->FileNameLabel->text(), "first.31");
  EXPECT_EQ(a->FactorList->count(), 1);
}

// While Qt's open dialog is up the comment window is a tool window of it,
// so that the window system keeps it above the open dialog and the
// phenomena dialog under it; afterwards it is the chart window's again.
TEST_F(AxisDialog, TheCommentWindowStandsAboveBothDialogs) {
  a->OpenDialog1 = std::make_unique<QtOpenDialog>();
  QWidget* owner = Form1->parentWidget();
  QStringList seen;
  QTimer::singleShot(0, a, [&] {
    QApplication::processEvents();
    auto* d = a->findChild<QFileDialog*>();
    if (d) {
      seen << QString::number(Form1->isVisible()) << QString::number(Form1->parentWidget() == d)
           << QString::number(Form1->isWindow()) << QString::number(bool(Form1->windowFlags() & Qt::Tool) ? 1 : 0)
           << QString::number(Form1->windowHandle() && Form1->windowHandle()->transientParent() == d->windowHandle());
    }
    if (QWidget* m = QApplication::activeModalWidget()) m->close();
  });
  a->ChangFile->click();
  EXPECT_EQ(seen.join('|').toStdString(), "1|1|1|1|1");
  // Afterwards the window goes back to its earlier owner, is hidden, and its title drops the file
  // name.
  EXPECT_EQ(Form1->parentWidget(), owner);
  EXPECT_FALSE(Form1->isVisible());
  EXPECT_EQ(Form1->windowTitle(), QStringLiteral("Комментарий к осциллограмме"));
}

TEST_F(AxisDialog, AnUnreadableFileIsNotShownAsOpened) {
  Open(HandOsc(dir, "good.31", {3}));
  kvtest::WriteBytes(dir.file("bad.31"), "not an oscillogram");
  // Unlike a cancel, a file that fails to read clears what the previous file had loaded.
  Open(dir.file("bad.31"));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QString::fromStdString(dir.file("bad.31"))));
  EXPECT_EQ(a->FactorList->count(), 0);
  EXPECT_TRUE(a->FileNameLabel->text().isEmpty());
  EXPECT_TRUE(a->TimeOsc->text().isEmpty());
  EXPECT_TRUE(a->StatusPanels[1]->text().isEmpty());
  EXPECT_FALSE(a->AddFactor->isEnabled());
  // With no list left, neither add button can be used.
  EXPECT_FALSE(a->AddAllFactor->isEnabled());
}

}  // namespace
