// The component object of class Fortune: the `_Fortune` slots over one
// Fortune, with the hosting's reference counting and dispatch by name.
// Strings cross by value: a put copies the caller's BSTR, a get hands out a
// new BSTR that the caller frees.
#include "hosting/bstr.h"
#include "hosting/dispatch_object.h"
#include "server/component/fortune_component.h"
#include "server/fortune.h"

namespace kismo {
namespace {

const hosting::Dispatcher kFortuneDispatcher{kFortuneProperties, kFortuneProgId};

class FortuneObject final : public hosting::DispatchObject<_Fortune> {
 public:
  FortuneObject()
      : DispatchObject(IID__Fortune, kFortuneDispatcher), fortune_(systemServerEnvironment()) {}

  abi::HRESULT KISMO_CALL get_iFortuneLen(std::int16_t* value) override {
    return access([&] {
      if (value == nullptr) return abi::E_POINTER;
      *value = fortune_.get_iFortuneLen();
      return abi::S_OK;
    });
  }

  // The one failure a client sees: a limit above 32767 does not fit.
  abi::HRESULT KISMO_CALL put_iLimitLength(std::int32_t value) override {
    return access([&] {
      return fortune_.put_iLimitLength(value) ? abi::S_OK : fail(abi::E_OVERFLOW_ERROR, u"Overflow");
    });
  }

  abi::HRESULT KISMO_CALL get_sFortune(abi::BSTR* value) override {
    return getText(value, &Fortune::get_sFortune);
  }

  abi::HRESULT KISMO_CALL put_sFortuneDir(abi::BSTR value) override {
    return putText(value, &Fortune::put_sFortuneDir);
  }

  abi::HRESULT KISMO_CALL get_LastError(abi::BSTR* value) override {
    return getText(value, &Fortune::get_LastError);
  }

  abi::HRESULT KISMO_CALL put_sPreferedLength(abi::BSTR value) override {
    return putText(value, &Fortune::put_sPreferedLength);
  }

  abi::HRESULT KISMO_CALL put_sUseFortuneFile(abi::BSTR value) override {
    return putText(value, &Fortune::put_sUseFortuneFile);
  }

 private:
  // The out-pointer is checked before the read, since reading LastError
  // empties it.
  abi::HRESULT getText(abi::BSTR* value, std::u16string (Fortune::*read)()) {
    return access([&] {
      if (value == nullptr) return abi::E_POINTER;
      *value = nullptr;
      *value = hosting::allocBstr((fortune_.*read)());
      return *value == nullptr ? abi::E_OUTOFMEMORY : abi::S_OK;
    });
  }

  abi::HRESULT putText(abi::BSTR value, void (Fortune::*write)(std::u16string_view)) {
    return access([&] {
      (fortune_.*write)(hosting::bstrToString(value));
      return abi::S_OK;
    });
  }

  Fortune fortune_;
};

}  // namespace

abi::IUnknown* createFortuneObject() { return static_cast<_Fortune*>(new FortuneObject()); }

}  // namespace kismo
