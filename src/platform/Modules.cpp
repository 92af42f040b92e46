/*
 * Loads our module libraries: ModuleFolders gives the folders in search order, and LoadModuleEntry
 * takes the first libName.so found, calls its entry function and returns the result.
 */
#include "Modules.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace platform {
namespace {

QStringList ModuleFolders()
{
    const QString Override = qEnvironmentVariable("TAVLIN_MODULE_DIR");
    // When set, the variable replaces all three default folders.
    if (!Override.isEmpty())
        return {Override};
    const QString Here = QCoreApplication::applicationDirPath();
    return {Here, Here + QStringLiteral("/.."), Here + QStringLiteral("/../lib/tavlin")};
}

} // namespace

void* LoadModuleEntry(const QString& Name, const char* Entry)
{
    QString Why;
    for (const QString& Folder : ModuleFolders()) {
        const QString Path = QDir::cleanPath(Folder + QStringLiteral("/lib") + Name + QStringLiteral(".so"));
        if (!QFile::exists(Path))
            continue;
        QLibrary Library(Path);
        using TEntry = void* (*)();
        if (auto Function = reinterpret_cast<TEntry>(Library.resolve(Entry)))
            return Function(); // the library stays loaded: nothing unloads it
        Why = Library.errorString();
        // The first file that exists decides: a missing entry point ends the search instead of
        // trying later folders.
        break;
    }
    qWarning("The %s module cannot be loaded (%s); going on without it.", qPrintable(Name),
             Why.isEmpty() ? "not found" : qPrintable(Why));
    return nullptr;
}

} // namespace platform
