#include "Resolver.h"

#include "Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <mutex>

namespace platform {
namespace {

// Folder listings are cached because the same few folders are searched for
// every picture. A listing is read again whenever it does not give an entry
// that exists, so files added, removed or renamed since are still found.
// The loader thread resolves paths too, hence the mutex.
std::mutex ListingLock;
QHash<QString, QStringList> Listings;

QStringList FolderEntries(const QString& Folder, bool Fresh)
{
    std::lock_guard Guard(ListingLock);
    auto It = Listings.find(Folder);
    if (It == Listings.end() || Fresh) {
        const QDir Dir(Folder.isEmpty() ? QStringLiteral(".") : Folder);
        It = Listings.insert(Folder, Dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    }
    return *It;
}

// "BACK.BMP;1" stands for "BACK.BMP".
QString WithoutVersionSuffix(const QString& Name)
{
    const qsizetype Semi = Name.lastIndexOf(u';');
    if (Semi <= 0 || Semi == Name.size() - 1)
        return Name;
    for (qsizetype i = Semi + 1; i < Name.size(); ++i)
        if (!Name[i].isDigit())
            return Name;
    return Name.left(Semi);
}

QString FindEntry(const QStringList& Entries, const QString& Component)
{
    for (const QString& Entry : Entries)
        if (Entry.compare(Component, Qt::CaseInsensitive) == 0)
            return Entry;
    for (const QString& Entry : Entries)
        if (WithoutVersionSuffix(Entry).compare(Component, Qt::CaseInsensitive) == 0)
            return Entry;
    return {};
}

QString MatchEntry(const QString& Folder, const QString& Component)
{
    const QString Cached = FindEntry(FolderEntries(Folder, false), Component);
    if (!Cached.isEmpty() && QFileInfo::exists(Folder + Cached))
        return Cached;
    return FindEntry(FolderEntries(Folder, true), Component);
}

} // namespace

namespace {

// Whole paths already resolved, so a picture read again and again (the card
// header on every mouse move) costs one look at the disc, not one per folder.
std::mutex ResolvedLock;
QHash<QString, QString> ResolvedPaths;

QString ResolveComponents(const QString& Path);

} // namespace

QString ResolvePath(const QString& Path)
{
    if (Path.isEmpty())
        return Path;
    {
        std::lock_guard Guard(ResolvedLock);
        const auto It = ResolvedPaths.constFind(Path);
        if (It != ResolvedPaths.constEnd() && QFileInfo::exists(*It))
            return *It;
    }
    if (QFileInfo::exists(Path))
        return Path;
    const QString Found = ResolveComponents(Path);
    if (QFileInfo::exists(Found)) {
        std::lock_guard Guard(ResolvedLock);
        if (ResolvedPaths.size() > 4096)
            ResolvedPaths.clear();
        ResolvedPaths.insert(Path, Found);
    }
    return Found;
}

namespace {

QString ResolveComponents(const QString& Path)
{
    const bool Absolute = Path.startsWith(u'/');
    const QStringList Parts = Path.split(u'/', Qt::KeepEmptyParts);
    QString Resolved = Absolute ? QStringLiteral("/") : QString();
    bool Found = true;
    for (qsizetype i = Absolute ? 1 : 0; i < Parts.size(); ++i) {
        const QString& Part = Parts[i];
        const bool Last = i == Parts.size() - 1;
        if (Part.isEmpty() || Part == u"." || Part == u"..") {
            Resolved += Part;
        } else if (!Found) {
            Resolved += Part;
        } else if (QFileInfo::exists(Resolved + Part)) {
            Resolved += Part;
        } else {
            const QString Entry = MatchEntry(Resolved, Part);
            Found = !Entry.isEmpty();
            Resolved += Found ? Entry : Part;
        }
        if (!Last)
            Resolved += u'/';
    }
    return Resolved;
}

} // namespace

bool FileExists(const QString& Path)
{
    const QFileInfo Info(ResolvePath(Path));
    return Info.exists() && !Info.isDir();
}

bool DirectoryExists(const QString& Path)
{
    return QFileInfo(ResolvePath(Path)).isDir();
}

qint64 CheckRegularFile(const QString& Resolved, const QString& Path, qint64 MaxBytes)
{
    const QFileInfo Info(Resolved);
    if (!Info.exists())
        throw EFileError("Cannot open file \"" + Path.toStdString() + "\": No such file or directory");
    if (!Info.isFile())
        throw EFileError("Cannot read file \"" + Path.toStdString() + "\": not a valid file (a folder, device, pipe or socket)");
    if (Info.size() > MaxBytes)
        throw EFileError("Cannot read file \"" + Path.toStdString() + "\": " + std::to_string(Info.size()) + " bytes, more than the " +
                         std::to_string(MaxBytes) + " a file of this kind may have");
    return Info.size();
}

QByteArray ReadWholeFile(const QString& Path, qint64 MaxBytes)
{
    const QString Resolved = ResolvePath(Path);
    const qint64 Size = CheckRegularFile(Resolved, Path, MaxBytes);
    QFile File(Resolved);
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError("Cannot open file \"" + Path.toStdString() + "\": " + File.errorString().toStdString());
    // The size it had when looked at, and one byte more: a file that grew
    // since is refused, not read without end. (Reading asks for a buffer of
    // the size asked for, so it is never the limit itself.)
    QByteArray Data = File.read(Size + 1);
    if (File.error() != QFileDevice::NoError)
        throw EFileError("Cannot read file \"" + Path.toStdString() + "\": " + File.errorString().toStdString());
    if (Data.size() > MaxBytes)
        throw EFileError("Cannot read file \"" + Path.toStdString() + "\": larger than the " + std::to_string(MaxBytes) +
                         " bytes a file of this kind may have");
    return Data;
}

QString ExecutableFolder()
{
    QString Folder = QCoreApplication::applicationDirPath();
    if (!Folder.endsWith(u'/'))
        Folder += u'/';
    return Folder;
}

QString CurrentFolder()
{
    QString Folder = QDir::currentPath();
    if (!Folder.endsWith(u'/'))
        Folder += u'/';
    return Folder;
}

} // namespace platform
