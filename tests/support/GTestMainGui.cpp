// The widget suites' main: the same main under a QApplication. The switch is defined here rather
// on the command line so that this file shares the precompiled header of the programs it
// links into, which are built without it.
#define TUNDRA_TEST_GUI
#include "GTestMain.cpp"
