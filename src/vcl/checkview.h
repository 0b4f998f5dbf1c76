#pragma once
// Private to src/vcl: a check box's view. A plain widget at half the memory
// of a QCheckBox, drawn and driven as QCheckBox is: the style draws it, a left
// press inside the click area (box and caption) toggles on release there,
// Space toggles on release, a disabled box eats the mouse.
#include <QString>
#include <QWidget>

class QStyleOptionButton;
class TCheckBox;

namespace vcl {

class CheckView : public QWidget {
 public:
  CheckView(TCheckBox* c, QWidget* parent);
  const QString& text() const { return text_; }
  void setText(const QString& text);
  bool isChecked() const { return checked_; }
  void setChecked(bool checked);
  bool isDown() const { return down_; }
  // As QCheckBox::initStyleOption fills it.
  void initStyleOption(QStyleOptionButton* o) const;

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  bool Hit(QPoint p) const;
  void SetDown(bool down);
  void Click();

  TCheckBox* c_;
  QString text_;
  bool checked_ = false;
  bool down_ = false;      // drawn sunken
  bool pressed_ = false;   // the left button went down on the box
  bool hovering_ = false;  // the pointer is over the click area
};

}  // namespace vcl
