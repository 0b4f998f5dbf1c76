// A form with a Cyrillic label renders offscreen with real glyphs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QToolButton>

#include <cstdio>
#include <string>

#include "vcl/labelview.h"
#include "vcl/vcl.h"

TEST(Screenshot, CyrillicLabelHasTextPixels) {
  TForm form(nullptr);
  form.SetCaption("Проверка");
  form.SetBounds(0, 0, 300, 120);
  auto* l = new TLabel(&form);
  l->SetParent(&form);
  l->SetLeft(10);
  l->SetTop(10);
  l->Font()->SetSize(12);
  l->Font()->SetColor(clBlack);
  l->SetCaption("Загрузка данных");
  form.Show();
  const std::string path = testing::TempDir() + "vcl_screenshot_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(vcl::GrabToPng(&form, path));
  TBitmap shot;
  shot.LoadFromFile(path);
  EXPECT_EQ(shot.Width(), form.ClientWidth());
  int dark = 0;
  for (int y = l->Top(); y < l->Top() + l->Height(); ++y) {
    for (int x = l->Left(); x < l->Left() + l->Width(); ++x) dark += GetRValue(shot.Canvas()->Pixels(x, y)) < 80;
  }
  // Real glyphs, not boxes: many dark pixels, but far from a filled area.
  EXPECT_GT(dark, 100);
  EXPECT_LT(dark, l->Width() * l->Height() / 2);
  std::remove(path.c_str());
}

// A label's view draws its text as a plain-text QLabel does, in every
// alignment, wrapped or not, enabled or not, in its own text colour.
TEST(Screenshot, LabelViewDrawsAsAPlainTextQLabel) {
  vcl::EnsureApplication();
  struct Case {
    Qt::Alignment align;
    bool wrap;
    bool enabled;
    const char* text;
  };
  const Case cases[] = {
      {Qt::AlignLeft | Qt::AlignTop, false, true, "Уставка срабатывания"},
      {Qt::AlignHCenter | Qt::AlignVCenter, false, true, "I ср дт ="},
      {Qt::AlignRight | Qt::AlignBottom, false, false, "Пуск по l"},
      {Qt::AlignLeft | Qt::AlignTop, true, true, "Разр.  работы внешней защиты по DI  с очень длинной подписью"},
      {Qt::AlignHCenter | Qt::AlignTop, true, false, "tab\there & \"кавычки\""},
  };
  QFont font = TFont().ToQFont();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    QWidget host;
    host.resize(200, 60);
    QPalette pal = host.palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, QColor(0x80, 0, 0));
    pal.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0x80, 0, 0));
    host.setPalette(pal);
    host.setFont(font);
    QLabel qt(&host);
    qt.setTextFormat(Qt::PlainText);
    vcl::LabelView ours;
    ours.setParent(&host);
    for (QWidget* w : {static_cast<QWidget*>(&qt), static_cast<QWidget*>(&ours)}) {
      w->setGeometry(0, 0, 150, 45);
      w->setEnabled(c.enabled);
    }
    qt.setText(QString::fromUtf8(c.text));
    qt.setAlignment(c.align);
    qt.setWordWrap(c.wrap);
    ours.setText(QString::fromUtf8(c.text));
    ours.setAlignment(c.align);
    ours.setWordWrap(c.wrap);
    const QImage expected = qt.grab().toImage();
    const QImage got = ours.grab().toImage();
    EXPECT_EQ(got, expected);
  }
}

// Each arrow of a spin button looks as an arrow tool button of its size does:
// raised, pressed (held with the mouse), disabled.
TEST(Screenshot, SpinButtonArrowsDrawAsArrowToolButtons) {
  struct Case {
    const char* name;
    bool enabled;
    int pressAtY;  // -1: not pressed
  };
  const Case cases[] = {{"raised", true, -1}, {"up held", true, 5}, {"down held", true, 20}, {"disabled", false, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 100);
    auto* spin = new TCSpinButton(&form);
    spin->SetParent(&form);
    spin->SetBounds(10, 10, 20, 25);
    spin->SetEnabled(c.enabled);
    form.Show();
    QWidget* view = spin->Widget();
    if (c.pressAtY >= 0) {
      const QPointF at(10, c.pressAtY);
      QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(view, &press);
    }
    const QImage got = view->grab().toImage();
    for (const bool up : {true, false}) {
      QToolButton b(view->parentWidget());
      b.setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      b.setEnabled(c.enabled);
      b.setGeometry(0, 0, 20, up ? 12 : 13);
      b.setDown(c.pressAtY >= 0 && (c.pressAtY < 12) == up);
      const QImage expected = b.grab().toImage();
      EXPECT_EQ(got.copy(0, up ? 0 : 12, 20, up ? 12 : 13), expected) << (up ? "up" : "down");
    }
    if (c.pressAtY >= 0) {
      const QPointF at(10, c.pressAtY);
      QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                          Qt::NoModifier);
      QApplication::sendEvent(view, &release);
    }
  }
}
