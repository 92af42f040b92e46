#include "SessionBus.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {
namespace {

bool KeptAway = false;

} // namespace

void KeepSessionBusFromBeingLaunched()
{
    if (qEnvironmentVariableIsSet(SessionBusVariable))
        return;
    // libdbus's own way to say "no session bus, and start none".
    qputenv(SessionBusVariable, QByteArray("disabled:"));
    KeptAway = true;
}

bool SessionBusKeptAway()
{
    return KeptAway;
}

} // namespace platform
