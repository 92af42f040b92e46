#pragma once
// The user's folders and the few file operations the program performs on
// the user's disk: making folders, copying a file without ever replacing
// one, making a copy writable, and telling whether a path stays inside a
// folder.

#include <QString>
#include <QStringList>

namespace platform {

// The program's per-user settings folder, ending in the separator:
// $XDG_CONFIG_HOME/tavlin/, else ~/.config/tavlin/.
QString SettingsFolder();
// The user's home folder, ending in the separator: where the discs' fixed
// paths on the system drive are put.
QString HomeFolder();

// The names (no folder) of the plain files in Folder (found without regard
// to case) that match Mask, sorted without regard to case. Mask may hold
// several patterns separated by ";"; patterns ignore case; hidden files and
// folders are not listed.
QStringList ListMatchingFiles(const QString& Folder, const QString& Mask);

// Creates Path with every missing parent; true when it is a folder after.
bool ForceDirectories(const QString& Path);

// Copies Source (found without regard to case) to Dest and returns whether
// it did. An existing Dest is never touched, and the copy is never seen
// half-made: it is written under a temporary name in Dest's folder and only
// then given its name, which fails when that name is taken meanwhile. The
// copy keeps Source's permission bits. Why a copy failed goes to Error.
bool CopyFileNoReplace(const QString& Source, const QString& Dest, QString* Error = nullptr);

// Lets the owner write the file (files from a disc are read-only).
void MakeOwnerWritable(const QString& Path);

// Whether a name given to be joined to a folder would climb out of it or
// name a place of its own: a ".." part (with either separator), a leading
// separator or a drive ("C:").
bool NameLeavesFolder(const QString& Name);

// Whether Path, once "." and ".." are applied and symbolic links followed,
// lies inside Folder (Folder itself is not inside).
bool LiesInside(const QString& Path, const QString& Folder);

} // namespace platform
