#include "display/window/form_layout.h"

#include <gtest/gtest.h>

#include "display/window/fake_fortune_form.h"

namespace kismo {
namespace {

using testing::FakeFortuneForm;
using testing::FakeFortuneScreen;

TEST(LayOutFortune, ShortTextFillsLabelZeroAndSizesTheFormAroundIt) {
  FakeFortuneForm form;
  FakeFortuneScreen screen;
  layOutFortune(form, screen, u"Fish & <b>chips</b>\r\nshort line\r\n", 3, 3);
  ASSERT_EQ(form.labels.size(), 1u);
  EXPECT_EQ(form.labels[0].caption, u"Fish & <b>chips</b>\r\nshort line\r\n");
  EXPECT_EQ(form.outerWidth, 190 + 90);
  EXPECT_EQ(form.outerHeight, 900 + 90);
}

TEST(LayOutFortune, StacksLabelsAndAddsTheFrameOnEverySide) {
  // Two labels 3000 and 2000 twips wide, 1200 and 300 high; frame 3 pixels
  // at 15 twips per pixel.
  FakeFortuneForm form;
  form.measure = [](int index, const std::u16string&) {
    return index == 0 ? FakeFortuneForm::Size{3000, 1200} : FakeFortuneForm::Size{2000, 300};
  };
  FakeFortuneScreen screen;
  std::u16string text(2048, u'x');
  text.replace(1899, 2, u"\r\n");
  layOutFortune(form, screen, text, 3, 3);

  ASSERT_EQ(form.labels.size(), 2u);
  EXPECT_EQ(form.labels[1].top, 1200);
  EXPECT_TRUE(form.labels[1].visible);
  EXPECT_EQ(form.labels[1].caption, text.substr(1901));
  EXPECT_EQ(form.outerWidth, 3090);
  EXPECT_EQ(form.outerHeight, 1590);
}

TEST(LayOutFortune, RoundsWidthsAndTheRunningHeightToWholeTwips) {
  FakeFortuneForm form;
  form.measure = [](int index, const std::u16string&) {
    return FakeFortuneForm::Size{index == 1 ? 1000.6 : 900.0, 300.4};
  };
  FakeFortuneScreen screen;
  screen.tppX = 12;
  screen.tppY = 10;
  std::u16string text(4000, u'x');
  text.replace(1899, 2, u"\r\n");
  text.replace(3799, 2, u"\r\n");
  layOutFortune(form, screen, text, 2, 4);

  ASSERT_EQ(form.labels.size(), 3u);
  EXPECT_DOUBLE_EQ(form.labels[2].top, 600.8);  // tops are not rounded
  EXPECT_EQ(form.outerWidth, 1001 + 2 * 2 * 12);
  EXPECT_EQ(form.outerHeight, 900 + 2 * 4 * 10);  // 300, 600, 900: not 901
}

}  // namespace
}  // namespace kismo
