#pragma once

#include <QString>

#include <functional>

class IniFile;
class UserPrompt;

/// Writes the keys edit sets into the program's settings file at path, keeping every other
/// line of it byte for byte (IniFile). A file that exists but cannot be read is never
/// replaced: the user is told once per run and file, and the file stays as it is. A failed
/// write shows "Unable to write to <file>." and leaves the old file. True when the file was
/// written.
bool UpdateSettingsFile(const QString& path, const std::function<void(IniFile&)>& edit, UserPrompt& prompt);

/// The warning about a settings file that could not be read.
QString UnreadableSettingsFileText(const QString& path);
