/*
 * Wraps another FileChooser. Each request goes to the inner chooser with its folder replaced by
 * FolderMemory's start folder for the request's kind, and the chosen name is then handed to
 * FolderMemory for that kind.
 */
#include "base/RememberingFileChooser.h"

#include "base/FolderMemory.h"

FileChooser::Request RememberingFileChooser::placed(const Request& request) const {
  Request r = request;
  r.folder = memory_.startFolder(request.kind, request.folder);
  return r;
}

QString RememberingFileChooser::openFileName(const Request& request) {
  QString name = inner_.openFileName(placed(request));
  memory_.remember(request.kind, name);
  return name;
}

QString RememberingFileChooser::saveFileName(const Request& request) {
  QString name = inner_.saveFileName(placed(request));
  memory_.remember(request.kind, name);
  return name;
}

QStringList RememberingFileChooser::openFileNames(const Request& request) {
  QStringList names = inner_.openFileNames(placed(request));
  if (!names.isEmpty()) memory_.remember(request.kind, names.first());
  return names;
}
