#pragma once

#include <QString>

class UserPrompt;

/// The question every command that writes a file the user named asks before it replaces
/// one: true when no file of that name exists or the user says Yes.
bool mayReplaceFile(UserPrompt& prompt, const QString& fileName);
