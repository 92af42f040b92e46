#pragma once
// What the program asks of the desktop: which program opens a document, that
// program's icon, and opening a document with it. Documents are matched to
// programs by their file names (as the discs' own platform did, by
// extension), never by their contents. The desktop's services (GIO) live in
// the desktop module, loaded the first time they are needed; a module that
// cannot be loaded finds and opens nothing.

#include <QString>
#include <QStringList>

namespace platform {

// Results of the program finder, with the shell's meanings: above 32 a
// program was found.
enum TFindResult { SE_ERR_FNF = 2, SE_ERR_NOASSOC = 31, FindFound = 42 };

class TDesktopModule {
public:
    virtual ~TDesktopModule() = default;
    // The default program for documents named like AbsolutePath: its
    // executable's full path in Program and FindFound, or SE_ERR_NOASSOC.
    virtual int FindProgram(const QString& AbsolutePath, QString& Program) = 0;
    // The theme icon names (or icon file paths) of that default program,
    // best first; empty when there is no program or it has no icon.
    virtual QStringList ProgramIconNames(const QString& AbsolutePath) = 0;
    // Opens the file at AbsolutePath with that default program, without the
    // variable Unset (when given) in the program's environment; false with
    // the reason in Error when it cannot.
    virtual bool OpenWithDefaultProgram(const QString& AbsolutePath, const char* Unset, QString& Error) = 0;
};

// The desktop module, loaded on the first call; nullptr when it cannot be had.
TDesktopModule* DesktopModule();

} // namespace platform
