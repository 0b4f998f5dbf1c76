#pragma once
// Private to src/vcl: the view of a label, plain text drawn as a plain-text
// QLabel draws it, for a fraction of a QLabel's memory.
#include <QString>
#include <QWidget>

namespace vcl {

class LabelView : public QWidget {
 public:
  explicit LabelView(QWidget* parent = nullptr) : QWidget(parent) {}
  const QString& text() const { return text_; }
  void setText(const QString& t);
  Qt::Alignment alignment() const { return align_; }
  void setAlignment(Qt::Alignment a);
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignVCenter;
  bool wordWrap_ = false;
};

}  // namespace vcl
