#pragma once
// Opening a document or starting a program as the desktop does it. A file
// that is a program is started as one; any other file opens with the
// desktop's default program for its type. No shell command line is ever
// built, so nothing in a name or a parameter is interpreted.

#include <QImage>
#include <QString>

namespace platform {

enum TShowCmd { SW_SHOWNORMAL = 1, SW_SHOWMAXIMIZED = 3 };

// FileName is used whole, however long. Parameters are split into arguments
// the way a command line would be, without any shell; Directory, when given,
// is the program's working folder (else the program's own folder). Returns
// whether anything could be started, and if not why in Error.
bool ShellExecute(const QString& FileName, const QString& Parameters, const QString& Directory, int ShowCmd, QString* Error = nullptr);

// The program that opens FileName (found in Directory when it is relative):
// its full path in Result and a code above 32, or 2 when there is no such
// file and 31 when no program opens it.
int FindExecutable(const QString& FileName, const QString& Directory, QString& Result);

// The icon of the program that opens FileName, from the icon theme, 32
// pixels square; the theme's generic document icon when that program has
// none (or there is no program).
QImage ExtractAssociatedIcon(const QString& FileName);

} // namespace platform
