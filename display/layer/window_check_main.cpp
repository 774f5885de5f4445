// kismo-window-check: shows a text in the fortune window through the window
// layer plugin and prints the window's events, for tests and benchmarks
// under a test display. It plays a small fortune cycle: a right click shows
// the text again in a new window; a key or another click closes the window,
// which ends the program.
//
//   kismo-window-check [--text=TEXT | --text-file=PATH] [--mode=CENTER]
//                      [--fore=OLE] [--back=OLE] [--autoexit=TICKS]
//                      [--font=NAME] [--size=POINTS] [--information-box]
//                      [--message=TEXT [--style=16|64]]
//
// In --text, the two characters \n stand for a line break. Colours are OLE
// colours, in decimal or with 0x in hexadecimal. --information-box opens
// the information box over the first window at once, as F1 does, so a
// countdown is sure to run out under it. The program prints "shown N" when
// window N is up, "box closed" when that box is gone, "key", "mouse BUTTON"
// and at the end "exit STATUS".
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "common/program_location.h"
#include "common/text.h"
#include "display/layer/window_layer_loader.h"
#include "display/window/information_text.h"
#include "display/window/layered_window_services.h"

namespace {

using kismo::WindowServices;

struct Options {
  std::u16string text = u"The Quick Brown Fox";
  std::u16string mode = u"CENTER";
  std::int32_t fore = static_cast<std::int32_t>(0x80000012);
  std::int32_t back = static_cast<std::int32_t>(0x8000000F);
  int autoExit = -1;
  std::u16string message;
  int style = kismo::kMessageInformation;
  std::u16string font = u"Sans";
  std::int16_t size = 12;
  bool informationBox = false;
};

std::u16string withCrLf(std::string text, std::string_view lineBreak) {
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    if (text.compare(at, lineBreak.size(), lineBreak) == 0) {
      out += "\r\n";
      at += lineBreak.size();
    } else {
      out += text[at++];
    }
  }
  return kismo::decodeText(out);
}

Options parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto value = [&](std::string_view name) -> std::optional<std::string> {
      if (arg.rfind(name, 0) != 0) return std::nullopt;
      return arg.substr(name.size());
    };
    if (auto v = value("--text=")) options.text = withCrLf(*v, "\\n");
    if (auto v = value("--text-file=")) {
      std::ifstream file(*v, std::ios::binary);
      std::stringstream bytes;
      bytes << file.rdbuf();
      options.text = withCrLf(bytes.str(), "\n");
    }
    if (auto v = value("--mode=")) options.mode = kismo::decodeText(*v);
    if (auto v = value("--fore=")) options.fore = static_cast<std::int32_t>(std::stoul(*v, nullptr, 0));
    if (auto v = value("--back=")) options.back = static_cast<std::int32_t>(std::stoul(*v, nullptr, 0));
    if (auto v = value("--autoexit=")) options.autoExit = std::stoi(*v);
    if (auto v = value("--message=")) options.message = withCrLf(*v, "\\n");
    if (auto v = value("--style=")) options.style = std::stoi(*v);
    if (auto v = value("--font=")) options.font = kismo::decodeText(*v);
    if (auto v = value("--size=")) options.size = static_cast<std::int16_t>(std::stoi(*v));
    if (arg == "--information-box") options.informationBox = true;
  }
  return options;
}

class Cycle : public kismo::WindowEvents {
 public:
  Cycle(WindowServices& window, Options options) : window_(window), options_(std::move(options)) {}

  void show() {
    window_.createWindow();
    window_.setFont(options_.font, options_.size);
    window_.setTextColour(options_.fore);
    window_.setBackColour(options_.back);
    window_.sDisplay(options_.text, window_.dialogFrameX(), window_.dialogFrameY());
    window_.placeWindow(options_.mode);
    window_.setTimerEnabled(false);
    if (options_.autoExit >= 0) {
      window_.lTimeToEnd(options_.autoExit);
      window_.setTimerEnabled(true);
    }
    std::cout << "shown " << ++shown_ << std::endl;
  }

  void onCharacterKey() override {
    std::cout << "key" << std::endl;
    window_.destroyWindow();
  }

  void onMouseUp(int button) override {
    std::cout << "mouse " << button << std::endl;
    window_.destroyWindow();
    window_.processPendingEvents();
    if (button == kismo::kRightButton) show();
  }

 private:
  WindowServices& window_;
  Options options_;
  int shown_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const Options options = parse(argc, argv);
  kismo::WindowLayer* layer = kismo::openWindowLayer(kismo::currentProgramLocation().directory).layer;
  if (layer == nullptr) {
    std::cout << "no display" << std::endl;
    return 3;
  }
  kismo::LayeredWindowServices services(*layer);
  WindowServices* window = &services;
  if (!options.message.empty()) {
    window->messageBox(options.message, options.style);
    std::cout << "exit 0" << std::endl;
    return 0;
  }
  Cycle cycle(*window, options);
  window->setEventSink(&cycle);
  cycle.show();
  if (options.informationBox) {
    window->messageBox(kismo::informationText(), kismo::kMessageInformation);
    std::cout << "box closed" << std::endl;
  }
  window->processPendingEvents();
  const int status = window->runEventLoop();
  std::cout << "exit " << status << std::endl;
  return status;
}
