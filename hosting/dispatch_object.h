// The common half of a component object with a dual interface: reference
// counting, QueryInterface, dispatch by name over a property table, the
// failure description that clients read through IErrorDescription, and the
// count of live objects that keeps the library loaded.
//
// A class derives from DispatchObject<ItsInterface>, implements the slots of
// ItsInterface and runs each slot's body through access(), which turns an
// escaping exception into a failed HRESULT, so that nothing but HRESULTs
// crosses the library boundary.
#pragma once

#include <atomic>
#include <new>
#include <string>
#include <utility>

#include "hosting/bstr.h"
#include "hosting/component_abi.h"
#include "hosting/dispatch_table.h"
#include "hosting/error_description.h"
#include "hosting/interface_type_info.h"
#include "hosting/module_locks.h"

namespace kismo::hosting {

template <typename Interface>
class DispatchObject : public Interface, public abi::IErrorDescription {
 public:
  DispatchObject(const abi::GUID& interfaceId, const Dispatcher& dispatcher)
      : interfaceId_(interfaceId), dispatcher_(dispatcher) {
    addObject();
  }
  virtual ~DispatchObject() { removeObject(); }
  DispatchObject(const DispatchObject&) = delete;
  DispatchObject& operator=(const DispatchObject&) = delete;

  abi::HRESULT KISMO_CALL QueryInterface(const abi::GUID* iid, void** out) override {
    if (out == nullptr) return abi::E_POINTER;
    *out = nullptr;
    if (iid == nullptr) return abi::E_POINTER;
    if (*iid == abi::IID_IUnknown || *iid == abi::IID_IDispatch || *iid == interfaceId_) {
      *out = static_cast<Interface*>(this);
    } else if (*iid == abi::IID_IErrorDescription) {
      *out = static_cast<abi::IErrorDescription*>(this);
    } else {
      return abi::E_NOINTERFACE;
    }
    AddRef();
    return abi::S_OK;
  }

  std::uint32_t KISMO_CALL AddRef() override { return ++references_; }

             std::uint32_t KISMO_CALL Release() override {
    const std::uint32_t left = --references_;
    if (left == 0) delete this;
    return left;
  }

  // Type information as the platform's clients expect it (see
  // interface_type_info.h).
  abi::HRESULT KISMO_CALL GetTypeInfoCount(std::uint32_t* count) override {
    if (count == nullptr) return abi::E_POINTER;
    *count = interfaceTypeInfoCount();
    return abi::S_OK;
  }

  abi::HRESULT KISMO_CALL GetTypeInfo(std::uint32_t index, std::uint32_t, void** info) override {
    if (info == nullptr) return abi::E_POINTER;
    *info = nullptr;
    if (index >= interfaceTypeInfoCount()) return abi::DISP_E_BADINDEX;
    return interfaceTypeInfo(interfaceId_, info);
  }

  abi::HRESULT KISMO_CALL GetIDsOfNames(const abi::GUID*, char16_t** names, std::uint32_t count,
                                        std::uint32_t, std::int32_t* dispids) override {
    return dispatcher_.idsOfNames(names, count, dispids);
  }

  abi::HRESULT KISMO_CALL Invoke(std::int32_t dispid, const abi::GUID*, std::uint32_t, std::uint16_t flags,
                                 abi::DISPPARAMS* params, abi::VARIANT* result, abi::EXCEPINFO* exception,
                                 std::uint32_t* argErr) override {
    return access([&] {
      return dispatcher_.invoke(static_cast<Interface*>(this), lastError_, dispid, flags, params,
                                result, exception, argErr);
    });
  }

  abi::HRESULT KISMO_CALL GetErrorDescription(abi::BSTR* description) override {
    if (description == nullptr) return abi::E_POINTER;
    *description = nullptr;
    if (lastError_.description.empty()) return abi::S_FALSE;
    *description = allocBstr(lastError_.description);
    return *description == nullptr ? abi::E_OUTOFMEMORY : abi::S_OK;
  }

 protected:
  // Runs one property access: forgets the previous failure, then runs `body`
  // (which returns an HRESULT) and keeps exceptions inside the library. The
  // access holds a reference of its own, so a client that releases the
  // object from an event handler run during the server's yield cannot
  // destroy it under the running call.
  template <typename Body>
  abi::HRESULT access(Body&& body) noexcept {
    AddRef();
    const abi::HRESULT result = runGuarded(std::forward<Body>(body));
    Release();
    return result;
  }

  template <typename Body>
  abi::HRESULT runGuarded(Body&& body) noexcept {
    try {
      lastError_ = CallError{};
      return std::forward<Body>(body)();
    } catch (const std::bad_alloc&) {
      return abi::E_OUTOFMEMORY;
    } catch (...) {
      return abi::E_FAIL;
    }
  }

  // Records `description` as the reason of the current access's failure.
  abi::HRESULT fail(abi::HRESULT code, std::u16string description) {
    lastError_.description = std::move(description);
    return code;
  }

 private:
  std::atomic<std::uint32_t> references_{1};
  const abi::GUID& interfaceId_;
  const Dispatcher& dispatcher_;
  CallError lastError_;
};

}  // namespace kismo::hosting
