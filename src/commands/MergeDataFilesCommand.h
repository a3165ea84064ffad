#pragma once

#include <QString>

class Clock;
class FileChooser;
class UserPrompt;

/// "Объединить файлы…": choose the files, ask about each unsigned one, choose the result's
/// name (asking before replacing a file), write it and report. True when a file was written.
bool ActionMergeDataFiles(FileChooser& chooser, UserPrompt& prompt, const Clock& clock, const QString& dataFilesDir);
