// The archive module's entry point: libarchive's ISO 9660 reader behind the
// program's archive interface.

#include "platform/Archive.h"
#include "platform/Errors.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace {

// Lets the unique_ptr free the reader with archive_read_free on every exit from UnpackImage,
// including when Fail throws, so the handle is never left open.
struct TReadCloser {
    void operator()(archive* A) const { archive_read_free(A); }
};
struct TWriteCloser {
    void operator()(archive* A) const { archive_write_free(A); }
};

// Joins the image path, the caller's reason and, when a handle is given and it carries an error
// text, libarchive's own message in parentheses. Callers pass nullptr when the failure comes from
// their own check rather than from libarchive. It always throws EFileError.
[[noreturn]] void Fail(const QString& Image, archive* A, const char* What)
{
    const char* Reason = A ? archive_error_string(A) : nullptr;
    throw EFileError(QStringLiteral("The disc image \"%1\" cannot be read: %2%3")
                         .arg(Image, QLatin1String(What), Reason ? QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(Reason)) : QString())
                         .toStdString());
}

// A name that is absolute or climbs out with "..".
bool Leaves(const char* Name)
{
    // A null name counts as the empty path, which stays inside. Only a whole part equal to ".."
    // climbs out: "a/../b" gives true, while "a..b" and "..a" give false.
    const QByteArray Path(Name ? Name : "");
    if (Path.startsWith('/'))
        return true;
    for (const QByteArray& Part : Path.split('/'))
        if (Part == "..")
            return true;
    return false;
}

class TLibArchive : public platform::TArchiveModule {
public:
    // Reads the entries in order, rejects names that leave the disc, puts Target in front of each,
    // writes it to disk, and counts data bytes against MaxBytes. It returns false only when
    // Progress asks to stop; every failure throws instead. Progress is called once per entry
    // before any check, then after each block with the running total.
    bool UnpackImage(const QString& Image, const QString& Target, qint64 MaxBytes,
                     const std::function<bool(const QString&, qint64)>& Progress) override
    {
        std::unique_ptr<archive, TReadCloser> In(archive_read_new());
        archive_read_support_format_iso9660(In.get());
        const QByteArray Path = QFile::encodeName(Image);
        if (archive_read_open_filename(In.get(), Path.constData(), 1 << 16) != ARCHIVE_OK)
            Fail(Image, In.get(), "it is not an ISO 9660 image");
        std::unique_ptr<archive, TWriteCloser> Out(archive_write_disk_new());
        // Everything stays inside the target, whatever the image says: names
        // are checked here before the target is put in front of them, and
        // nothing is written through a link.
        archive_write_disk_set_options(Out.get(), ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS);
        const QByteArray Root = QFile::encodeName(Target) + '/';
        qint64 Written = 0;
        archive_entry* Entry = nullptr;
        for (;;) {
            const int Status = archive_read_next_header(In.get(), &Entry);
            if (Status == ARCHIVE_EOF)
                break;
            // Warnings are accepted; only statuses below ARCHIVE_WARN (failed or fatal) abort.
            if (Status < ARCHIVE_WARN)
                Fail(Image, In.get(), "the image is damaged");
            // The UTF-8 name is only for Progress; the native name is the one checked and
            // rewritten.
            const QString Name = QString::fromUtf8(archive_entry_pathname_utf8(Entry) ? archive_entry_pathname_utf8(Entry) : archive_entry_pathname(Entry));
            if (!Progress(Name, Written))
                return false;
            // An absolute or ".." entry name fails the whole unpack instead of being skipped.
            if (Leaves(archive_entry_pathname(Entry)))
                Fail(Image, nullptr, "a name in it leads outside the disc");
            // Only the link's target is checked, and it is not rewritten; a symlink pointing off
            // the disc is skipped without any error.
            if (archive_entry_symlink(Entry) && Leaves(archive_entry_symlink(Entry)))
                continue; // a link off the disc is left out
            // This has to come after the Leaves check, because once the root is in front every
            // name is absolute.
            archive_entry_set_pathname(Entry, (Root + QByteArray(archive_entry_pathname(Entry))).constData());
            if (const char* Link = archive_entry_hardlink(Entry)) {
                if (Leaves(Link))
                    Fail(Image, nullptr, "a name in it leads outside the disc");
                // Hard link targets get the same root so they resolve inside Target.
                archive_entry_set_hardlink(Entry, (Root + QByteArray(Link)).constData());
            }
            if (archive_write_header(Out.get(), Entry) < ARCHIVE_WARN)
                Fail(Image, Out.get(), "a file could not be written");
            const void* Block = nullptr;
            size_t Size = 0;
            la_int64_t Offset = 0;
            for (;;) {
                const int Read = archive_read_data_block(In.get(), &Block, &Size, &Offset);
                if (Read == ARCHIVE_EOF)
                    break;
                if (Read < ARCHIVE_WARN)
                    Fail(Image, In.get(), "the image is damaged or cut short");
                // Written totals the data of all entries together and is checked before the write,
                // so the block that crosses the limit never reaches disk. With MaxBytes 100 and
                // blocks of 60 and 50, the second block fails at 110.
                Written += qint64(Size);
                if (Written > MaxBytes)
                    Fail(Image, nullptr, "it unpacks to far more than its own size");
                if (archive_write_data_block(Out.get(), Block, Size, Offset) < ARCHIVE_WARN)
                    Fail(Image, Out.get(), "a file could not be written");
                if (!Progress(Name, Written))
                    return false;
            }
            if (archive_write_finish_entry(Out.get()) < ARCHIVE_WARN)
                Fail(Image, Out.get(), "a file could not be written");
        }
        // Here anything other than ARCHIVE_OK fails, warnings included, unlike the per-entry
        // calls.
        if (archive_write_close(Out.get()) != ARCHIVE_OK)
            Fail(Image, Out.get(), "a file could not be written");
        return true;
    }
};

} // namespace

// Returns the one function-local module, built on the first call. It is cast to the base type
// before becoming void*, so the loader must cast it back to platform::TArchiveModule*.
extern "C" __attribute__((visibility("default"))) void* TavlinArchiveModule()
{
    static TLibArchive Module;
    return static_cast<platform::TArchiveModule*>(&Module);
}
