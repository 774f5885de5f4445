// A small component library for the hosting tests: it is built, registered
// and loaded exactly like a real component, through the same hosting code.
#include <limits>

#include "hosting/bstr.h"
#include "hosting/component_module.h"
#include "hosting/dispatch_object.h"
#include "hosting/embedded_data.h"
#include "hosting/sample/sample_interface.h"

namespace kismo::sample {
namespace {

// The two setters share writes_ with get_iWrites, so a client can tell from outside whether a put
// reached the object. Each accessor runs its body inside access, inherited from the base, and the
// body's result becomes the accessor's HRESULT.
class SampleObject final : public hosting::DispatchObject<ISample> {
 public:
  SampleObject();

  abi::HRESULT KISMO_CALL get_iWrites(std::int16_t* value) override {
    return access([&] {
      if (value == nullptr) return abi::E_POINTER;
      *value = writes_;
      return abi::S_OK;
    });
  }

  abi::HRESULT KISMO_CALL put_lLimit(std::int32_t value) override {
    return access([&] {
      // The check comes before the increment, so a refused value leaves the count alone: 32767 is
      // counted, 32768 returns the overflow failure. An accepted value is only counted, not
      // stored.
      if (value > std::numeric_limits<std::int16_t>::max()) return fail(abi::E_OVERFLOW_ERROR, u"Overflow");
      ++writes_;
      return abi::S_OK;
    });
  }

  abi::HRESULT KISMO_CALL get_sName(abi::BSTR* value) override {
    return access([&] {
      if (value == nullptr) return abi::E_POINTER;
      *value = hosting::allocBstr(name_);
      // The caller's pointer is already null when the allocation failed, so E_OUTOFMEMORY never
      // comes with a stale string.
      return *value == nullptr ? abi::E_OUTOFMEMORY : abi::S_OK;
    });
  }

  abi::HRESULT KISMO_CALL put_sName(abi::BSTR value) override {
    return access([&] {
      name_ = hosting::bstrToString(value);
      ++writes_;
      return abi::S_OK;
    });
  }

 private:
  std::int16_t writes_ = 0;
  std::u16string name_ = u"initial";
};

// Both kSample and kDispatcher take this one table, so the description and the dispatching cannot
// drift apart. A new property needs its own number here.
constexpr hosting::PropertyEntry kProperties[] = {
    hosting::readProperty<&ISample::get_iWrites>(u"iWrites", 1),
    hosting::writeProperty<&ISample::put_lLimit>(u"lLimit", 2),
    hosting::readWriteProperty<&ISample::get_sName, &ISample::put_sName>(u"sName", 3),
};

constexpr hosting::ComponentDescription kSample = {
    kSampleProgId, CLSID_Sample,      u"Sample",          IID_ISample, u"ISample", kProperties,
    LIBID_Sample,  u"SampleLibrary", u"Hosting test component", 1,     0};

// One dispatcher serves all SampleObject instances; it holds nothing of a single object's state,
// which lives in writes_ and name_.
const hosting::Dispatcher kDispatcher{kProperties, kSampleProgId};

SampleObject::SampleObject() : DispatchObject(IID_ISample, kDispatcher) {}

// The caller takes over the new object. Converting through ISample fixes which base the IUnknown
// pointer comes from.
abi::IUnknown* createSample() { return static_cast<ISample*>(new SampleObject()); }

}  // namespace

KISMO_EMBED_TYPE_LIBRARY(kSample);
#ifdef SAMPLE_WITHOUT_SELF_REGISTER
KISMO_EMBED_VERSION_BLOCK("[VersionInfo]\nFileVersion=1.0.0\nProductName=Sample\n");
#else
// isSelfRegistering looks only for the presence of the OLESelfRegister key. The variant above
// leaves it out, so runSelfRegistration refuses that build with E_FAIL before loading it.
KISMO_EMBED_VERSION_BLOCK("[VersionInfo]\nFileVersion=1.0.0\nProductName=Sample\nOLESelfRegister=\n");
#endif

}  // namespace kismo::sample

using kismo::abi::GUID;
using kismo::abi::HRESULT;

extern "C" KISMO_COMPONENT_EXPORT HRESULT DllGetClassObject(const GUID* clsid, const GUID* iid,
                                                            void** out) {
  return kismo::hosting::getClassObject(kismo::sample::kSample, &kismo::sample::createSample, clsid,
                                        iid, out);
}

extern "C" KISMO_COMPONENT_EXPORT HRESULT DllCanUnloadNow() { return kismo::hosting::canUnloadNow(); }

extern "C" KISMO_COMPONENT_EXPORT HRESULT DllRegisterServer() {
  return kismo::hosting::registerServer(kismo::sample::kSample);
}

extern "C" KISMO_COMPONENT_EXPORT HRESULT DllUnregisterServer() {
  return kismo::hosting::unregisterServer(kismo::sample::kSample);
}
