#pragma once

class CliCommand;

/// tundrabase-cli version: the program's version on stdout.
const CliCommand& versionCommand();
