// A fortune form and screen in memory for the layout and placement tests.
#pragma once

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "display/window/fortune_form.h"

namespace kismo::testing {

struct FakeLabel {
  std::u16string caption;
  double top = 0;
  bool visible = true;
  double width = 0;
  double height = 0;
};

// Labels measure 10 twips per character of their longest line and 300
// twips per line unless a test measures them itself.
class FakeFortuneForm : public FortuneForm {
 public:
  struct Size {
    double width;
    double height;
  };
  // Only "\r\n" breaks a line. "ab\r\ncde" has a longest run of 3 over 2 lines, so it measures 30
  // by 600; an empty caption measures 0 by 300.
  std::function<Size(int index, const std::u16string& caption)> measure = [](int,
                                                                             const std::u16string& c) {
    std::size_t longest = 0, lines = 1, run = 0;
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (c.compare(i, 2, u"\r\n") == 0) {
        // The extra step skips the "\n", so neither character of the pair counts towards a width.
        ++lines, run = 0, ++i;
      } else {
        longest = std::max(longest, ++run);
      }
    }
    return Size{10.0 * longest, 300.0 * lines};
  };

  // Label 0 exists from the start. Its size is set by hand and not by measure, which would give
  // 190 for these 19 characters; setting a caption replaces it.
  std::vector<FakeLabel> labels{FakeLabel{u"The Quick Brown Fox", 0, true, 2250, 300}};
  double outerWidth = 2250, outerHeight = 2520;
  double left = 3660, top = 4200;
  // Records, in order, added labels, moves, topmost changes and showing the form; caption, size
  // and label visibility changes leave no entry.
  std::vector<std::string> calls;

  void addLabel(int index) override {
    calls.push_back("addLabel");
    // Labels must be added one after another: with only label 0 present, the next index has to be
    // 1. The call is already recorded when this throws.
    if (index != static_cast<int>(labels.size())) throw std::logic_error("labels out of order");
    // A new label takes label 0's current caption, top and size, but stays hidden until showLabel.
    FakeLabel copy = labels[0];
    copy.visible = false;
    labels.push_back(copy);
  }
  void setLabelCaption(int index, std::u16string_view caption) override {
    // at() throws for an index that was never added, so a test fails at once.
    auto& label = labels.at(index);
    label.caption = caption;
    const Size size = measure(index, label.caption);
    label.width = size.width;
    label.height = size.height;
  }
  void setLabelTop(int index, double value) override { labels.at(index).top = value; }
  void showLabel(int index) override { labels.at(index).visible = true; }
  double labelTop(int index) override { return labels.at(index).top; }
  double labelWidth(int index) override { return labels.at(index).width; }
  double labelHeight(int index) override { return labels.at(index).height; }
  void setFormSize(double w, double h) override { outerWidth = w, outerHeight = h; }
  double formWidth() override { return outerWidth; }
  double formHeight() override { return outerHeight; }
  void moveForm(double l, double t) override {
    calls.push_back("move");
    left = l, top = t;
  }
  void setTopmost(bool topmost) override { calls.push_back(topmost ? "topmost" : "notopmost"); }
  void showForm() override { calls.push_back("show"); }
};

// A 640 x 480 pixel screen at 15 twips per pixel.
class FakeFortuneScreen : public FortuneScreen {
 public:
  // Width and height are derived from these: 640 * 15 = 9600 twips by 480 * 15 = 7200.
  double tppX = 15, tppY = 15;
  double pixelsWide = 640, pixelsHigh = 480;
  // In pixels, unlike the form's twips.
  PixelRect taskbar{-2, 450, 642, 482};
  int taskbarQueries = 0;

  double twipsPerPixelX() override { return tppX; }
  double twipsPerPixelY() override { return tppY; }
  double width() override { return pixelsWide * tppX; }
  double height() override { return pixelsHigh * tppY; }
  PixelRect taskbarRect() override {
    // Lets a test check how often the taskbar was asked for.
    ++taskbarQueries;
    return taskbar;
  }
};

}  // namespace kismo::testing
