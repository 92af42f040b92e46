#pragma once
// The menu needs no D-Bus session bus. Where there is none (no desktop
// session, as under Xvfb or over ssh), libdbus would start one by running
// dbus-launch the first time the toolkit or the audio library looks for it,
// and leave that daemon behind. We say there is none instead; programs the
// menu starts get the environment as it was.

namespace platform {

// Call first thing in main, before any thread exists: changes the
// environment only when no session bus address is set.
void KeepSessionBusFromBeingLaunched();
// True when KeepSessionBusFromBeingLaunched changed the environment, which
// programs started by the menu must then not inherit.
bool SessionBusKeptAway();
// The variable and the value set, for those programs' environments.
inline constexpr const char* SessionBusVariable = "DBUS_SESSION_BUS_ADDRESS";

} // namespace platform
