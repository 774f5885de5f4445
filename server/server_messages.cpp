/*
 * Joins labels, paths and descriptions into UTF-16 error texts and turns an exception into a
 * description.
 */
#include "server/server_messages.h"

#include <new>

#include "common/text.h"

namespace kismo {

std::u16string errorMessage(std::u16string_view label, std::u16string_view description) {
  std::u16string message = u"ZELNOR: An error occured in ";
  message += label;
  message += u"! ";
  message += description;
  return message;
}

std::u16string pathError(std::u16string_view path, std::u16string_view description) {
  return std::u16string(path) + u": " + std::u16string(description);
}

std::u16string describeError(const std::exception& error) {
  // The what() text of bad_alloc differs between standard libraries, so this case gets a fixed
  // wording.
  if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr) return u"Out of memory";
  return decodeText(error.what());
}

}  // namespace kismo
