#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

// Every test executable runs with a widget application on the offscreen platform and
// the Slovak locale, so number texts use a decimal comma and names sort the Slovak way.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QLocale::setDefault(QLocale(QLocale::Slovak, QLocale::Slovakia));
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
