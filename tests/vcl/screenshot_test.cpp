// A form with a Cyrillic label renders offscreen with real glyphs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <QLabel>
#include <QPalette>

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
