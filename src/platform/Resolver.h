#pragma once
// One resolver through which the program finds every file and folder on a
// disc. Discs were authored on a case-insensitive file system and are often
// mounted with ISO 9660 version suffixes ("BACK.BMP;1"), so each component of
// a path is matched without regard to case and with such a suffix accepted.

#include <QByteArray>
#include <QString>

namespace platform {

// The separator the program's own paths are built with.
inline constexpr char PathDelim = '/';

// The real path of Path on disk. Components that cannot be matched are kept
// as given, so a missing file still yields a path naming what was asked for.
QString ResolvePath(const QString& Path);

bool FileExists(const QString& Path);       // a file (not a folder) is there
bool DirectoryExists(const QString& Path);

// The whole file; raises EFileError naming the file when it cannot be read.
QByteArray ReadWholeFile(const QString& Path);

// Folder of the running executable, ending in the separator.
QString ExecutableFolder();
// The process's current folder, ending in the separator.
QString CurrentFolder();

} // namespace platform
