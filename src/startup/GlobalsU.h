#pragma once
// The program-wide folder paths, the shared bitmaps, the values of the disc
// description, and the small routines every screen uses.

#include "disc/WeeklyU.h"
#include "platform/Bitmap.h"
#include "platform/Forms.h"
#include "platform/Screen.h"

#include <QString>

#include <array>
#include <memory>

class TImage;

// Folder paths, each ending in the separator.
extern QString RootPath;
extern QString InterfacePath;
extern QString SoundsPath;
extern QString PackPath;
extern QString ButtonsPath;
extern QString VideoPath;

// Values of the disc description.
extern QString DiscNumber;
extern QString PackNumber;
extern QString SampleFile;
extern std::array<TVideoLayout, 11> VideoLayouts; // groups 1..10

// Shared bitmaps; null until created.
extern std::unique_ptr<TBitmap> HomeBackground;
extern std::unique_ptr<TBitmap> CardBackground;
extern std::unique_ptr<TBitmap> HelpRollBitmap, HelpDownBitmap;
extern std::unique_ptr<TBitmap> ContRollBitmap, ContDownBitmap;
extern std::unique_ptr<TBitmap> ContactRBitmap, ContactDBitmap;
extern std::unique_ptr<TBitmap> QuitRollBitmap, QuitDownBitmap;
extern std::unique_ptr<TBitmap> LogoRollBitmap;
extern std::array<std::unique_ptr<TBitmap>, 11> GroupButtonBitmaps; // groups 1..10

// The navigation bar's pictures by button tag (1 Help, 2 Contents, 3 Quit,
// 4 Logo, 5 Contact); null where a button has none (the logo's pressed one).
TBitmap* NavRolloverBitmap(int Tag);
TBitmap* NavPressedBitmap(int Tag);
// Shows bar button Tag's look for State in Image: 0 pressed (the logo has no
// pressed look and keeps what it shows), 1 rollover, 2 normal (no picture:
// the screen picture beneath shows the bar). Other states change nothing.
void ShowNavButtonLook(TImage* Image, int Tag, int State);

// The folder the disc lies in: the executable's when it holds "Files",
// otherwise the current folder (a program installed apart from its disc).
QString DiscRootFolder();

// Creates the two empty backgrounds; done once before anything else.
void CreateSharedBackgrounds();

// "Color" + bits per pixel (16 and above: 16) + separator.
QString ColourFolder(int BitsPerPixel);
void SelectColourFolder();
QString ButtonFolder(int Number);
void DrawPictureFile(TImage* Image, const QString& FileName);
void LoadNavBitmaps();
void FreeSharedBitmaps();
void ShellOpen(const QString& FileName, const QString& Parameters, const QString& Directory, int ShowCmd);
void QuitProgram();

// Creates a form of class F, shows it modally and frees it.
template <class F>
int ShowFormModal()
{
    platform::SetScreenCursor(platform::TScreenCursor::crHourGlass);
    F* Form = new F();
    int Result = mrNone;
    try {
        Form->Create();
        platform::SetScreenCursor(platform::TScreenCursor::crDefault);
        Result = Form->ShowModal();
    } catch (...) {
        platform::SetScreenCursor(platform::TScreenCursor::crDefault);
        Form->Free();
        throw;
    }
    Form->Free();
    return Result;
}

// Creates a form of class F and shows it without waiting; such forms free
// themselves when closed.
template <class F>
void ShowFormModeless()
{
    platform::SetScreenCursor(platform::TScreenCursor::crHourGlass);
    F* Form = new F();
    try {
        Form->Create();
    } catch (...) {
        platform::SetScreenCursor(platform::TScreenCursor::crDefault);
        Form->Free();
        throw;
    }
    platform::SetScreenCursor(platform::TScreenCursor::crDefault);
    Form->show();
}
