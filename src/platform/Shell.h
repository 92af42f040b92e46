#pragma once
// Opening a document or starting a program as the desktop does it. A file
// that is a program is started as one; any other file opens with the
// desktop's default program for its type. No shell command line is ever
// built, so nothing in a name or a parameter is interpreted.

#include <QString>

namespace platform {

enum TShowCmd { SW_SHOWNORMAL = 1, SW_SHOWMAXIMIZED = 3 };

// FileName is used whole, however long. Parameters are split into arguments
// the way a command line would be, without any shell; Directory, when given,
// is the program's working folder (else the program's own folder). Returns
// whether anything could be started.
bool ShellExecute(const QString& FileName, const QString& Parameters, const QString& Directory, int ShowCmd);

} // namespace platform
