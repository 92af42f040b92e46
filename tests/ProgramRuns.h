#pragma once
// Helpers for tests that run the real executable: a private home and
// runtime folder, one running copy with its event log, and an X server of
// its own (Xvfb, optionally with a window manager) for tests that need a
// real display.

#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace testing_support {

// A private home, runtime folder and event log for the program's copies.
class TSandbox {
public:
    TSandbox();
    QProcessEnvironment Environment(const QString& Log) const;
    QString LogPath(const QString& Name) const { return FHome.filePath(Name + QStringLiteral(".log")); }
    QString RuntimeFolder() const { return FRuntime.path(); }
    QString Home() const { return FHome.path(); }

private:
    QTemporaryDir FRuntime, FHome;
};

// One running copy of the program, started in Folder.
class TCopy {
public:
    TCopy(const TSandbox& Sandbox, const QString& Name, const QString& Folder, const QStringList& Settings = {}, const QStringList& Arguments = {});
    ~TCopy();
    QStringList Events() const;
    bool WaitForEvent(const QString& Event, int Milliseconds = 15000);
    // True when the program ended by itself, with exit code 0.
    ::testing::AssertionResult EndsCleanly(int Milliseconds = 15000);
    bool Running() const { return FProcess.state() == QProcess::Running; }
    // What the copy has written to standard error so far.
    QString Errors();
    qint64 Pid() const { return FProcess.processId(); }
    QProcess& Process() { return FProcess; }

private:
    QString FLog, FErrors;
    QProcess FProcess;
};

// An X server of the test's own on a free display, ready when constructed.
class TXServer {
public:
    explicit TXServer(QSize Screen, bool WithWindowManager = false);
    ~TXServer();
    bool Ready() const { return !FDisplay.isEmpty(); }
    // ":N", for DISPLAY.
    QString Display() const { return FDisplay; }
    // The settings that run a copy on this server.
    QStringList Settings() const;
    // Runs an X client tool (xdotool, xwininfo, xprop) on this display and
    // returns what it printed.
    QString Run(const QString& Tool, const QStringList& Arguments) const;
    // The id of the program's visible main window, or empty.
    QString MainWindow(int Milliseconds = 15000) const;
    // Where the window's own area (client, no frame) is on the screen, and
    // the frame the window manager puts around it (left, right, top, bottom).
    QRect ClientGeometry(const QString& Window) const;
    QMargins FrameExtents(const QString& Window) const;

private:
    QProcess FServer, FWindowManager;
    QString FDisplay;
};

} // namespace testing_support
