#pragma once
// Message boxes, the folder chooser and the open-file dialog. Every one goes
// through here, so the automation hooks can record and answer them like any
// other dialog (a chooser's answer names the folder or file to choose).

#include <QString>

namespace platform {

enum class TMsgDlgType { mtError, mtWarning, mtInformation };

// A message box with one OK button, centred on the screen. An empty caption
// gives the kind's standard caption ("Error", "Warning", "Information").
void MessageDlg(const QString& Text, const QString& Caption, TMsgDlgType Type);

// The choose-a-folder dialog, starting in Root; it offers no way to create
// folders. True with the chosen folder in Directory (no trailing separator)
// when the user confirms one.
bool SelectDirectory(const QString& Caption, const QString& Root, QString& Directory);

// The open-file dialog: one existing file from an existing folder.
class TOpenDialog {
public:
    QString InitialDir;
    QString FileName; // the suggested name, and after Execute the chosen path
    // Pairs of description and patterns, all separated by "|", as
    // "Word files|*.doc|All files|*.*"; a pair's patterns by ";".
    QString Filter;

    // Runs the dialog; true when the user confirmed a file.
    bool Execute();
};

} // namespace platform
