#pragma once
// Message boxes. Every one goes through here, so the automation hooks can
// record and answer them like any other dialog.

#include <QString>

namespace platform {

enum class TMsgDlgType { mtError, mtWarning, mtInformation };

// A message box with one OK button, centred on the screen. An empty caption
// gives the kind's standard caption ("Error", "Warning", "Information").
void MessageDlg(const QString& Text, const QString& Caption, TMsgDlgType Type);

} // namespace platform
