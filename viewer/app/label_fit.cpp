/*
 * Keeps labels readable in little room. KeepLabelWhole attaches a LabelFit, a child of the label,
 * that places the label again whenever its parent panel is resized. MiddleElidedLabel stays on one
 * line and, when its contents rect is narrower than the text, paints the text elided in its middle
 * with the whole text as its tooltip.
 */
#include "viewer/app/label_fit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <algorithm>

#include "viewer/app/grid_cells.h"

namespace vistrel {

namespace {

class LabelFit : public QObject {
 public:
  LabelFit(QLabel* label, QPoint at) : QObject(label), label_(label), at_(at) {
    label->setWordWrap(true);
    label->parentWidget()->installEventFilter(this);
    Fit();
  }

  // Returns false, so the panel still handles its own resize.
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == label_->parentWidget() && e->type() == QEvent::Resize) Fit();
    return false;
  }

 private:
  void Fit() {
    const QWidget* panel = label_->parentWidget();
    const QFontMetrics fm(label_->font());
    const QString text = label_->text();
    const int frame = 2 * label_->frameWidth();
    // Its laid-out width: the integer advance can be a pixel short, and a
    // word-wrapped label then breaks its one line.
    const int line = TextWidth(label_->font(), text) + frame;
    // The one-line case: the label keeps its designed top left and is sized to exactly one line.
    if (at_.x() + line <= panel->width()) {
      label_->setGeometry(at_.x(), at_.y(), line, fm.height() + frame);
      return;
    }
    int widestWord = 0;
    for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
      widestWord = std::max(widestWord, TextWidth(label_->font(), w));
    // The room never falls below the widest word, so no word is broken: with panel width 120, x 10
    // and frame 2 the room is 108, but a word 130 pixels wide makes it 130.
    const int room = std::max(panel->width() - at_.x() - frame, widestWord);
    const QRect r = fm.boundingRect(QRect(0, 0, room, 10 * fm.height()), Qt::TextWordWrap, text);
    const QSize s(r.width() + frame + 1, r.height() + frame);
    // The wrapped label is centred on the panel's height, its top clamped to 0 when it is taller
    // than the panel.
    label_->setGeometry(at_.x(), std::max(0, (panel->height() - s.height()) / 2), s.width(), s.height());
  }

  QLabel* label_;
  QPoint at_;
};

}  // namespace

// The fitter is parented to the label and is freed with it.
void KeepLabelWhole(QLabel* label, QPoint at) { new LabelFit(label, at); }

QSize MiddleElidedLabel::sizeHint() const {
  const QMargins m = contentsMargins();
  // A pixel over the laid-out width: the text must not touch the edge it is cut at.
  return {TextWidth(font(), text()) + 1 + m.left() + m.right() + 2 * margin(),
          fontMetrics().height() + m.top() + m.bottom() + 2 * margin()};
}

// Width 0 lets a layout squeeze the label below its text; the height stays one line's.
QSize MiddleElidedLabel::minimumSizeHint() const { return {0, sizeHint().height()}; }

bool MiddleElidedLabel::Cut() const {
  return TextWidth(font(), text()) + 1 > contentsRect().width() - 2 * margin();
}

void MiddleElidedLabel::UpdateTip() {
  const QString tip = Cut() ? text() : QString();
  if (toolTip() != tip) setToolTip(tip);
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  UpdateTip();
}

void MiddleElidedLabel::paintEvent(QPaintEvent* e) {
  UpdateTip();  // the text may have changed since the last resize
  if (!Cut()) {
    QLabel::paintEvent(e);
    return;
  }
  const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  QPainter p(this);
  const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width());
  style()->drawItemText(&p, room, static_cast<int>(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

}  // namespace vistrel
