#ifdef TUNDRA_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QLocale>

#include <gmock/gmock.h>

// Logic suites run under a QCoreApplication (their code uses QTimer and queued events, never
// a widget); widget suites, built with TUNDRA_TEST_GUI, under a QApplication. Both run
// offscreen and in the users' locale, never the machine's.
int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
#ifdef TUNDRA_TEST_GUI
  QApplication app(argc, argv);
#else
  QCoreApplication app(argc, argv);
#endif
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
