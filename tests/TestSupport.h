#pragma once
// Helpers shared by the tests: where things are, sample discs in temporary
// folders, the current folder for a while, and the program's global state.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testing_support {

QString TestDataDir();
QString SampleDiscDir();  // built by the generator, shared; never changed
QString TavlinPath();

// A fresh disc written by the generator into a temporary folder.
class TScratchDisc {
public:
    explicit TScratchDisc(const QStringList& GeneratorArgs = {});
    QString Root() const { return FDir.path() + u'/'; }
    // Replaces a file of the disc (path as on disc, any case) with Data.
    void Replace(const QString& RelativePath, const QByteArray& Data) const;
    void Remove(const QString& RelativePath) const;

private:
    QTemporaryDir FDir;
};

// Makes Folder the current folder until destroyed.
class TCurrentFolder {
public:
    explicit TCurrentFolder(const QString& Folder);
    ~TCurrentFolder();

private:
    QString FPrevious;
};

// Empties every path, disc value and shared bitmap between tests.
void ResetGlobals();

// Pixel of a widget as it is shown on screen.
QImage GrabWidget(class QWidget* Widget);

QByteArray FileBytes(const QString& Path);
void WriteBytes(const QString& Path, const QByteArray& Data);

} // namespace testing_support
