// The form `frmFortune` on Qt: a frameless, stay-on-top tool window without
// a taskbar entry, drawn with a thin raised dialog frame, holding the label
// array `lblFortune` of plain-text, self-sizing labels and the timer
// `tmrExit`.
#pragma once

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

#include "display/window/exit_countdown.h"
#include "display/window/fortune_form.h"

namespace kismo {

class FortuneWindow : public QWidget, public FortuneForm {
 public:
  struct Handlers {
    std::function<void()> helpKey;            // F1, with any modifiers
    std::function<void()> characterKey;       // a key that produces a character
    std::function<void(int button)> mouseUp;  // 1 left, 2 right, 4 middle
    // The window closes itself: the countdown has run out, or the window
    // manager asked to close it (Alt+F4 and the like).
    std::function<void()> closing;
  };

  FortuneWindow(FortuneScreen& screen, Handlers handlers);

  // The dialog frame in pixels, drawn around the labels.
  void setFrame(int frameX, int frameY);

  // Font and text colour of label 0, copied by the labels added later.
  void setLabelFont(const QFont& font);
  void setTextColour(const QColor& colour);
  void setBackColour(const QColor& colour);

  // Hides the window and hands no more events on. The window deletes itself
  // once none of its handlers is running: the cycle destroys it from inside
  // them, and the timer may destroy it while F1's box is open.
  void dispose();

  ExitCountdown& countdown() { return countdown_; }
  void setTimerEnabled(bool enabled);

  // FortuneForm
  void addLabel(int index) override;
  void setLabelCaption(int index, std::u16string_view caption) override;
  void setLabelTop(int index, double top) override;
  void showLabel(int index) override;
  double labelTop(int index) override;
  double labelWidth(int index) override;
  double labelHeight(int index) override;
  void setFormSize(double width, double height) override;
  double formWidth() override { return width_; }
  double formHeight() override { return height_; }
  void moveForm(double left, double top) override;
  void setTopmost(bool topmost) override;
  void showForm() override;

 protected:
  bool event(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // Runs one of the handlers, keeping the window alive until it returns.
  template <typename Handler>
  void runHandler(const Handler& handler);

  QLabel* makeLabel();
  void placeLabel(int index);

  FortuneScreen& screen_;
  Handlers handlers_;
  std::vector<QLabel*> labels_;
  std::vector<double> labelTops_;
  int frameX_ = 0;
  int frameY_ = 0;
  double width_ = 0;
  double height_ = 0;
  QColor backColour_;
  QTimer exitTimer_;
  ExitCountdown countdown_;
  bool disposed_ = false;
  int runningHandlers_ = 0;
};

}  // namespace kismo
