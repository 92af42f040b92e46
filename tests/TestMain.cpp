// Runs the tests inside the program's own application object, on Qt's
// offscreen platform unless told otherwise, with a private runtime folder so
// that start-up locks never meet the user's.

#include "platform/Application.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int Argc, char** Argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir Runtime;
    QFile::setPermissions(Runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", Runtime.path().toUtf8());
    testing::InitGoogleTest(&Argc, Argv);
    TApplication App(Argc, Argv);
    App.WaitForFontWarmUp(); // the tests change the environment
    return RUN_ALL_TESTS();
}
