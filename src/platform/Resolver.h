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

// The whole file; raises EFileError naming the file when it cannot be read,
// when it is not a regular file (a device, pipe or socket could be read
// forever or block), or when it is larger than MaxBytes.
QByteArray ReadWholeFile(const QString& Path, qint64 MaxBytes);
// Raises EFileError naming Path unless it is a regular file of at most
// MaxBytes; returns its size.
qint64 CheckRegularFile(const QString& Resolved, const QString& Path, qint64 MaxBytes);

// Folder of the running executable, ending in the separator.
QString ExecutableFolder();
// The process's current folder, ending in the separator.
QString CurrentFolder();

} // namespace platform
