// The tool's tests run on Qt's offscreen platform: the image export needs no display, and the
// windows that some of them compare against (ORVEL_NIGHT_WINDOWS) need none either.
#ifdef ORVEL_NIGHT_WINDOWS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
