/*
 * Connects to the compositor, binds the globals the layer needs and keeps track of each output's
 * size and scale. open() registers the registry listener and makes two round trips, in which the
 * static handlers fill the connection object passed to them as user data. Output events are
 * collected per output and published as an OutputInfo, which outputs() copies out. Handlers run
 * only while events are dispatched, so nothing here changes between dispatches. The destructor
 * also cleans up after an open() that gave up halfway.
 */
#include "display/wayland/wayland_connection.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include "layer_shell-client-protocol.h"
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace kismo {
namespace {

// The newest version of each global that this client speaks.
constexpr std::uint32_t kCompositorVersion = 4;
constexpr std::uint32_t kSeatVersion = 5;     // axis_discrete for wheel steps
constexpr std::uint32_t kOutputVersion = 2;   // scale and done
constexpr std::uint32_t kLayerShellVersion = 4;  // on-demand keyboard

// Binding a higher version than the compositor offers is a protocol error, so the lower of the two
// is used: with 5 wanted, an offer of 7 binds 5 and an offer of 3 binds 3.
template <typename Proxy>
Proxy* bind(wl_registry* registry, std::uint32_t name, const wl_interface* interface,
            std::uint32_t offered, std::uint32_t wanted) {
  return static_cast<Proxy*>(
      wl_registry_bind(registry, name, interface, std::min(offered, wanted)));
}

}  // namespace

// The raw mode and rotation are held here until the done event, because the final width and height
// depend on both.
struct WaylandConnection::Output {
  wl_output* proxy = nullptr;
  OutputInfo info;
  std::int32_t modeWidth = 0;
  std::int32_t modeHeight = 0;
  bool turned = false;  // a quarter or three quarters around
};

std::unique_ptr<WaylandConnection> WaylandConnection::open(std::string& why) {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    why = "cannot connect to the Wayland compositor";
    return nullptr;
  }
  // From here on the connection owns the display, so each early return below disconnects through
  // the destructor. The object stays at one heap address, which lets the handlers hold a plain
  // pointer to it.
  std::unique_ptr<WaylandConnection> connection(new WaylandConnection);
  connection->display_ = display;
  connection->registry_ = wl_display_get_registry(display);
  static const wl_registry_listener registryListener{onGlobal, onGlobalRemove};
  wl_registry_add_listener(connection->registry_, &registryListener, connection.get());
  // The first round binds the globals, the second brings the output's
  // mode and scale.
  if (!connection->roundtrip() || !connection->roundtrip()) {
    why = "the Wayland compositor closed the connection";
    return nullptr;
  }
  // Seat and decoration manager are not in this list: the connection opens without them, and their
  // pointers may then be null. The first missing entry is the one named in `why`.
  const std::pair<const void*, const char*> needed[] = {
      {connection->compositor_, "wl_compositor"},        {connection->shm_, "wl_shm"},
      {connection->outputs_.empty() ? nullptr : connection->outputs_.front().get(), "output"},                   {connection->layerShell_, "layer shell (zwlr_layer_shell_v1)"},
      {connection->windowManagerBase_, "xdg_wm_base"},
  };
  for (const auto& [global, name] : needed) {
    if (global == nullptr) {
      why = std::string("the Wayland compositor offers no ") + name;
      return nullptr;
    }
  }
  return connection;
}

WaylandConnection::~WaylandConnection() {
  if (decorationManager_ != nullptr) zxdg_decoration_manager_v1_destroy(decorationManager_);
  if (windowManagerBase_ != nullptr) xdg_wm_base_destroy(windowManagerBase_);
  if (layerShell_ != nullptr) {
    // The destroy request exists only from a certain protocol version on, and sending it to an
    // older object would be an error. For those, only the client-side proxy is freed.
    if (layerShellVersion_ >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
      zwlr_layer_shell_v1_destroy(layerShell_);
    } else {
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(layerShell_));
    }
  }
  for (const auto& output : outputs_) wl_output_destroy(output->proxy);
  if (seat_ != nullptr) wl_seat_destroy(seat_);
  if (shm_ != nullptr) wl_shm_destroy(shm_);
  if (compositor_ != nullptr) wl_compositor_destroy(compositor_);
  if (registry_ != nullptr) wl_registry_destroy(registry_);
  // The display goes last, since every proxy above belongs to it.
  wl_display_disconnect(display_);
}

// Returns copies in the order the outputs were announced. An output that has not had its done
// event yet shows a width and height of 0.
std::vector<OutputInfo> WaylandConnection::outputs() const {
  std::vector<OutputInfo> infos;
  for (const auto& output : outputs_) infos.push_back(output->info);
  return infos;
}

// Blocks until the compositor has answered everything sent so far, and runs the event handlers
// meanwhile. False means that the connection failed.
bool WaylandConnection::roundtrip() { return wl_display_roundtrip(display_) >= 0; }

void WaylandConnection::onGlobal(void* data, wl_registry* registry, std::uint32_t name,
                                 const char* interface, std::uint32_t version) {
  auto* self = static_cast<WaylandConnection*>(data);
  const auto is = [interface](const wl_interface& wanted) {
    return std::strcmp(interface, wanted.name) == 0;
  };
  // For every kind except outputs the first global wins; the null checks keep a second one from
  // replacing, and so leaking, the first.
  if (is(wl_compositor_interface) && self->compositor_ == nullptr) {
    self->compositor_ = bind<wl_compositor>(registry, name, &wl_compositor_interface, version,
                                            kCompositorVersion);
  } else if (is(wl_shm_interface) && self->shm_ == nullptr) {
    self->shm_ = bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (is(wl_seat_interface) && self->seat_ == nullptr) {
    self->seat_ = bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
  } else if (is(wl_output_interface)) {
    // Each Output is allocated on its own because its address becomes the listener's user data,
    // and growing the vector must not move it.
    auto& output = self->outputs_.emplace_back(std::make_unique<Output>());
    output->proxy = bind<wl_output>(registry, name, &wl_output_interface, version, kOutputVersion);
    // Bound at version 2: the name and description events never come.
    static const wl_output_listener outputListener{
        onOutputGeometry, onOutputMode, onOutputDone, onOutputScale, nullptr, nullptr};
    wl_output_add_listener(output->proxy, &outputListener, output.get());
  } else if (is(zwlr_layer_shell_v1_interface) && self->layerShell_ == nullptr) {
    // The version actually bound is remembered for the destructor, which has to know whether the
    // destroy request is available.
    self->layerShellVersion_ = std::min(version, kLayerShellVersion);
    self->layerShell_ = bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface,
                                                  version, kLayerShellVersion);
  } else if (is(xdg_wm_base_interface) && self->windowManagerBase_ == nullptr) {
    self->windowManagerBase_ =
        bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 1);
    static const xdg_wm_base_listener baseListener{onPing};
    xdg_wm_base_add_listener(self->windowManagerBase_, &baseListener, self);
  } else if (is(zxdg_decoration_manager_v1_interface) && self->decorationManager_ == nullptr) {
    self->decorationManager_ = bind<zxdg_decoration_manager_v1>(
        registry, name, &zxdg_decoration_manager_v1_interface, version, 1);
  }
}

void WaylandConnection::onGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// A compositor may treat a client that leaves pings unanswered as hung, so events have to be
// dispatched regularly for this to run.
void WaylandConnection::onPing(void*, xdg_wm_base* base, std::uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}

void WaylandConnection::onOutputGeometry(void* data, wl_output*, std::int32_t, std::int32_t,
                                         std::int32_t, std::int32_t, std::int32_t, const char*,
                                         const char*, std::int32_t transform) {
  // The odd transforms (90 and 270 degrees, flipped or not) swap the sides.
  static_cast<Output*>(data)->turned = (transform & 1) != 0;
}

void WaylandConnection::onOutputMode(void* data, wl_output*, std::uint32_t flags,
                                     std::int32_t width, std::int32_t height, std::int32_t) {
  // Modes that are merely available are skipped; only the current one describes what is shown.
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  auto* output = static_cast<Output*>(data);
  output->modeWidth = width;
  output->modeHeight = height;
}

// Done marks the end of a batch of changes, so the size is computed here from a matching mode and
// rotation: a 1920 x 1080 mode turned by a quarter becomes 1080 x 1920.
void WaylandConnection::onOutputDone(void* data, wl_output*) {
  auto* output = static_cast<Output*>(data);
  output->info.width = output->turned ? output->modeHeight : output->modeWidth;
  output->info.height = output->turned ? output->modeWidth : output->modeHeight;
}

void WaylandConnection::onOutputScale(void* data, wl_output*, std::int32_t factor) {
  // The scale does not depend on the rotation, so it is stored at once instead of waiting for
  // done. The floor of 1 keeps it usable as a divisor.
  static_cast<Output*>(data)->info.scale = std::max(factor, 1);
}

}  // namespace kismo
