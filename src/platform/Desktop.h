#pragma once
// What the program asks of the desktop: opening a document with its default
// program. The desktop's services (GIO) live in the desktop module, loaded
// the first time they are needed; a module that cannot be loaded opens
// nothing.

#include <QString>

namespace platform {

class TDesktopModule {
public:
    virtual ~TDesktopModule() = default;
    // Opens the file at AbsolutePath with the desktop's default program for
    // it, without the variable Unset (when given) in that program's
    // environment; false with the reason in Error when it cannot.
    virtual bool OpenWithDefaultProgram(const QString& AbsolutePath, const char* Unset, QString& Error) = 0;
};

// The desktop module, loaded on the first call; nullptr when it cannot be had.
TDesktopModule* DesktopModule();

} // namespace platform
