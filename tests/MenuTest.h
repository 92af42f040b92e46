#pragma once
// Base of the tests that drive the real main window (and the launcher) over
// a disc: started in the disc's folder with SDL's disk audio driver, so the
// sound player exists and every sound it plays is recorded; mouse helpers
// that go through the window as a user's mouse does.

#include "TestSupport.h"

#include <QPoint>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

class QWindow;

namespace testing_support {

class TMenuTest : public ::testing::Test {
protected:
    // Starts the menu on the disc in Folder, with its navigation bar ready.
    void StartMenu(const QString& Folder);
    void TearDown() override;

    QWindow* Window() const;
    static void Settle();
    void Move(QPoint P);
    void Press(QPoint P, Qt::MouseButton Button = Qt::LeftButton);
    void Release(QPoint P, Qt::MouseButton Button = Qt::LeftButton);
    // A move there, a press and a release.
    void Click(QPoint P, Qt::MouseButton Button = Qt::LeftButton);
    static QPoint GroupCentre(int Group) { return {283, 35 * Group + 90}; }
    // The file SDL's disk driver writes the sound output to.
    QString AudioOutputFile() const { return FAudio.filePath(QStringLiteral("out.raw")); }
    // Where the centre of W lies in the main window.
    static QPoint CentreOf(const QWidget* W);

private:
    QTemporaryDir FAudio;
    std::unique_ptr<TCurrentFolder> FHere;
};

} // namespace testing_support
