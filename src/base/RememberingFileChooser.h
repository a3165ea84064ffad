#pragma once

#include "base/FileChooser.h"

class FolderMemory;

/// A FileChooser that starts each dialog with a kind where FolderMemory says and keeps the
/// folder of the file chosen in it. Requests without a kind pass through unchanged.
class RememberingFileChooser : public FileChooser {
 public:
  RememberingFileChooser(FileChooser& inner, FolderMemory& memory) : inner_(inner), memory_(memory) {}

  QString openFileName(const Request& request) override;
  QString saveFileName(const Request& request) override;
  QStringList openFileNames(const Request& request) override;

 private:
  Request placed(const Request& request) const;

  FileChooser& inner_;
  FolderMemory& memory_;
};
