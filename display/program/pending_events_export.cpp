/*
 * Keeps one process-wide pointer to a source of window services, through which an exported C
 * function runs pending events; a null pointer or services not yet loaded make that call do
 * nothing.
 */
#include "display/program/pending_events_export.h"

#include "common/host_function.h"

namespace kismo {
namespace {

WindowServicesSource* exportedSource = nullptr;

}  // namespace

void exportPendingEventsOf(WindowServicesSource* source) { exportedSource = source; }

}  // namespace kismo

extern "C" KISMO_HOST_EXPORT void kismo_process_pending_events() {
  if (kismo::exportedSource == nullptr) return;
  if (auto* services = kismo::exportedSource->loaded()) services->processPendingEvents();
}
