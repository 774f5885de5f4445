// Why a window layer plugin opened no layer. Besides its entry
// (window_layer.h) a plugin exports, with C linkage,
//
//   const kismo::LayerFailure* kismo_window_layer_failure();
//
// which describes its last failed open (null after a successful one).
#pragma once

namespace kismo {

enum class LayerFailureKind : int {
  // The session names no display of this kind: nothing worth saying.
  kNoDisplay = 0,
  // The display is there but this layer cannot run on it (no connection,
  // a protocol the layer needs is missing): worth saying when the user
  // asked for this layer.
  kCannotRun = 1,
  // The display accepted the connection and did not answer in time: an
  // error, whichever layer was asked for.
  kNoAnswer = 2,
};

struct LayerFailure {
  LayerFailureKind kind = LayerFailureKind::kNoDisplay;
  const char* reason = "";
};

inline constexpr const char* kWindowLayerFailureEntry = "kismo_window_layer_failure";

// How long a layer waits for its display to answer while it connects.
inline constexpr int kDisplayAnswerSeconds = 5;

}  // namespace kismo
