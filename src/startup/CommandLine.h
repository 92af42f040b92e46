#pragma once
// The command line: without arguments the menu runs on the disc in the
// current folder; a disc folder or an ISO image can be named instead.

#include <QString>

struct TCommandLine {
    enum TAction { Run, ShowHelp, ShowVersion, Refuse } Action = Run;
    QString Disc;    // a folder or an image; empty: the current folder
    bool IsImage = false;
    int Scale = 0;   // 0: chosen from the screen
    QString Problem; // for Refuse: one line
};

// Reads the arguments (Qt's own have not been taken out yet: none is
// accepted). Needs no application object, so help and errors need no
// display.
TCommandLine ReadCommandLine(int Argc, char** Argv);

QString UsageText();
