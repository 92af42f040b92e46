#pragma once
// The user's folders and the few file operations the program performs on
// the user's disk: making folders, copying a file without ever replacing
// one, making a copy writable, and telling whether a path stays inside a
// folder.

#include <QString>

namespace platform {

// The program's per-user settings folder, ending in the separator:
// $XDG_CONFIG_HOME/tavlin/, else ~/.config/tavlin/.
QString SettingsFolder();
// The user's home folder, ending in the separator: where the discs' fixed
// paths on the system drive are put.
QString HomeFolder();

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

// Whether Path, once "." and ".." are applied and symbolic links followed,
// lies inside Folder (Folder itself is not inside).
bool LiesInside(const QString& Path, const QString& Folder);

} // namespace platform
