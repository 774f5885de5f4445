// A window layer in memory for the tests of the window logic: fonts whose
// characters are all half the font size wide, forms that record what was
// done to them, input the test queues, and a clock that moves only when a
// wait for input runs out.
#pragma once

#include <chrono>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "display/layer/window_layer.h"

namespace kismo::testing {

struct FakeLayerForm {
  FormKind kind = FormKind::kFortune;
  std::u16string title;
  FormId owner = kNoForm;
  PixelRect geometry;
  FormAnchor anchor = FormAnchor::kAtPosition;
  FormScene scene;
  int draws = 0;
  bool shown = false;
  bool topmost = false;
  bool destroyed = false;
};

class FakeWindowLayer : public WindowLayer {
 public:
  using Clock = std::chrono::steady_clock;

  ScreenInfo info{{0, 0, 640, 480}, {0, 0, 640, 450}, std::nullopt, 96, std::nullopt};
  std::map<FormId, FakeLayerForm> forms;
  // Input the next wait returns.
  std::vector<LayerEvent> input;
  // What each wait for input that finds none queued does; a step that
  // queues no input lets the wait run out. When no step is left the
  // display is gone.
  std::deque<std::function<void()>> script;
  Clock::time_point now{};
  int lastTimeout = 0;
  // The moves, topmost switches and showings, in order.
  std::vector<std::string> log;
  long measuredCharacters = 0;

  static std::int64_t characterWidth(const FontRequest& font) { return std::llround(font.pixelSize / 2); }

  // The clock the window logic's timer reads.
  std::function<Clock::time_point()> clock() {
    return [this] { return now; };
  }

  ScreenInfo screen() override { return info; }
  FontMetrics fontMetrics(const FontRequest& font) override {
    const auto height = static_cast<std::int32_t>(std::llround(font.pixelSize * 1.25));
    return {height, height * 4 / 5};
  }
  std::int64_t textWidth(const FontRequest& font, std::u16string_view line) override {
    measuredCharacters += static_cast<long>(line.size());
    return static_cast<std::int64_t>(line.size()) * characterWidth(font);
  }
  FormId createForm(FormKind kind, std::u16string_view title, FormId owner) override {
    const FormId id = ++lastId_;
    FakeLayerForm form;
    form.kind = kind;
    form.title = title;
    form.owner = owner;
    forms[id] = form;
    return id;
  }
  void destroyForm(FormId form) override { forms.at(form).destroyed = true; }
  void moveForm(FormId form, const PixelRect& outer, FormAnchor anchor) override {
    forms.at(form).geometry = outer;
    forms.at(form).anchor = anchor;
    log.push_back("move");
  }
  void draw(FormId form, const FormScene& scene) override {
    forms.at(form).scene = scene;
    ++forms.at(form).draws;
  }
  void show(FormId form) override {
    forms.at(form).shown = true;
    log.push_back("show");
  }
  void setTopmost(FormId form, bool topmost) override {
    forms.at(form).topmost = topmost;
    log.push_back(topmost ? "topmost" : "notopmost");
  }
  bool waitForEvents(int timeoutMs, std::vector<LayerEvent>& events) override {
    lastTimeout = timeoutMs;
    if (input.empty() && timeoutMs != 0) {
      if (script.empty()) return false;
      auto next = std::move(script.front());
      script.pop_front();
      next();
      if (input.empty() && timeoutMs > 0) now += std::chrono::milliseconds(timeoutMs);
    }
    events.insert(events.end(), input.begin(), input.end());
    input.clear();
    return true;
  }

  // The live form of a kind made last, or null.
  FakeLayerForm* live(FormKind kind) {
    const FormId id = liveId(kind);
    return id == kNoForm ? nullptr : &forms.at(id);
  }
  FormId liveId(FormKind kind) {
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
      if (it->second.kind == kind && !it->second.destroyed) return it->first;
    }
    return kNoForm;
  }

 private:
  FormId lastId_ = 0;
};

// Input as the layer reports it.
inline LayerEvent keyPress(FormId form, KeyPress key) {
  return {.kind = LayerEvent::Kind::kKeyPress, .form = form, .key = key};
}
inline LayerEvent buttonRelease(FormId form, int button, std::int32_t x, std::int32_t y) {
  return {.kind = LayerEvent::Kind::kButtonRelease, .form = form, .button = button, .x = x, .y = y};
}
inline LayerEvent wheel(FormId form, int steps) {
  return {.kind = LayerEvent::Kind::kWheel, .form = form, .steps = steps};
}
inline LayerEvent closeRequest(FormId form) { return {LayerEvent::Kind::kCloseRequest, form}; }

}  // namespace kismo::testing
