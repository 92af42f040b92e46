/*
 * Unpacks disc images into a per-user cache, once per image. UnpackedDiscImage names the image's
 * folder by DiscImageKey and returns that folder when it already exists. Otherwise it unpacks into
 * a partial folder through the archive module on a worker thread, shows progress on the GUI
 * thread, and renames the folder into place. The archive module is loaded on first use. Failures
 * raise EFileError naming the image.
 */
#include "DiscImages.h"

#include "Archive.h"
#include "Automation.h"
#include "Errors.h"
#include "Modules.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace platform {

TArchiveModule* ArchiveModule()
{
    static TArchiveModule* const Module = LoadModule<TArchiveModule>(QStringLiteral("tavlin_archive"), "TavlinArchiveModule");
    return Module;
}

namespace {

// The key reads at most this much from each end of the image, so keying costs the same for any
// image size.
constexpr qint64 SampleBytes = 64 * 1024;

[[noreturn]] void Fail(const QString& Image, const QString& Why)
{
    throw EFileError(QStringLiteral("The disc image \"%1\" cannot be read: %2").arg(Image, Why).toStdString());
}

// Removes a half-unpacked folder, read-only folders (as images make them)
// included.
void RemoveTree(const QString& Folder)
{
    // Owner permissions are restored on every folder first, because a folder without write
    // permission keeps its entries from being deleted.
    QDirIterator It(Folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (It.hasNext())
        QFile::setPermissions(It.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(Folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(Folder).removeRecursively();
}

// What the worker has got to, for the window.
struct TProgress {
    // Lock guards Name and Written, which the worker's callback and the window loop share. Failure
    // and Completed are written by the worker before Done is set, and read only after the join.
    std::mutex Lock;
    QString Name;
    qint64 Written = 0;
    std::atomic<bool> Cancelled{false};
    std::atomic<bool> Done{false};
    std::exception_ptr Failure;
    bool Completed = false;
};

bool UnpackWithWindow(const QString& Image, const QString& Target)
{
    TArchiveModule* Archive = ArchiveModule();
    if (!Archive)
        Fail(Image, QStringLiteral("the archive module is not available"));
    const qint64 Size = QFileInfo(Image).size();
    TProgress State;
    std::thread Worker([&] {
        try {
            // The callback runs on the worker thread and returns false once Cancel has been
            // pressed.
            State.Completed = Archive->UnpackImage(Image, Target, 2 * Size + 64 * 1024 * 1024, [&](const QString& Name, qint64 Written) {
                std::lock_guard Guard(State.Lock);
                State.Name = Name;
                State.Written = Written;
                return !State.Cancelled.load();
            });
        } catch (...) {
            State.Failure = std::current_exception();
        }
        State.Done = true;
    });
    // The range runs from 0 to 1000: thousandths of the image's size.
    QProgressDialog Window(QStringLiteral("Unpacking %1").arg(QFileInfo(Image).fileName()), QStringLiteral("Cancel"), 0, 1000);
    Window.setWindowTitle(QStringLiteral("Tavlin"));
    Window.setWindowModality(Qt::ApplicationModal);
    Window.setMinimumWidth(460);
    Window.setAutoClose(false);
    Window.setAutoReset(false);
    QObject::connect(&Window, &QProgressDialog::canceled, [&] { State.Cancelled = true; });
    automation::Record(QStringLiteral("unpack ") + Image);
    // A small image is unpacked before a window would be worth showing
    // (TAVLIN_UNPACK_WINDOW_AFTER_MS changes how soon it comes).
    bool Given = false;
    const int ShowAfter = qEnvironmentVariableIntValue("TAVLIN_UNPACK_WINDOW_AFTER_MS", &Given);
    QElapsedTimer Clock;
    Clock.start();
    while (!State.Done) {
        // Checked on every pass of the loop, so the window appears at most one pass after its
        // delay.
        if (!Window.isVisible() && Clock.elapsed() >= (Given ? ShowAfter : 400)) {
            Window.show();
            automation::AnswerDialog(&Window);
        }
        {
            std::lock_guard Guard(State.Lock);
            Window.setLabelText(QStringLiteral("Unpacking %1\n%2").arg(QFileInfo(Image).fileName(), State.Name));
            // Written bytes are capped at 1000 because unpacked data can exceed the image's size.
            // For example, 30 MB written from a 60 MB image gives 500. An empty image gives 0,
            // which also avoids dividing by zero.
            Window.setValue(Size > 0 ? int(qMin<qint64>(1000, State.Written * 1000 / Size)) : 0);
        }
        // The loop polls Done instead of blocking on the thread, so the window keeps repainting
        // and its Cancel button works. Each pass handles events for up to 50 ms, then sleeps 10
        // ms.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!State.Done)
            QThread::msleep(10);
    }
    Worker.join();
    Window.hide();
    if (State.Failure)
        std::rethrow_exception(State.Failure);
    // A Cancel pressed after the worker finished still counts, so that result is discarded too.
    return State.Completed && !State.Cancelled;
}

// Folders that unpacking copies left when they were killed: theirs only
// while they run.
void RemoveAbandonedUnpacking(const QString& Folder)
{
    const QFileInfo Final(Folder);
    const QString Prefix = Final.fileName() + QStringLiteral(".partial-");
    for (const QString& Name : QDir(Final.absolutePath()).entryList({Prefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool Number = false;
        // Only a positive number after the prefix counts. Signal 0 only tests whether the process
        // exists. Only ESRCH, meaning no such process, marks a folder as abandoned, so a live
        // process or one that may not be signalled keeps its folder.
        const qint64 Pid = Name.mid(Prefix.size()).toLongLong(&Number);
        if (Number && Pid > 0 && ::kill(pid_t(Pid), 0) != 0 && errno == ESRCH)
            RemoveTree(Final.absolutePath() + u'/' + Name);
    }
}

} // namespace

QString DiscImageCache()
{
    QString Cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // An unset or relative value falls back to the .cache folder in the home folder.
    if (Cache.isEmpty() || !QDir::isAbsolutePath(Cache))
        Cache = QDir::homePath() + QStringLiteral("/.cache");
    return Cache + QStringLiteral("/tavlin/");
}

QString DiscImageKey(const QString& Image)
{
    QFile File(Image);
    if (!File.open(QIODevice::ReadOnly))
        Fail(Image, File.errorString());
    const qint64 Size = File.size();
    QCryptographicHash Hash(QCryptographicHash::Sha256);
    // The size is hashed as well as both ends. A 100 KiB image is read at 0 and again from max(64,
    // 36) = 64 KiB, so no byte is read twice. An image of 64 KiB or less is read once.
    Hash.addData(QByteArray::number(Size));
    Hash.addData(File.read(SampleBytes));
    if (Size > SampleBytes && File.seek(qMax(SampleBytes, Size - SampleBytes)))
        Hash.addData(File.read(SampleBytes));
    // The name is "disc-" followed by the first 32 hex digits of the digest.
    return QStringLiteral("disc-") + QString::fromLatin1(Hash.result().toHex().left(32));
}

QString UnpackedDiscImage(const QString& Image)
{
    const QString Folder = DiscImageCache() + DiscImageKey(Image);
    // An existing folder is taken as whole, since a folder gets this name only by the rename after
    // a complete unpacking.
    if (QFileInfo(Folder).isDir())
        return Folder;
    QDir().mkpath(DiscImageCache());
    RemoveAbandonedUnpacking(Folder);
    // Unpacked beside its final place under a name of its own, and given the
    // final name only once complete: a folder there is always whole.
    const QString Partial = Folder + QStringLiteral(".partial-%1").arg(::getpid());
    // A folder left under this same process id is cleared first, since process ids are reused.
    RemoveTree(Partial);
    if (!QDir().mkpath(Partial))
        Fail(Image, QStringLiteral("cannot make the folder %1").arg(Partial));
    bool Completed = false;
    try {
        Completed = UnpackWithWindow(Image, Partial);
    } catch (...) {
        RemoveTree(Partial);
        throw;
    }
    if (!Completed) {
        RemoveTree(Partial);
        // A cancelled unpacking gives an empty string, not an error.
        return {};
    }
    // Another copy may have finished the same image meanwhile.
    if (!QDir().rename(Partial, Folder)) {
        RemoveTree(Partial);
        // The image fails only when no finished folder exists. Otherwise the folder the other copy
        // made is returned.
        if (!QFileInfo(Folder).isDir())
            Fail(Image, QStringLiteral("cannot make the folder %1").arg(Folder));
    }
    return Folder;
}

} // namespace platform
