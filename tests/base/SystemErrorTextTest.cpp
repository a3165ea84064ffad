/*
 * Tests that SystemErrorText turns common English system error texts into Russian, also after a
 * prefix such as a path, leaves unknown or already Russian texts as given, and words some errno
 * values in Russian.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "base/SystemErrorText.h"

namespace {

TEST(SystemErrorText, CommonReasonsInRussianOthersAsGiven) {
  const struct {
    const char* given;
    const char* said;
  } cases[] = {
      {"No such file or directory", "Файл или каталог не существует"},
      {"/tmp/a.xls: Permission denied", "/tmp/a.xls: Доступ запрещён"},
      {"No such device or address", "Нет такого устройства или адреса"},  // not "... устройства or address"
      {"libx.so: cannot open shared object file: No such file or directory",
       "libx.so: не удалось открыть библиотеку: Файл или каталог не существует"},
      {"Unknown error", "Неизвестная ошибка"},
      {"Устройство занято", "Устройство занято"},
      {"", ""},
  };
  // Only the known phrase is replaced; the path or library name before it stays as given.
  for (const auto& c : cases)
    EXPECT_EQ(SystemErrorText::translated(QString::fromUtf8(c.given)), QString::fromUtf8(c.said)) << c.given;
  // ENOSPC and EROFS have Russian texts of their own; EPIPE is only required to give some text.
  EXPECT_EQ(SystemErrorText::fromErrno(ENOSPC), "Нет свободного места на устройстве");
  EXPECT_EQ(SystemErrorText::fromErrno(EROFS), "Файловая система доступна только для чтения");
  EXPECT_FALSE(SystemErrorText::fromErrno(EPIPE).isEmpty());  // the system's own words
}

}  // namespace
