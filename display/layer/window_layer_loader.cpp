#include "display/layer/window_layer_loader.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/installation.h"
#include "common/text.h"
#include "display/program/program_location.h"

namespace kismo {
namespace {

using OpenLayerFn = WindowLayer* (*)();

bool environmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// A back end's name: letters and digits only, so it names a file here.
bool plainName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
  });
}

// The back ends to try, in order.
std::vector<std::u16string> pluginNames() {
  const char* chosen = std::getenv("KISMO_WINDOW_LAYER");
  if (chosen != nullptr && *chosen != '\0') {
    if (!plainName(chosen)) return {};
    return {u"libkismo-" + decodeText(chosen) + u".so"};
  }
  if (environmentSet("WAYLAND_DISPLAY")) return {u"libkismo-wayland.so", u"libkismo-x11.so"};
  return {u"libkismo-x11.so"};
}

WindowLayer* openPlugin(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return nullptr;
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto open =
      library == nullptr ? nullptr : reinterpret_cast<OpenLayerFn>(::dlsym(library, kWindowLayerEntry));
  if (open == nullptr) {
    const char* reason = ::dlerror();
    std::fprintf(stderr, "Kismo: cannot load the window layer: %s\n", reason != nullptr ? reason : path.c_str());
    return nullptr;
  }
  return open();
}

}  // namespace

WindowLayer* openWindowLayer(std::u16string_view programDirectory) {
  for (const auto& name : pluginNames()) {
    if (WindowLayer* layer = openPlugin(encodePath(pathInDirectory(privateLibraryDirectory(programDirectory), name)))) {
      return layer;
    }
  }
  return nullptr;
}

}  // namespace kismo
