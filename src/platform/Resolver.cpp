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
// every picture; a listing is re-read when its folder's modification time
// changes. The loader thread resolves paths too, hence the mutex.
struct TListing {
    qint64 Stamp = -1;
    QStringList Entries;
};

std::mutex ListingLock;
QHash<QString, TListing> Listings;

QStringList FolderEntries(const QString& Folder)
{
    const QFileInfo Info(Folder.isEmpty() ? QStringLiteral(".") : Folder);
    if (!Info.isDir())
        return {};
    const qint64 Stamp = Info.lastModified().toMSecsSinceEpoch();
    std::lock_guard Guard(ListingLock);
    TListing& Listing = Listings[Folder];
    if (Listing.Stamp != Stamp) {
        Listing.Entries = QDir(Info.filePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        Listing.Stamp = Stamp;
    }
    return Listing.Entries;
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

QString MatchEntry(const QString& Folder, const QString& Component)
{
    const QStringList Entries = FolderEntries(Folder);
    for (const QString& Entry : Entries)
        if (Entry.compare(Component, Qt::CaseInsensitive) == 0)
            return Entry;
    for (const QString& Entry : Entries)
        if (WithoutVersionSuffix(Entry).compare(Component, Qt::CaseInsensitive) == 0)
            return Entry;
    return {};
}

} // namespace

QString ResolvePath(const QString& Path)
{
    if (Path.isEmpty() || QFileInfo::exists(Path))
        return Path;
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

bool FileExists(const QString& Path)
{
    const QFileInfo Info(ResolvePath(Path));
    return Info.exists() && !Info.isDir();
}

bool DirectoryExists(const QString& Path)
{
    return QFileInfo(ResolvePath(Path)).isDir();
}

QByteArray ReadWholeFile(const QString& Path)
{
    QFile File(ResolvePath(Path));
    if (!File.open(QIODevice::ReadOnly))
        throw EFileError("Cannot open file \"" + Path.toStdString() + "\": " + File.errorString().toStdString());
    QByteArray Data = File.readAll();
    if (File.error() != QFileDevice::NoError)
        throw EFileError("Cannot read file \"" + Path.toStdString() + "\": " + File.errorString().toStdString());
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
