// A window layer in memory for the tests of the window logic: fonts whose
// characters are all half the font size wide, forms that record what was
// done to them, and events the test scripts.
#pragma once

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <string>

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
  bool timer = false;
  bool destroyed = false;
};

class FakeWindowLayer : public WindowLayer {
 public:
  PixelRect screen{0, 0, 640, 480};
  PixelRect work{0, 0, 640, 450};
  double dpi = 96;
  std::map<FormId, FakeLayerForm> forms;
  // What each wait for events does; when none is left the display is gone.
  std::deque<std::function<void()>> script;
  LayerEvents* events = nullptr;
  long measuredCharacters = 0;

  static std::int64_t characterWidth(const FontRequest& font) { return std::llround(font.pixelSize / 2); }

  void setEvents(LayerEvents* sink) override { events = sink; }
  PixelRect screenRect() override { return screen; }
  PixelRect workArea() override { return work; }
  double dotsPerInch() override { return dpi; }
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
  void destroyForm(FormId form) override {
    forms.at(form).destroyed = true;
    forms.at(form).timer = false;
  }
  void setGeometry(FormId form, const PixelRect& outer) override { forms.at(form).geometry = outer; }
  void setAnchor(FormId form, FormAnchor anchor) override { forms.at(form).anchor = anchor; }
  void draw(FormId form, const FormScene& scene) override {
    forms.at(form).scene = scene;
    ++forms.at(form).draws;
  }
  void show(FormId form) override { forms.at(form).shown = true; }
  void setTopmost(FormId form, bool topmost) override { forms.at(form).topmost = topmost; }
  void setTimer(FormId form, bool enabled) override { forms.at(form).timer = enabled; }
  void processPendingEvents() override {}
  bool waitForEvents() override {
    if (script.empty()) return false;
    auto next = std::move(script.front());
    script.pop_front();
    next();
    return true;
  }

  // The live form of a kind made last, or null.
  FakeLayerForm* live(FormKind kind) {
    for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
      if (it->second.kind == kind && !it->second.destroyed) return &it->second;
    }
    return nullptr;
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

}  // namespace kismo::testing
