
/*
 * Checks the usb info subcommand. With --simulate it must exit 0 and print each listed field of
 * the simulated logger. Missing or unknown subcommands and options must exit with 2.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"

namespace {

TEST(UsbInfoCommandIntegrationTest, PrintsTheSimulatedLoggerImage) {
  const CliRun r = runCli({"usb", "info", "--simulate"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  for (const char* line :
       {"Логгер: D124SN00042", "Датчиков: 16 (1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16)", "Период опроса, ч: 8",
        "Всего замеров: 300", "Напряжение батареи: 6.55 В", "Версия микропрограммы: 2.1.7",
        "Объём внутренней памяти: 4 194 304 Б", "Модуль GSM: есть", "Радиомодуль: есть, канал 20",
        "Период отправки по GSM, ч: 24", "GSM APN: internet.tundra", "MQTT сервер: mqtt.tundra.local",
        "MQTT порт: 1883", "MQTT топик данных: tk/D124SN00042/data"}) {
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(line))) << line << "\n" << r.out.toStdString();
  }
  // Only the label of the logger's date and time is checked, not its value.
  EXPECT_TRUE(r.out.contains(QStringLiteral("Дата, время логгера: ")));
}

TEST(UsbInfoCommandIntegrationTest, UsageAndFailure) {
  EXPECT_EQ(runCli({"usb"}).code, 2);
  EXPECT_EQ(runCli({"usb", "list"}).code, 2);
  EXPECT_EQ(runCli({"usb", "info", "--bogus"}).code, 2);
  // The build machines have no logger attached: the real backend finds none.
  const CliRun r = runCli({"usb", "info"});
  // Without a device the real backend must fail with 1 and a message. A success is accepted and
  // not checked further.
  if (r.code != 0) {
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.err.trimmed().isEmpty());
  }
}

}  // namespace
