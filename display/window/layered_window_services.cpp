/*
 * Runs one fortune window and at most one modal box over a window layer. createWindow takes a
 * snapshot of the screen that layout and placement then share; font, colours, sDisplay and
 * placeWindow follow in that order and do nothing while no form exists. Input and timer ticks all
 * pass through waitAndHandle, which the main loop, the box's nested loop and processPendingEvents
 * call. Those loops share the queue, the timer, the form and the open box, so a handler deep in
 * one loop can end the others by closing what they wait on.
 */
#include "display/window/layered_window_services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/random_source.h"
#include "display/window/desktop_palette.h"
#include "display/window/information_text.h"
#include "display/window/message_box_layout.h"
#include "display/window/window_placement.h"

namespace kismo {
namespace {

// The thin dialog frame on each side: 3 pixels at 96 dots per inch, as
// many more as a denser screen needs to show it as thick.
std::int32_t dialogFrame(double dotsPerInch) {
  constexpr double kFramePixelsAt96 = 3;
  // lround takes halves away from zero: 144 dots per inch give 4.5 and so 5, 48 give 1.5 and so 2.
  // The lower bound of 1 keeps a frame at very low densities.
  return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::lround(kFramePixelsAt96 * dotsPerInch / 96)));
}

// Where a box goes: the middle of the work area.
PixelRect centredIn(const PixelRect& area, std::int32_t width, std::int32_t height) {
  const std::int32_t left = area.left + (area.right - area.left - width) / 2;
  const std::int32_t top = area.top + (area.bottom - area.top - height) / 2;
  return {left, top, left + width, top + height};
}

bool inside(const PixelRect& rect, std::int32_t x, std::int32_t y) {
  // The right and bottom edges lie outside, so a rectangle from 0 to 10 holds x = 9 but not 10.
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

LayeredWindowServices::LayeredWindowServices(WindowLayer& layer, TimeSource now)
    : layer_(layer), now_(std::move(now)) {}

LayeredWindowServices::~LayeredWindowServices() {
  closeBox();
  form_.reset();
}

std::int32_t LayeredWindowServices::dialogFrameX() {
  // Asks the layer, not screen_, which holds nothing useful until createWindow; callers may want
  // the frame before that.
  const ScreenInfo screen = layer_.screen();
  return screen.dialogFrame ? screen.dialogFrame->x : dialogFrame(screen.dotsPerInch);
}

std::int32_t LayeredWindowServices::dialogFrameY() {
  const ScreenInfo screen = layer_.screen();
  return screen.dialogFrame ? screen.dialogFrame->y : dialogFrame(screen.dotsPerInch);
}

void LayeredWindowServices::createWindow() {
  // Takes down the old window together with its timer and any box it owns, so nothing of it runs
  // on under the new one. The snapshot must come next, because the form is built with its dots per
  // inch.
  destroyWindow();
  screen_ = layer_.screen();
  form_ = std::make_unique<LayerFortuneForm>(layer_, screen_.dotsPerInch);
  form_->setTextColour(paletteColour(PaletteRole::kButtonText));
  form_->setBackColour(paletteColour(PaletteRole::kButton));
  countdown_ = ExitCountdown{};
}

void LayeredWindowServices::setFont(std::u16string_view name, std::int16_t points) {
  if (form_ != nullptr) form_->setFont(name, points);
}

void LayeredWindowServices::setTextColour(std::int32_t oleColour) {
  if (form_ != nullptr) form_->setTextColour(rgbOfOleColour(oleColour, PaletteRole::kButtonText));
}

void LayeredWindowServices::setBackColour(std::int32_t oleColour) {
  if (form_ != nullptr) form_->setBackColour(rgbOfOleColour(oleColour, PaletteRole::kButton));
}

void LayeredWindowServices::sDisplay(std::u16string_view text, std::int32_t frameX, std::int32_t frameY) {
  if (form_ == nullptr) return;
  form_->layOut(text, frameX, frameY);
  form_->fitInto(screen_.workArea);
}

// Works without a form, but createWindow resets the countdown, so a count set before it is lost.
void LayeredWindowServices::lTimeToEnd(std::int32_t ticks) { countdown_.setTicksLeft(ticks); }

void LayeredWindowServices::setTimerEnabled(bool enabled) {
  if (form_ == nullptr) return;
  if (enabled) {
    timer_.start(now_());
  } else {
    timer_.stop();
  }
}

void LayeredWindowServices::placeWindow(std::u16string_view showPosition) {
  if (form_ == nullptr) return;
  const PlacementMode mode = placementModeFor(showPosition);
  const TwipSize size = form_->size();
  const TwipPoint corner = placementFor(mode, size.width, size.height, screen_, processRandom());
  PixelRect outer = outerRectOf(corner, size, twipsPerPixel(screen_));
  // The corner is computed in twips and turned into pixels first. Only a form that had to be cut
  // down to fit is then pushed back inside the work area.
  if (form_->reduced()) outer = keptInside(outer, screen_.workArea);
  form_->show(outer, anchorFor(mode));
}

void LayeredWindowServices::destroyWindow() {
  if (form_ == nullptr) return;
  // A box the window owns goes with it: its nested loop then returns.
  if (box_.id != kNoForm && box_.owner == form_->id()) closeBox();
  timer_.stop();
  // The window leaves the topmost band as it is unloaded.
  layer_.setTopmost(form_->id(), false);
  // Comes last, since the steps above still need the form's id.
  form_.reset();
}

void LayeredWindowServices::messageBox(std::u16string_view text, int style) {
  if (box_.id != kNoForm) return;  // one box at a time: it is modal
  const ScreenInfo screen = layer_.screen();
  const MessageBoxLayout layout = layOutMessageBox(text, style, layer_, screen.dotsPerInch);
  const FormId owner = form_ != nullptr ? form_->id() : kNoForm;
  const FormId id = layer_.createForm(FormKind::kMessageBox, u"Kismo", owner);
  box_ = {id, owner, layout.okButton};
  layer_.moveForm(id, centredIn(screen.workArea, layout.scene.width, layout.scene.height),
                  FormAnchor::kAtPosition);
  layer_.draw(id, layout.scene);
  layer_.show(id);
  // Blocks here until the box is closed by its user or with its owner, or until the display is
  // gone. The timer's remaining time is the timeout, so the countdown goes on under the box and
  // may destroy the fortune window; hence the checks on box_ and form_ afterwards.
  while (box_.id == id && waitAndHandle(timer_.millisecondsLeft(now_()))) {
  }
  if (box_.id == id) closeBox();
  // The box had the keyboard; the fortune window's keys close it.
  if (form_ != nullptr && form_->id() == owner) layer_.show(owner);
}

void LayeredWindowServices::closeBox() {
  if (box_.id == kNoForm) return;
  layer_.destroyForm(box_.id);
  // Clearing the id is what ends the nested loop in messageBox.
  box_ = {};
}

void LayeredWindowServices::processPendingEvents() { waitAndHandle(0); }

int LayeredWindowServices::runEventLoop() {
  // The form and the program's end are tested before each wait, so the loop does not block once
  // either has settled the matter.
  while (form_ != nullptr && !programEnded() && waitAndHandle(timer_.millisecondsLeft(now_()))) {
  }
  if (form_ == nullptr || programEnded()) return 0;
  // The display went away under the window (its server ended, the
  // connection was cut): nobody can close the window any more.
  std::fputs("Kismo: the connection to the display was lost\n", stderr);
  return 1;
}

bool LayeredWindowServices::waitAndHandle(int timeoutMs) {
  std::vector<LayerEvent> arrived;
  // Input a handler's own loop left queued comes first, without waiting.
  if (!layer_.waitForEvents(queue_.empty() ? timeoutMs : 0, arrived)) return false;
  queue_.insert(queue_.end(), arrived.begin(), arrived.end());
  handleQueued();
  // Checked after the input on each pass, so a steady stream of events can't hold up the
  // countdown.
  if (timer_.takeTick(now_())) onTick();
  return true;
}

// One event at a time: a handler may open a box whose own loop handles
// the rest of the queue, in order.
void LayeredWindowServices::handleQueued() {
  while (!queue_.empty()) {
    const LayerEvent event = queue_.front();
    // The event is copied and removed before it is handled: a nested loop would otherwise meet it
    // again at the head of the queue, and a reference into the queue would dangle.
    queue_.pop_front();
    handle(event);
  }
}

void LayeredWindowServices::handle(const LayerEvent& event) {
  switch (event.kind) {
    case LayerEvent::Kind::kKeyPress: onKeyPress(event.form, event.key); break;
    case LayerEvent::Kind::kButtonRelease: onButtonRelease(event.form, event.button, event.x, event.y); break;
    case LayerEvent::Kind::kWheel:
      if (box_.id == kNoForm && isFortune(event.form)) form_->scrollBy(event.steps);
      break;
    case LayerEvent::Kind::kCloseRequest: onCloseRequest(event.form); break;
  }
}

void LayeredWindowServices::onKeyPress(FormId form, KeyPress key) {
  // While a box is open its keys are the only ones that count; those for the fortune window are
  // dropped, not kept for later.
  if (box_.id != kNoForm) {
    const bool answers = key.key == KeyName::kReturn || key.key == KeyName::kEscape || key.key == KeyName::kSpace;
    if (form == box_.id && answers) closeBox();
    return;
  }
  if (!isFortune(form)) return;
  if (key.key == KeyName::kF1) {
    messageBox(informationText(), kMessageInformation);
  } else if (key.producesCharacter && sink_ != nullptr) {
    sink_->onCharacterKey();
  }
}

void LayeredWindowServices::onButtonRelease(FormId form, int button, std::int32_t x, std::int32_t y) {
  if (box_.id != kNoForm) {
    if (form == box_.id && button == kLeftButton && inside(box_.okButton, x, y)) closeBox();
    return;
  }
  if (isFortune(form) && sink_ != nullptr) sink_->onMouseUp(button);
}

void LayeredWindowServices::onTick() {
  if (form_ != nullptr && countdown_.tick()) destroyWindow();
}

void LayeredWindowServices::onCloseRequest(FormId form) {
  // Unlike keys and clicks, a close request for the fortune window is obeyed even under a box, and
  // destroyWindow then closes the box it owns too.
  if (form == box_.id) {
    closeBox();
  } else if (isFortune(form)) {
    destroyWindow();
  }
}

}  // namespace kismo
