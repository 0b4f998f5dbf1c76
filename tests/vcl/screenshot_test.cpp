// A form with a Cyrillic label renders offscreen with real glyphs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/testhooks.h"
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
