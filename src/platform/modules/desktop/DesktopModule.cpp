// The desktop module's entry point: GIO's default applications behind the
// program's desktop interface.

// GLib's headers use "signals" as a name, so they come before any Qt header.
#include <gio/gio.h>

#include "platform/Desktop.h"

#include <QUrl>

namespace {

class TGioDesktop : public platform::TDesktopModule {
public:
    bool OpenWithDefaultProgram(const QString& AbsolutePath, const char* Unset, QString& Error) override
    {
        const QByteArray Uri = QUrl::fromLocalFile(AbsolutePath).toEncoded();
        GAppLaunchContext* Context = g_app_launch_context_new();
        if (Unset)
            g_app_launch_context_unsetenv(Context, Unset);
        GError* Failure = nullptr;
        const gboolean Ok = g_app_info_launch_default_for_uri(Uri.constData(), Context, &Failure);
        g_object_unref(Context);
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
