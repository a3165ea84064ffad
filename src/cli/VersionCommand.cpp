/*
 * Registers the version command, which ignores its arguments, prints TUNDRA_VERSION_TEXT on stdout
 * and exits 0.
 */
#include "cli/VersionCommand.h"

#include <cstdio>

#include "Version.h"
#include "cli/CliCommand.h"

const CliCommand& versionCommand() {
  static const CliCommand command(
      "version", "version", {},
      [](const QStringList&) {
        std::printf("%s\n", TUNDRA_VERSION_TEXT);
        return 0;
      },
      "показать версию программы");
  return command;
}
