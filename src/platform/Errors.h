#pragma once
// Exception classes raised by the platform layer. Title code lets them travel
// to the application's default error report unless it has a reason to catch.

#include <stdexcept>
#include <string>

// Base of every failure the platform reports.
class EPlatformError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A file that cannot be opened, read or decoded; the message names the file.
class EFileError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// Reading or opening a text file failed.
class EInOutError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};

// The media player's device error: a clip that cannot be opened or played;
// the message names the clip and says what the decoder found.
class EMCIDeviceError : public EPlatformError {
public:
    using EPlatformError::EPlatformError;
};
