/*
 * Builds a list of plugin file names from the environment and tries them in order until one
 * returns a layer. Each attempt loads the library, looks up its entry, calls it and, on null, asks
 * the plugin why. An unanswered display travels back in the result, while other problems worth
 * telling go to standard error at once.
 */
#include "display/layer/window_layer_loader.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/file_system.h"
#include "common/installation.h"
#include "common/paths.h"
#include "common/program_location.h"
#include "common/text.h"
#include "display/layer/window_layer_failure.h"
#include "hosting/shared_library.h"

namespace kismo {
namespace {

using OpenLayerFn = WindowLayer* (*)();
using FailureFn = const LayerFailure* (*)();

// A variable set to nothing counts as unset, so an empty KISMO_WINDOW_LAYER leaves the automatic
// order in force.
bool environmentSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// A back end's name: letters and digits only, so it names a file here.
bool plainName(std::string_view name) {
  // Capitals fail as well: "x11" passes, "X11" and "../x11" do not. A refused name gives an empty
  // list, so no other back end is tried in its place.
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

// The plugin's layer; a plugin that is loaded stays loaded for good.
WindowLayer* openPlugin(FileSystem& files, const std::u16string& path, OpenedWindowLayer& opened, bool chosen) {
  const std::string shown = encodePath(path);
  if (!files.exists(path)) {
    if (chosen) std::fprintf(stderr, "Kismo: the chosen window layer %s is not installed\n", shown.c_str());
    return nullptr;
  }
  std::u16string why;
  // Never destroyed: a layer lives until the process ends, and its library
  // must not be unloaded under it by the destructors run at exit.
  static auto& plugins = *new std::vector<hosting::SharedLibrary>;
  auto plugin = hosting::loadSharedLibrary(files, path, hosting::LoadName::held, why);
  const auto open = plugin ? reinterpret_cast<OpenLayerFn>(plugin->findFunction(kWindowLayerEntry)) : nullptr;
  if (open == nullptr) {
    if (plugin) why = u"is not a window layer: it does not export the function " + asciiToU16(kWindowLayerEntry);
    std::fprintf(stderr, "Kismo: the window layer %s %s\n", shown.c_str(), encodeUtf8(why).c_str());
    return nullptr;
  }
  // Looked up before the move below, which empties `plugin`; the pointer stays good because the
  // library stays loaded.
  const auto failed = reinterpret_cast<FailureFn>(plugin->findFunction(kWindowLayerFailureEntry));
  plugins.push_back(std::move(*plugin));
  if (WindowLayer* layer = open()) return layer;
  // Asked only after the open, since the answer describes the last one. A plugin without this
  // function fails silently.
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
  FileSystem& files = systemFileSystem();
  for (const auto& name : pluginNames()) {
    const auto path = pathInDirectory(privateLibraryDirectory(files, programDirectory), name);
    if ((opened.layer = openPlugin(files, path, opened, chosen)) != nullptr) {
      // An earlier plugin may have left its error: when Wayland gives no answer and X11 then
      // opens, the result must carry a layer and no error.
      opened.error.clear();
      break;
    }
  }
  return opened;
}

}  // namespace kismo
