/*
 * Implements the user's folder lookups and the few disk operations the program needs, mostly over
 * POSIX descriptors. Paths given by callers go through ResolvePath before they are opened or
 * listed. CopyFileNoReplace fills a mkostemp file beside Dest, syncs it, then links it to the
 * final name, so a taken name makes the copy fail instead of being replaced. LiesInside compares
 * canonical paths, rebuilding paths that do not exist yet from their deepest existing parent.
 */
#include "FileSystem.h"

#include "Resolver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

namespace {

QString WithSeparator(const QString& Folder)
{
    // An empty Folder becomes "/".
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

// Closes a descriptor when it goes out of scope.
class TDescriptor {
public:
    explicit TDescriptor(int Fd = -1) : FFd(Fd) {}
    ~TDescriptor()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return FFd; }
    // Gives the descriptor up so its close can be checked by the caller.
    int Release() { return std::exchange(FFd, -1); }

private:
    int FFd;
};

bool Fail(QString* Error, const QString& What)
{
    // Reads errno, so it must be called before anything else can change it.
    if (Error)
        *Error = What + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool WriteAll(int Fd, const char* Data, ssize_t Size)
{
    while (Size > 0) {
        const ssize_t Written = ::write(Fd, Data, std::size_t(Size));
        if (Written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as failure, so the loop cannot spin forever.
        if (Written <= 0)
            return false;
        Data += Written;
        Size -= Written;
    }
    return true;
}

bool CopyContents(int From, int To)
{
    char Buffer[64 * 1024];
    for (;;) {
        const ssize_t Read = ::read(From, Buffer, sizeof Buffer);
        if (Read < 0 && errno == EINTR)
            continue;
        if (Read < 0)
            return false;
        if (Read == 0)
            return true;
        if (!WriteAll(To, Buffer, Read))
            return false;
    }
}

// Gives the finished temporary file its final name unless that name exists.
bool NameWithoutReplacing(const QByteArray& Temporary, const QByteArray& Final)
{
    // On success the file has two names; the caller removes the temporary one.
    if (::link(Temporary.constData(), Final.constData()) == 0)
        return true;
    // A taken name is final: the rename fallback is only tried for other errors.
    if (errno == EEXIST)
        return false;
#ifdef RENAME_NOREPLACE
    // File systems without hard links (FAT, some network ones).
    if (::renameat2(AT_FDCWD, Temporary.constData(), AT_FDCWD, Final.constData(), RENAME_NOREPLACE) == 0)
        return true;
#endif
    return false;
}

} // namespace

QString SettingsFolder()
{
    QString Config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG rules require.
    if (Config.isEmpty() || !QDir::isAbsolutePath(Config))
        Config = QDir::homePath() + QStringLiteral("/.config");
    return WithSeparator(Config) + QStringLiteral("tavlin/");
}

QString HomeFolder()
{
    return WithSeparator(QDir::homePath());
}

QStringList ListMatchingFiles(const QString& Folder, const QString& Mask)
{
    QStringList Patterns;
    for (const QString& Pattern : Mask.split(u';', Qt::SkipEmptyParts))
        Patterns << Pattern.trimmed();
    const QDir Dir(ResolvePath(Folder), QString(), QDir::NoSort, QDir::Files);
    QStringList Names = Dir.entryList(Patterns, QDir::Files);
    std::sort(Names.begin(), Names.end(), [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    return Names;
}

bool ForceDirectories(const QString& Path)
{
    QDir().mkpath(Path);
    // The result of mkpath is not used: a folder that already existed also gives true.
    return QFileInfo(Path).isDir();
}

bool CopyFileNoReplace(const QString& Source, const QString& Dest, QString* Error)
{
    const QByteArray From = QFile::encodeName(ResolvePath(Source));
    // Not blocking on open: the source might be a pipe or device.
    TDescriptor In(::open(From.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (In.Get() < 0)
        return Fail(Error, Source);
    struct stat Info {};
    if (::fstat(In.Get(), &Info) != 0)
        return Fail(Error, Source);
    if (!S_ISREG(Info.st_mode)) {
        // Sets errno so that Fail has a reason to append.
        errno = EINVAL;
        return Fail(Error, Source + QStringLiteral(" is not a plain file"));
    }
    const QFileInfo Target(Dest);
    // Kept in Dest's folder so the link stays on one file system; "/a/b.txt" gives
    // "/a/.b.txt.XXXXXX".
    QByteArray Temporary = QFile::encodeName(Target.absolutePath() + QStringLiteral("/.") + Target.fileName() + QStringLiteral(".XXXXXX"));
    TDescriptor Out(::mkostemp(Temporary.data(), O_CLOEXEC));
    if (Out.Get() < 0)
        return Fail(Error, Dest);
    // Short-circuits: after a failed copy, chmod and fsync are skipped; the mask keeps only the
    // rwx bits.
    const bool Written = CopyContents(In.Get(), Out.Get()) && ::fchmod(Out.Get(), Info.st_mode & 0777) == 0 && ::fsync(Out.Get()) == 0;
    // Closed even when writing failed, so the descriptor never leaks.
    const bool Closed = ::close(Out.Release()) == 0;
    const bool Named = Written && Closed && NameWithoutReplacing(Temporary, QFile::encodeName(Target.absoluteFilePath()));
    // Saved because unlink may overwrite errno before Fail reports it.
    const int Reason = errno;
    ::unlink(Temporary.constData());
    errno = Reason;
    return Named || Fail(Error, Dest);
}

void MakeOwnerWritable(const QString& Path)
{
    QFile File(ResolvePath(Path));
    File.setPermissions(File.permissions() | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

namespace {

// A path that does not exist (yet) is judged by its written form below the
// deepest part of it that does exist.
QString RealPathOfMissing(const QString& Path)
{
    QString Clean = QDir::cleanPath(Path);
    QString Missing;
    // With only /home/u existing, "/home/u/new/x" leaves Clean "/home/u" and Missing "/new/x".
    while (!QFileInfo::exists(Clean) && Clean != u"/") {
        Missing.prepend(u'/' + QFileInfo(Clean).fileName());
        Clean = QFileInfo(Clean).absolutePath();
    }
    return QFileInfo(Clean).canonicalFilePath() + Missing;
}

} // namespace

bool NameLeavesFolder(const QString& Name)
{
    // Any second character ':' counts as a drive, e.g. "C:" or "C:file".
    if (Name.startsWith(u'/') || Name.startsWith(u'\\') || (Name.size() >= 2 && Name[1] == u':'))
        return true;
    for (const QString& Part : Name.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (Part == u"..")
            return true;
    return false;
}

bool LiesInside(const QString& Path, const QString& Folder)
{
    const QString Root = QFileInfo(Folder).canonicalFilePath();
    // An empty Root means Folder cannot be resolved, so nothing is inside it.
    if (Root.isEmpty())
        return false;
    const QString Resolved = QFileInfo(ResolvePath(Path)).absoluteFilePath();
    QString Real = QFileInfo(Resolved).canonicalFilePath();
    if (Real.isEmpty())
        Real = RealPathOfMissing(Resolved);
    // The separator keeps "/data2" out of "/data"; the size test excludes Folder itself.
    return Real.startsWith(WithSeparator(Root)) && Real.size() > WithSeparator(Root).size();
}

} // namespace platform
