// Loads the Qt window layer as a plugin, so that the program itself links no
// GUI toolkit and the hidden mode starts as fast as a console program. The
// plugin lies in the private library folder: beside the program in the build
// tree or a portable copy, the installation's own folder otherwise.
#include <dlfcn.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "common/installation.h"
#include "common/text.h"
#include "display/console_window_services.h"
#include "display/program_location.h"
#include "display/window_services_source.h"

namespace kismo {
namespace {

constexpr const char16_t* kPluginName = u"libkismo-qt.so";

using CreateServicesFn = WindowServices* (*)(int* argc, char** argv);

class PluginWindowServicesSource final : public WindowServicesSource {
 public:
  PluginWindowServicesSource(std::u16string programDirectory, int* argc, char** argv)
      : programDirectory_(std::move(programDirectory)), argc_(argc), argv_(argv) {}

  WindowServices& services() override {
    if (services_ == nullptr) services_ = loadPlugin();
    if (services_ == nullptr) services_ = &console_;
    return *services_;
  }

  WindowServices* loaded() override { return services_; }

 private:
  // The plugin's services, or null when it is missing or finds no display.
  // A plugin that is there but cannot be loaded is worth a line on standard
  // error; a missing one is simply a build without the window layer.
  WindowServices* loadPlugin() {
    const std::string path = encodePath(pathInDirectory(privateLibraryDirectory(programDirectory_), kPluginName));
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return nullptr;
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto create = library == nullptr
                            ? nullptr
                            : reinterpret_cast<CreateServicesFn>(
                                  ::dlsym(library, kCreateQtWindowServicesSymbol));
    if (create == nullptr) {
      const char* reason = ::dlerror();
      std::fprintf(stderr, "Kismo: cannot load the window layer: %s\n",
                   reason != nullptr ? reason : path.c_str());
      return nullptr;
    }
    return create(argc_, argv_);
  }

  std::u16string programDirectory_;
  int* argc_;
  char** argv_;
  WindowServices* services_ = nullptr;
  ConsoleWindowServices console_;
};

}  // namespace

std::unique_ptr<WindowServicesSource> makePluginWindowServicesSource(
    std::u16string programDirectory, int* argc, char** argv) {
  return std::make_unique<PluginWindowServicesSource>(std::move(programDirectory), argc, argv);
}

}  // namespace kismo
