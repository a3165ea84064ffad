/*
 * Checks that the FileListTexts proxy over a QFileSystemModel gives Russian type, size and date
 * texts while passing names and icons through. It builds a temporary folder with one subfolder and
 * two 3000-byte files stamped with a fixed time, then reads each column of each entry through
 * mapFromSource.
 */
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "base/FileListTexts.h"

TEST(FileListTexts, SizeTypeAndDateInTheProgramsLanguage) {
  const QLocale before;
  // The Russian default locale decides every text checked below; the previous default is kept in
  // before and put back at the end.
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
  const QString data = dir.filePath("a.tmd"), plain = dir.filePath("README");
  const QDateTime when(QDate(2026, 12, 13), QTime(5, 41));
  for (const QString& name : {data, plain}) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3000, 'x'));
    f.flush();  // a later flush would stamp the file again
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
  }

  QFileSystemModel files;
  QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
  const QModelIndex root = files.setRootPath(dir.path());
  // QFileSystemModel reads folders on its own thread, so without waiting for directoryLoaded the
  // index lookups could find no rows yet.
  ASSERT_TRUE(loaded.wait(5000));
  FileListTexts texts;
  texts.setSourceModel(&files);
  const auto row = [&](const QString& path, int column) {
    return texts.mapFromSource(files.index(path, column)).data().toString();
  };
  const QString folder = dir.filePath("folder");
  EXPECT_EQ(row(folder, 2), "Папка");
  EXPECT_EQ(row(folder, 1), "");
  EXPECT_EQ(row(data, 2), "Файл tmd");
  EXPECT_EQ(row(plain, 2), "Файл");
  EXPECT_EQ(row(data, 3), "13.12.2026 05:41");
  EXPECT_EQ(row(data, 1), QLocale().formattedDataSize(3000));
  EXPECT_EQ(row(data, 0), "a.tmd");  // names pass through
  EXPECT_TRUE(texts.mapFromSource(files.index(data, 0)).data(Qt::DecorationRole).isValid());
  EXPECT_EQ(texts.rowCount(texts.mapFromSource(root)), 3);
  QLocale::setDefault(before);
}
