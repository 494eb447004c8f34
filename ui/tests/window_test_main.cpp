// The window tests run on Qt's offscreen platform: no display, no blocking dialog.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvel_obsplanner"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
