/*
 * Holds the program-wide folder paths and shared bitmaps as globals, with the routines that fill,
 * look up and free them. The two backgrounds are created first. SelectColourFolder appends to
 * InterfacePath and builds ButtonsPath from PackPath, so both of those paths must already be set
 * when it runs. LoadNavBitmaps reads from whatever InterfacePath holds at that moment. The bar
 * lookups map a button tag to one of these bitmaps, and FreeSharedBitmaps releases them all, group
 * buttons included.
 */
#include "GlobalsU.h"

#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Image.h"
#include "platform/Resolver.h"
#include "platform/Shell.h"
#include "startup/ColourF.h"
#include "startup/SoundsU.h"

#include <QRandomGenerator>

QString RootPath;
QString InterfacePath;
QString SoundsPath;
QString PackPath;
QString ButtonsPath;
QString VideoPath;

QString DiscNumber;
QString PackNumber;
QString SampleFile;
std::array<TVideoLayout, 11> VideoLayouts;

std::unique_ptr<TBitmap> HomeBackground;
std::unique_ptr<TBitmap> CardBackground;
std::unique_ptr<TBitmap> HelpRollBitmap, HelpDownBitmap;
std::unique_ptr<TBitmap> ContRollBitmap, ContDownBitmap;
std::unique_ptr<TBitmap> ContactRBitmap, ContactDBitmap;
std::unique_ptr<TBitmap> QuitRollBitmap, QuitDownBitmap;
std::unique_ptr<TBitmap> LogoRollBitmap;
std::array<std::unique_ptr<TBitmap>, 11> GroupButtonBitmaps;

// Tag 4 has a rollover picture but no pressed one, so NavPressedBitmap returns null for it; any
// tag outside 1 to 5 gives null from both lookups.
TBitmap* NavRolloverBitmap(int Tag)
{
    switch (Tag) {
    case 1: return HelpRollBitmap.get();
    case 2: return ContRollBitmap.get();
    case 3: return QuitRollBitmap.get();
    case 4: return LogoRollBitmap.get();
    case 5: return ContactRBitmap.get();
    default: return nullptr;
    }
}

TBitmap* NavPressedBitmap(int Tag)
{
    switch (Tag) {
    case 1: return HelpDownBitmap.get();
    case 2: return ContDownBitmap.get();
    case 3: return QuitDownBitmap.get();
    case 5: return ContactDBitmap.get();
    default: return nullptr;
    }
}

// A null lookup, including a bitmap not loaded yet or already freed, leaves the image untouched
// instead of giving it an empty picture.
void ShowNavButtonLook(TImage* Image, int Tag, int State)
{
    switch (State) {
    case 0:
        if (const TBitmap* Pressed = NavPressedBitmap(Tag))
            Image->AssignPicture(Pressed->Image);
        break;
    case 1:
        if (const TBitmap* Rollover = NavRolloverBitmap(Tag))
            Image->AssignPicture(Rollover->Image);
        break;
    case 2: Image->ClearPicture(); break;
    default: break;
    }
}

QString DiscRootFolder()
{
    const QString Executable = platform::ExecutableFolder();
    return platform::DirectoryExists(Executable + "Files") ? Executable : platform::CurrentFolder();
}

void CreateSharedBackgrounds()
{
    HomeBackground = std::make_unique<TBitmap>();
    CardBackground = std::make_unique<TBitmap>();
}

QString ColourFolder(int BitsPerPixel)
{
    // Example: 8 bits gives "Color8" plus the separator; 24 or 32 bits give "Color16".
    return QStringLiteral("Color") + QString::number(qMin(BitsPerPixel, 16)) + platform::PathDelim;
}

void SelectColourFolder()
{
    // At most one notice shows: 4 bits or fewer gives notice 0, exactly 8 gives notice 1. The
    // folder is chosen in every case.
    const int Bits = platform::ScreenBitsPerPixel();
    if (Bits <= 4)
        ShowColourNotice(0);
    if (Bits == 8)
        ShowColourNotice(1);
    // InterfacePath is appended to, so a second call would add a second colour folder; ButtonsPath
    // is rebuilt from PackPath each time.
    InterfacePath += ColourFolder(Bits);
    ButtonsPath = PackPath + ColourFolder(Bits);
}

QString ButtonFolder(int Number)
{
    // Example: Number 3 gives ButtonsPath + "Button3" + the separator.
    return ButtonsPath + QStringLiteral("Button") + QString::number(Number) + platform::PathDelim;
}

void DrawPictureFile(TImage* Image, const QString& FileName)
{
    Image->Draw(0, 0, platform::ReadBitmapFileCached(FileName));
}

void LoadNavBitmaps()
{
    const std::pair<std::unique_ptr<TBitmap>*, const char*> Files[] = {
        {&HelpRollBitmap, "HelpRoll.BMP"}, {&HelpDownBitmap, "HelpDown.BMP"}, {&ContRollBitmap, "ContRoll.BMP"},
        {&ContDownBitmap, "ContDown.BMP"}, {&ContactRBitmap, "ContactR.BMP"}, {&ContactDBitmap, "ContactD.BMP"},
        {&QuitRollBitmap, "QuitRoll.BMP"}, {&QuitDownBitmap, "QuitDown.BMP"}, {&LogoRollBitmap, "LogoRoll.BMP"},
    };
    // Each slot gets a fresh bitmap before loading, which frees any earlier one, so a repeat call
    // reloads everything from the current InterfacePath.
    for (const auto& [Slot, Name] : Files) {
        *Slot = std::make_unique<TBitmap>();
        (*Slot)->LoadFromFile(InterfacePath + QLatin1String(Name));
    }
}

void FreeSharedBitmaps()
{
    for (auto* Slot : {&HelpRollBitmap, &HelpDownBitmap, &ContRollBitmap, &ContDownBitmap, &ContactRBitmap, &ContactDBitmap,
                       &QuitRollBitmap, &QuitDownBitmap, &LogoRollBitmap, &CardBackground, &HomeBackground})
        Slot->reset();
    // Calling reset on a slot that is already null does nothing, so this can run after a partial
    // load.
    for (auto& Bitmap : GroupButtonBitmaps)
        Bitmap.reset();
}

void ShellOpen(const QString& FileName, const QString& Parameters, const QString& Directory, int ShowCmd)
{
    // Nothing is shown to the user; whoever runs the menu from a terminal
    // learns why.
    QString Reason;
    if (!platform::ShellExecute(FileName, Parameters, Directory, ShowCmd, &Reason))
        qWarning("Could not open %s: %s", qPrintable(FileName), qPrintable(Reason));
}

void QuitProgram()
{
    if (Sounds) {
        // bounded excludes its upper bound, so N is 1, 2 or 3. One of Quit1.Wav to Quit3.Wav plays
        // to its end before termination is requested.
        const int N = int(QRandomGenerator::global()->bounded(1, 4));
        Sounds->PlaySync(QStringLiteral("Quit") + QString::number(N) + QStringLiteral(".Wav"));
    }
    Application->Terminate();
}
