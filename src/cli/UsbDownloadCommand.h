#pragma once

#include <QStringList>

/// tundrabase-cli usb download …: args are those after "download". Returns the exit code.
int RunUsbDownload(const QStringList& args);
