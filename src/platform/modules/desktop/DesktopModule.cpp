// The desktop module's entry point: GIO's default applications behind the
// program's desktop interface.

// GLib's headers use "signals" as a name, so they come before any Qt header.
#include <gio/gio.h>

#include "platform/Desktop.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// TGObject owns one GObject reference and drops it with g_object_unref when released.
template <class T>
struct TGObjectUnref {
    void operator()(T* Object) const { g_object_unref(Object); }
};
template <class T>
using TGObject = std::unique_ptr<T, TGObjectUnref<T>>;

// The default application for files named like Path: by name only, so an
// association never depends on what a file happens to contain.
TGObject<GAppInfo> DefaultApplication(const QString& Path)
{
    // Only the file name goes to the guesser, with no data, so Uncertain is never consulted. The
    // default application comes back as a new reference, which the TGObject takes; it is null when
    // no type or no default exists.
    const QByteArray Name = QFileInfo(Path).fileName().toUtf8();
    gboolean Uncertain = FALSE;
    gchar* Type = g_content_type_guess(Name.constData(), nullptr, 0, &Uncertain);
    GAppInfo* App = Type ? g_app_info_get_default_for_type(Type, FALSE) : nullptr;
    g_free(Type);
    return TGObject<GAppInfo>(App);
}

// Returns an absolute path. A bare command is looked up in PATH; if it is not found there,
// QFileInfo makes the name absolute against the current directory. An application naming no
// executable gives an empty string.
QString ExecutablePath(GAppInfo* App)
{
    const char* Executable = g_app_info_get_executable(App);
    if (!Executable || !*Executable)
        return {};
    gchar* Full = g_find_program_in_path(Executable);
    const QString Path = QString::fromUtf8(Full ? Full : Executable);
    g_free(Full);
    return QFileInfo(Path).absoluteFilePath();
}

class TGioDesktop : public platform::TDesktopModule {
public:
    // Program is cleared first so it is empty on every failure. No default application, or one
    // without an executable, both give SE_ERR_NOASSOC.
    int FindProgram(const QString& AbsolutePath, QString& Program) override
    {
        Program.clear();
        const TGObject<GAppInfo> App = DefaultApplication(AbsolutePath);
        if (!App)
            return platform::SE_ERR_NOASSOC;
        Program = ExecutablePath(App.get());
        return Program.isEmpty() ? platform::SE_ERR_NOASSOC : platform::FindFound;
    }

    // Themed icons give their names in theme order, and file icons give their local path. Any
    // other icon kind, or no application, gives an empty list.
    QStringList ProgramIconNames(const QString& AbsolutePath) override
    {
        const TGObject<GAppInfo> App = DefaultApplication(AbsolutePath);
        GIcon* Icon = App ? g_app_info_get_icon(App.get()) : nullptr; // not ours to free
        QStringList Names;
        if (Icon && G_IS_THEMED_ICON(Icon)) {
            for (const gchar* const* Name = g_themed_icon_get_names(G_THEMED_ICON(Icon)); Name && *Name; ++Name)
                Names << QString::fromUtf8(*Name);
        } else if (Icon && G_IS_FILE_ICON(Icon)) {
            // g_file_get_path returns null for a file with no local path, which is then left out.
            if (gchar* Path = g_file_get_path(g_file_icon_get_file(G_FILE_ICON(Icon)))) {
                Names << QString::fromUtf8(Path);
                g_free(Path);
            }
        }
        return Names;
    }

    // Unset, when given, names an environment variable removed for the launched program only. The
    // file goes to the launch as a one-element GList built on the stack. Error is filled whenever
    // GLib reports one, but the return value is the launch result.
    bool OpenWithDefaultProgram(const QString& AbsolutePath, const char* Unset, QString& Error) override
    {
        const TGObject<GAppInfo> App = DefaultApplication(AbsolutePath);
        if (!App) {
            Error = QStringLiteral("no program opens \"%1\"").arg(AbsolutePath);
            return false;
        }
        const TGObject<GAppLaunchContext> Context(g_app_launch_context_new());
        if (Unset)
            g_app_launch_context_unsetenv(Context.get(), Unset);
        const QByteArray Local = QFile::encodeName(AbsolutePath);
        const TGObject<GFile> File(g_file_new_for_path(Local.constData()));
        GList Files{File.get(), nullptr, nullptr};
        GError* Failure = nullptr;
        const gboolean Ok = g_app_info_launch(App.get(), &Files, Context.get(), &Failure);
        if (Failure) {
            Error = QString::fromUtf8(Failure->message);
            g_error_free(Failure);
        }
        return Ok;
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) void* TavlinDesktopModule()
{
    static TGioDesktop Module;
    return static_cast<platform::TDesktopModule*>(&Module);
}
