// The program exports `kismo_process_pending_events` (see
// common/event_yield.h) so that the server's long loops can let the window's
// events run. It reaches the window services only once they are loaded.
#pragma once

#include "display/layer/window_services_source.h"

namespace kismo {

// The source whose loaded services the exported function pumps; null stops
// it.
void exportPendingEventsOf(WindowServicesSource* source);

}  // namespace kismo
