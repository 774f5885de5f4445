#include "display/cycle/fortune_factory.h"
#include "hosting/component_loader.h"

namespace kismo {
namespace {

class HostedFortuneFactory final : public FortuneFactory {
 public:
  _Fortune* createFortune(std::u16string& error) override {
    void* object = nullptr;
    const auto result = hosting::createInstanceByProgId(kFortuneProgId, IID__Fortune, &object, error);
    if (abi::failed(result) || object == nullptr) {
      if (error.empty()) error = u"the component hosting could not create it";
      return nullptr;
    }
    return static_cast<_Fortune*>(object);
  }
};

}  // namespace

FortuneFactory& hostedFortuneFactory() {
  static HostedFortuneFactory factory;
  return factory;
}

}  // namespace kismo
