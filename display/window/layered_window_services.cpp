#include "display/window/layered_window_services.h"

#include <optional>

#include "common/random_source.h"
#include "display/window/desktop_palette.h"
#include "display/window/form_layout.h"
#include "display/window/information_text.h"
#include "display/window/message_box_layout.h"
#include "display/window/window_placement.h"

namespace kismo {
namespace {

// The thin dialog frame, in pixels on each side.
constexpr std::int32_t kDialogFrame = 3;

// Where a box goes: the middle of the work area.
PixelRect centredIn(const PixelRect& area, std::int32_t width, std::int32_t height) {
  const std::int32_t left = area.left + (area.right - area.left - width) / 2;
  const std::int32_t top = area.top + (area.bottom - area.top - height) / 2;
  return {left, top, left + width, top + height};
}

FormAnchor anchorFor(PlacementMode mode) {
  switch (mode) {
    case PlacementMode::kCenter: return FormAnchor::kCentred;
    case PlacementMode::kAppBar: return FormAnchor::kAgainstPanel;
    case PlacementMode::kRandom: break;
  }
  return FormAnchor::kAtPosition;
}

bool inside(const PixelRect& rect, std::int32_t x, std::int32_t y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

LayeredWindowServices::LayeredWindowServices(WindowLayer& layer) : layer_(layer), screen_(layer) {
  layer_.setEvents(this);
}

LayeredWindowServices::~LayeredWindowServices() {
  closeBox();
  form_.reset();
  layer_.setEvents(nullptr);
}

std::int32_t LayeredWindowServices::dialogFrameX() { return kDialogFrame; }
std::int32_t LayeredWindowServices::dialogFrameY() { return kDialogFrame; }

void LayeredWindowServices::createWindow() {
  destroyWindow();
  form_ = std::make_unique<LayerFortuneForm>(layer_, screen_);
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
  form_->setFrame(frameX, frameY);
  layOutFortune(*form_, screen_, text, frameX, frameY);
  form_->fitInto(layer_.workArea());
}

void LayeredWindowServices::lTimeToEnd(std::int32_t ticks) { countdown_.setTicksLeft(ticks); }

void LayeredWindowServices::setTimerEnabled(bool enabled) {
  if (form_ != nullptr) layer_.setTimer(form_->id(), enabled);
}

void LayeredWindowServices::placeWindow(std::u16string_view showPosition) {
  if (form_ == nullptr) return;
  std::optional<PixelRect> confine;
  if (form_->reduced()) confine = layer_.workArea();
  layer_.setAnchor(form_->id(), anchorFor(placementModeFor(showPosition)));
  placeFortuneWindow(*form_, screen_, showPosition, processRandom(), confine);
}

void LayeredWindowServices::destroyWindow() {
  if (form_ == nullptr) return;
  // A box the window owns goes with it: its nested loop then returns.
  if (box_.id != kNoForm && box_.owner == form_->id()) closeBox();
  form_->setTopmost(false);
  form_.reset();
}

void LayeredWindowServices::messageBox(std::u16string_view text, int style) {
  if (box_.id != kNoForm) return;  // one box at a time: it is modal
  const MessageBoxLayout layout = layOutMessageBox(text, style, layer_);
  const FormId owner = form_ != nullptr ? form_->id() : kNoForm;
  const FormId id = layer_.createForm(FormKind::kMessageBox, u"Kismo", owner);
  box_ = {id, owner, layout.okButton};
  layer_.setGeometry(id, centredIn(layer_.workArea(), layout.scene.width, layout.scene.height));
  layer_.draw(id, layout.scene);
  layer_.show(id);
  while (box_.id == id && layer_.waitForEvents()) {
  }
  if (box_.id == id) closeBox();
  // The box had the keyboard; the fortune window's keys close it.
  if (form_ != nullptr && form_->id() == owner) layer_.show(owner);
}

void LayeredWindowServices::closeBox() {
  if (box_.id == kNoForm) return;
  layer_.destroyForm(box_.id);
  box_ = {};
}

void LayeredWindowServices::processPendingEvents() { layer_.processPendingEvents(); }

int LayeredWindowServices::runEventLoop() {
  while (form_ != nullptr && layer_.waitForEvents()) {
  }
  return 0;
}

void LayeredWindowServices::onKeyPress(FormId form, KeyPress key) {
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

void LayeredWindowServices::onWheel(FormId form, int steps) {
  if (box_.id == kNoForm && isFortune(form)) form_->scrollBy(steps);
}

void LayeredWindowServices::onTimer(FormId form) {
  if (isFortune(form) && countdown_.tick()) destroyWindow();
}

void LayeredWindowServices::onCloseRequest(FormId form) {
  if (form == box_.id) {
    closeBox();
  } else if (isFortune(form)) {
    destroyWindow();
  }
}

}  // namespace kismo
