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
#include "display/layer/window_layer_failure.h"

namespace kismo {
namespace {

using OpenLayerFn = WindowLayer* (*)();
using FailureFn = const LayerFailure* (*)();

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
    if (!plainName(chosen)) {
      std::fprintf(stderr, "Kismo: KISMO_WINDOW_LAYER names no window layer: %s\n", chosen);
      return {};
    }
    return {u"libkismo-" + decodeText(chosen) + u".so"};
  }
  if (environmentSet("WAYLAND_DISPLAY")) return {u"libkismo-wayland.so", u"libkismo-x11.so"};
  return {u"libkismo-x11.so"};
}

WindowLayer* openPlugin(const std::string& path, OpenedWindowLayer& opened, bool chosen) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (chosen) std::fprintf(stderr, "Kismo: the chosen window layer %s is not installed\n", path.c_str());
    return nullptr;
  }
  void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  const auto open =
      library == nullptr ? nullptr : reinterpret_cast<OpenLayerFn>(::dlsym(library, kWindowLayerEntry));
  if (open == nullptr) {
    const char* reason = ::dlerror();
    std::fprintf(stderr, "Kismo: cannot load the window layer: %s\n", reason != nullptr ? reason : path.c_str());
    return nullptr;
  }
  if (WindowLayer* layer = open()) return layer;
  const auto failed = reinterpret_cast<FailureFn>(::dlsym(library, kWindowLayerFailureEntry));
  const LayerFailure* failure = failed != nullptr ? failed() : nullptr;
  if (failure == nullptr) return nullptr;
  if (failure->kind == LayerFailureKind::kNoAnswer) {
    opened.error = decodeText(failure->reason);
  } else if (chosen) {
    std::fprintf(stderr, "Kismo: the chosen window layer cannot run: %s\n", failure->reason);
  }
  return nullptr;
}

}  // namespace

OpenedWindowLayer openWindowLayer(std::u16string_view programDirectory) {
  OpenedWindowLayer opened;
  const bool chosen = environmentSet("KISMO_WINDOW_LAYER");
  for (const auto& name : pluginNames()) {
    const auto path = encodePath(pathInDirectory(privateLibraryDirectory(programDirectory), name));
    if ((opened.layer = openPlugin(path, opened, chosen)) != nullptr) {
      opened.error.clear();
      break;
    }
  }
  return opened;
}

}  // namespace kismo
