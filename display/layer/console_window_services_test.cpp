/*
 * Checks the console services through temporary files that stand in for the two streams, and the
 * event loop through a sink that counts keys.
 */
#include "display/layer/console_window_services.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace kismo {
namespace {

std::string contents(std::FILE* file) {
  // The writes left the position at the end; reading needs it back at the start.
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  return text;
}

struct CountingSink final : WindowEvents {
  void onCharacterKey() override { ++keys; }
  void onMouseUp(int) override {}
  int keys = 0;
};

TEST(ConsoleWindowServicesTest, MessagesGoToErrorsAndTheFortuneToOutput) {
  std::FILE* output = std::tmpfile();
  std::FILE* errors = std::tmpfile();
  ASSERT_TRUE(output && errors);
  ConsoleWindowServices console(output, errors);
  console.messageBox(u"Fortune Directory not set!", kMessageCritical);
  console.messageBox(u"two\r\nlines \u00e9", kMessageCritical);
  console.sDisplay(u"Hello,\r\n\tworld.\r\n", 3, 4);
  EXPECT_EQ(contents(errors), "Kismo: Fortune Directory not set!\nKismo: two\nlines \xc3\xa9\n");
  // The text's own last line break stays and printing adds another, hence two line feeds at the
  // end; the coordinates 3 and 4 leave no trace.
  EXPECT_EQ(contents(output), "Hello,\n\tworld.\n\n");
  std::fclose(output);
  std::fclose(errors);
}

TEST(ConsoleWindowServicesTest, EventLoopEndsAsIfAKeyClosedTheWindow) {
  ConsoleWindowServices console;
  CountingSink sink;
  console.setEventSink(&sink);
  EXPECT_EQ(console.runEventLoop(), 0);
  // Exactly one key, so a sink that closes its window on a key does so once.
  EXPECT_EQ(sink.keys, 1);
}

}  // namespace
}  // namespace kismo
