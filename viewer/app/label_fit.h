#pragma once
// Keeps a label of a toolbar panel whole however narrow its window: on one
// line at its designed place where the panel leaves room for it, else with
// its words on more lines, centred on the panel's height.
#include <QLabel>
#include <QPoint>

namespace vistrel {

// The label's parent is the panel; `at` its designed top left.
void KeepLabelWhole(QLabel* label, QPoint at);

// A one-line label that asks for room for its whole text but can take less:
// it then shows the text elided in its middle, the whole text in its
// tooltip.
class MiddleElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool Cut() const;  // the text is wider than the room
  void UpdateTip();
};

}  // namespace vistrel
