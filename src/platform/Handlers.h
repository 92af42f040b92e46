#pragma once
// Where an event of the toolkit reaches one of the program's handlers. The
// toolkit is not exception-safe: an error raised by a handler is reported
// here, with the default error report, and never unwinds through it.

#include <exception>
#include <utility>

namespace platform {

// The default error report (a message box with the error's text).
void ReportHandlerError(const std::exception& Error) noexcept;
void ReportUnknownHandlerError() noexcept;

// Runs Handler; whatever it raises is reported and goes no further.
template <class F>
void HandleEvent(F&& Handler) noexcept
{
    try {
        std::forward<F>(Handler)();
    } catch (const std::exception& Error) {
        ReportHandlerError(Error);
    } catch (...) {
        ReportUnknownHandlerError();
    }
}

} // namespace platform
