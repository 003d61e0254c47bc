/*
 * Starts the viewer, shows its main window maximized, runs the loop, then frees the windows.
 */
#include <QApplication>

#include "viewer/app/graph_mode.h"
#include "viewer/app/vistrel_start.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  vistrel::Start(app);
  FormGraph->showMaximized();
  const int rc = QApplication::exec();
  vistrel::DestroyForms();
  return rc;
}
