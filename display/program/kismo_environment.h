// Everything the display program's logic reaches outside itself: its
// arguments and location, files, the INI reader, the window services and the
// fortune server. The program wires in the real ones; tests swap in fakes.
#pragma once

#include <string>
#include <vector>

#include "common/file_system.h"
#include "common/program_location.h"
#include "display/cycle/fortune_factory.h"
#include "display/layer/window_services_source.h"
#include "display/program/kismo_files.h"
#include "display/program/warnings.h"
#include "display/settings/profile_reader.h"

namespace kismo {

struct KismoEnvironment {
  std::vector<std::u16string> arguments;  // without the program's name
  ProgramLocation program;
  FileSystem& files;
  ProfileReader& profile;
  WindowServicesSource& windows;
  FortuneFactory& fortunes;
  Warnings& warnings;
  UserFolders folders = currentUserFolders();
};

}  // namespace kismo
