// The four exports of libzelnor.so, each handing over to the hosting, and the
// data the library carries in its file: the type library and the version
// block that marks it as self-registering.
#include "common/version.h"
#include "hosting/component_module.h"
#include "hosting/embedded_data.h"
#include "server/component/fortune_component.h"

namespace kismo {
namespace {

KISMO_EMBED_TYPE_LIBRARY(kFortuneComponent);
KISMO_EMBED_VERSION_BLOCK(
    "[VersionInfo]\n"
    "CompanyName=Kismo\n"
    "FileDescription=Zelnor fortune server\n"
    "FileVersion=" KISMO_VERSION "\n"
    "ProductName=Zelnor\n"
    "OLESelfRegister=\n");

}  // namespace
}  // namespace kismo

using kismo::abi::GUID;
using kismo::abi::HRESULT;

extern "C" KISMO_COMPONENT_EXPORT HRESULT DllGetClassObject(const GUID* clsid, const GUID* iid,
                                                            void** out) {
  return kismo::hosting::getClassObject(kismo::kFortuneComponent, &kismo::createFortuneObject, clsid,
                                        iid, out);
}

extern "C" KISMO_COMPONENT_EXPORT HRESULT DllCanUnloadNow() { return kismo::hosting::canUnloadNow(); }

extern "C" KISMO_COMPONENT_EXPORT HRESULT DllRegisterServer() {
  return kismo::hosting::registerServer(kismo::kFortuneComponent);
}

extern "C" KISMO_COMPONENT_EXPORT HRESULT DllUnregisterServer() {
  return kismo::hosting::unregisterServer(kismo::kFortuneComponent);
}
