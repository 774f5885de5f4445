/*
 * Asks the component hosting for a fortune object by its registered name and turns the outcome
 * into a Result.
 */
#include "display/cycle/fortune_factory.h"
#include "hosting/component_loader.h"

namespace kismo {
namespace {

class HostedFortuneFactory final : public FortuneFactory {
 public:
  Result<_Fortune*> createFortune() override {
    void* object = nullptr;
    std::u16string error;
    const auto result = hosting::createInstanceByProgId(kFortuneProgId, IID__Fortune, &object, error);
    // A success code with a null object also counts as a failure, so callers never receive null.
    if (abi::failed(result) || object == nullptr) {
      return failure(error.empty() ? u"the component hosting could not create it" : error);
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
