#include "viewer/app/vistrel_start.h"

#include <QApplication>
#include <QLocale>

#include "common/decimal_format.h"
#include "common_qt/qt_russian.h"
#include "viewer/app/chang_axis_new.h"
#include "viewer/app/graph_mode.h"
#include "viewer/app/inf_osc.h"
#include "viewer/app/tool_form.h"
#include "viewer/app/tras.h"

namespace vistrel {

void Start(QApplication& app) {
  if (QString why; !kv::InstallQtRussian(app, &why)) qWarning("%s", qPrintable(why));
  // Only the name: a display name would be appended to every window's title.
  QCoreApplication::setApplicationName(QStringLiteral("vistrel"));
  SetSeparatorsFromLocale();
  CreateForms();
  // The program ends with its main window, whatever else is still open.
  QObject::connect(FormGraph, &TFormGraph::closed, &app, &QApplication::quit);
}

void SetSeparatorsFromLocale() {
  const QLocale loc = QLocale::system();
  kv::SetSystemSeparators(loc.decimalPoint().toStdString(), loc.groupSeparator().toStdString());
}

void CreateForms() {
  FormGraph = new TFormGraph();
  // The other windows belong to the main window: they close with it and stay above it.
  Form1 = new TForm1(FormGraph);
  FormAxis = new TFormAxis(FormGraph);
  FormTool = new TFormTool(FormGraph, FormGraph->Chart1);
  TrasWin = new TTrasWin(FormGraph);
}

void DestroyForms() {
  delete FormGraph;  // owns the others
  FormGraph = nullptr;
  Form1 = nullptr;
  FormAxis = nullptr;
  FormTool = nullptr;
  TrasWin = nullptr;
}

}  // namespace vistrel
