// The connection to a Wayland compositor and the globals Kismo binds: the
// compositor, shared memory, the first seat, every output, the layer shell,
// the xdg window manager base and, where offered, the decoration manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "display/wayland/layer_anchoring.h"

struct wl_compositor;
struct wl_display;
struct wl_output;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zxdg_decoration_manager_v1;

namespace kismo {

class WaylandConnection {
 public:
  // Connects to the compositor named by WAYLAND_DISPLAY (or its default)
  // and binds the globals. Null when no compositor answers or it lacks any
  // of the compositor, shared memory, an output, the layer shell or the
  // xdg window manager base (for message boxes), which Kismo's windows
  // cannot do without; `why` then says which.
  static std::unique_ptr<WaylandConnection> open(std::string& why);

  ~WaylandConnection();
  WaylandConnection(const WaylandConnection&) = delete;
  WaylandConnection& operator=(const WaylandConnection&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  wl_seat* seat() const { return seat_; }
  zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
  std::uint32_t layerShellVersion() const { return layerShellVersion_; }
  xdg_wm_base* windowManagerBase() const { return windowManagerBase_; }
  // Null when the compositor lets no window ask for its title bar.
  zxdg_decoration_manager_v1* decorationManager() const { return decorationManager_; }
  // What each output reports of itself, in the order the compositor
  // announced them.
  std::vector<OutputInfo> outputs() const;

  // Sends what is queued and waits until the compositor has answered it.
  // False when the connection broke.
  bool roundtrip();

 private:
  WaylandConnection() = default;

  static void onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                       const char* interface, std::uint32_t version);
  static void onGlobalRemove(void* data, wl_registry* registry, std::uint32_t name);
  static void onPing(void* data, xdg_wm_base* base, std::uint32_t serial);
  struct Output;

  static void onOutputGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t, std::int32_t, const char*, const char*, std::int32_t);
  static void onOutputMode(void* data, wl_output* output, std::uint32_t flags,
                           std::int32_t width, std::int32_t height, std::int32_t refresh);
  static void onOutputDone(void* data, wl_output* output);
  static void onOutputScale(void* data, wl_output* output, std::int32_t factor);

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  wl_seat* seat_ = nullptr;
  std::vector<std::unique_ptr<Output>> outputs_;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  std::uint32_t layerShellVersion_ = 0;
  xdg_wm_base* windowManagerBase_ = nullptr;
  zxdg_decoration_manager_v1* decorationManager_ = nullptr;
};

}  // namespace kismo
