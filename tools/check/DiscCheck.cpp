/*
 * Checks a disc folder by reading it the way the menu does and collecting every problem as a
 * finding instead of stopping at the first one. Run reads the description first. CheckLine fills
 * the disc, pack and sample fields and the per-group button and video entries in FGroups. Only
 * after that do the colour-folder, sound, clip, sampleware and link checks run, because they build
 * paths from FPackNumber, FGroups and FSampleFile. Find resolves each name with
 * platform::ResolvePath and notes each differently spelled path component once. Text and Json
 * render FFindings afterwards.
 */
#include "DiscCheck.h"

#include "platform/AudioOutput.h"
#include "platform/BmpReader.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "platform/Media.h"
#include "platform/Resolver.h"
#include "startup/GlobalsU.h"
#include "templates/LaunchF.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// ReadDescription reports every finding about the description under this spelling, whatever case
// the file actually has on disk.
const QString Description = QStringLiteral("tavlin.cfg");

QString Quoted(const QString& Text)
{
    // Quoting keeps empty or space-padded values visible in messages.
    return u'"' + Text + u'"';
}

QString Quoted(const QByteArray& Text)
{
    // Latin-1 maps each byte to one character, so any bytes of a description value can be shown.
    return Quoted(QString::fromLatin1(Text));
}

// The menu's own folder names, each with the separator.
QString InterfaceFolder(int Bits)
{
    // For example, 16 bits gives "Files/Intrface/" followed by ColourFolder(16).
    return QStringLiteral("Files/Intrface/") + ColourFolder(Bits);
}

// Pictures of the interface folder, with the size the screen gives them
// where the layout fixes one.
struct TScreenPicture {
    const char* Name;
    // Left as the default, invalid QSize where the layout fixes no size; CheckPicture then skips
    // the size comparison.
    QSize Size;
};
// Each entry is looked for in every colour folder that exists, and a missing one is always an
// Error.
const TScreenPicture ScreenPictures[] = {
    {"back.bmp", {640, 480}},     {"back2.bmp", {640, 480}},    {"backN.bmp", {}},           {"backR.bmp", {}},
    {"backD.bmp", {}},            {"Install.BMP", {83, 83}},    {"Template.BMP", {83, 83}},  {"HelpRoll.BMP", {114, 27}},
    {"HelpDown.BMP", {114, 27}},  {"ContRoll.BMP", {114, 27}},  {"ContDown.BMP", {114, 27}}, {"ContactR.BMP", {113, 27}},
    {"ContactD.BMP", {113, 27}},  {"QuitRoll.BMP", {114, 27}},  {"QuitDown.BMP", {114, 27}}, {"LogoRoll.BMP", {125, 120}},
    {"Help.BMP", {640, 480}},     {"Contact.BMP", {640, 480}},  {"Sample.BMP", {640, 480}},
};

// Looked for under Files/Sounds/; a missing sound is only a Warning.
const char* const Sounds[] = {"Intro.WAV", "Click.WAV", "Quit1.Wav", "Quit2.Wav", "Quit3.Wav",
                              "Help.Wav",  "Credits.Wav", "Templ.Wav", "Install.Wav", "Error.Wav"};

} // namespace

QString SeverityName(TSeverity Severity)
{
    switch (Severity) {
    case TSeverity::Info: return QStringLiteral("info");
    case TSeverity::Warning: return QStringLiteral("warning");
    case TSeverity::Error: return QStringLiteral("error");
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

// FRoot is absolute and ends in '/', so FRoot + Relative forms a path and Path.mid(FRoot.size())
// gives the part below the root.
TDiscCheck::TDiscCheck(const QString& Root) : FRoot(QDir(Root).absolutePath() + u'/') {}

void TDiscCheck::Note(const QString& File, int Line, TSeverity Severity, const QString& Message)
{
    // Findings keep the order they were found in, and nothing is merged or deduplicated here.
    FFindings.push_back({File, Line, Severity, Message});
}

int TDiscCheck::Count(TSeverity Severity) const
{
    return int(std::count_if(FFindings.begin(), FFindings.end(), [&](const TFinding& F) { return F.Severity == Severity; }));
}

bool TDiscCheck::Run()
{
    // A root that is not a folder gives one Error, and no other check runs.
    if (!QFileInfo(FRoot).isDir()) {
        Note(FRoot, 0, TSeverity::Error, QStringLiteral("not a folder"));
        return false;
    }
    // Without the description there is no pack number and there are no groups, so the file checks
    // would be meaningless.
    if (!ReadDescription())
        return false;
    // The 16-bit folder comes first, so its findings lead the report.
    for (int Bits : {16, 8, 4})
        CheckColourFolder(Bits);
    // These checks rely on the groups, sample file and clip entries that ReadDescription stored.
    CheckSounds();
    CheckClips();
    CheckSampleware();
    CheckLinks();
    return true;
}

// The disc description ----------------------------------------------------------

bool TDiscCheck::ReadDescription()
{
    const QString Path = platform::ResolvePath(FRoot + Description);
    // FDescription always holds the canonical name, even when the file was found under another
    // case.
    FDescription = Description;
    if (QFileInfo(Path).isFile() && QFileInfo(Path).fileName() != Description)
        Note(Description, 0, TSeverity::Info, QStringLiteral("found as %1, ignoring case").arg(Quoted(QFileInfo(Path).fileName())));
    QByteArray Data;
    try {
        // Any EFileError, for example a missing file or one over the size limit, becomes an Error
        // and ends the check.
        Data = platform::ReadWholeFile(Path, MaxDiscDescriptionBytes);
    } catch (const EFileError& Error) {
        Note(Description, 0, TSeverity::Error, QString::fromUtf8(Error.what()));
        return false;
    }
    TDiscFileReader Reader(Data);
    int Number = 0;
    // Line numbers start at 1, so a line number of 0 can mean "no line" in findings.
    while (const auto Line = Reader.NextLine())
        CheckLine(*Line, ++Number);
    // The reader never hands out the final line; it is inspected here at Number + 1. A real entry
    // there is an Error, because it silently does nothing, while other non-comment text is only an
    // Info.
    const QByteArray Last = Reader.UnreadLastLine();
    QByteArray Key, Value;
    if (SplitEntry(Last, Key, Value))
        Note(FDescription, Number + 1, TSeverity::Error,
             QStringLiteral("the last line is never read, so this entry does nothing: end the file with an empty line or a comment"));
    else if (!Last.trimmed().isEmpty() && !Last.startsWith('#'))
        Note(FDescription, Number + 1, TSeverity::Info, QStringLiteral("the last line is never read"));
    CheckDescriptionAsAWhole();
    return true;
}

void TDiscCheck::CheckLine(const QByteArray& Line, int Number)
{
    QByteArray Key, Value;
    if (!SplitEntry(Line, Key, Value)) {
        // '#' must be the very first byte: "  # note" is not trimmed before this test and so is
        // warned about.
        if (!Line.trimmed().isEmpty() && !Line.startsWith('#'))
            Note(FDescription, Number, TSeverity::Warning, QStringLiteral("no \"$\" in this line: it does nothing"));
        return;
    }
    if (!IsKnownKey(Key)) {
        Note(FDescription, Number, TSeverity::Warning, QStringLiteral("unknown key %1: the line does nothing").arg(Quoted(Key)));
        return;
    }
    // The first occurrence stores its line number in FirstLine, whose 0 means unseen. Each later
    // occurrence warns and names that first line.
    auto Again = [&](int& FirstLine, const char* Wins) {
        if (FirstLine)
            Note(FDescription, Number, TSeverity::Warning,
                 QStringLiteral("\"%1\" given again (first on line %2): %3").arg(QString::fromLatin1(Key)).arg(FirstLine).arg(QLatin1String(Wins)));
        else
            FirstLine = Number;
    };
    if (Key == "discno") {
        Again(FDiscLine, "this one counts");
        // The value is overwritten each time, so the last "discno" wins, as the warning says.
        FDiscNumber = QString::fromLatin1(Value);
    } else if (Key == "packno") {
        // The pack number is taken from the first entry only.
        if (FPackLine)
            Note(FDescription, Number, TSeverity::Warning,
                 QStringLiteral("\"packno\" given again (first on line %1): the first one counts").arg(FPackLine));
        else {
            // Only the first "packno" is stored; later ones only warn.
            FPackLine = Number;
            FPackNumber = QString::fromLatin1(Value);
        }
    } else if (Key == "sample") {
        Again(FSampleLine, "this one counts");
        FSampleFile = QString::fromLatin1(Value);
    } else if (Key == "button") {
        // Duplicates of "button" and "video" are tracked per group, inside these helpers.
        CheckButtonEntry(Value, Number);
    } else if (Key == "video") {
        CheckVideoEntry(Value, Number);
    }
}

void TDiscCheck::CheckButtonEntry(const QByteArray& Value, int Number)
{
    const TButtonEntry Entry = ParseButtonEntry(Value);
    // Groups are 1 to 10, and FGroups index 0 is never used. A group that does not parse or is out
    // of range drops the whole entry.
    if (!Entry.Group || *Entry.Group < 1 || *Entry.Group > 10) {
        Note(FDescription, Number, TSeverity::Error,
             QStringLiteral("the group number %1 is not 1 to 10: the entry is ignored").arg(Quoted(Value.left(Value.indexOf('|')))));
        return;
    }
    TGroup& Group = FGroups[std::size_t(*Entry.Group)];
    if (Group.Button)
        Note(FDescription, Number, TSeverity::Warning,
             QStringLiteral("group %1 has a \"button\" entry already (line %2): this one counts").arg(*Entry.Group).arg(Group.ButtonLine));
    // The entry is still stored, so a missing picture set only costs the button its faces.
    if (!Entry.PictureSet)
        Note(FDescription, Number, TSeverity::Error, QStringLiteral("the picture number is not a number: group %1's button has no faces").arg(*Entry.Group));
    // Reported once here; CheckGroupFolder later skips such names silently.
    if (platform::NameLeavesFolder(Entry.TemplatePicture) || platform::NameLeavesFolder(Entry.TemplateMask))
        Note(FDescription, Number, TSeverity::Error,
             QStringLiteral("group %1's template picture or mask leads outside its folder").arg(*Entry.Group));
    // Eight fields need seven bars. For example, "3|a|b" has 2 bars and is reported as 3 fields.
    if (Value.count('|') < 7)
        Note(FDescription, Number, TSeverity::Warning,
             QStringLiteral("%1 fields where 8 are expected: the fields that are missing read as empty").arg(Value.count('|') + 1));
    // Stored even after the errors above, so the later file checks still see what the menu would
    // load.
    Group.Button = Entry;
    Group.ButtonLine = Number;
}

void TDiscCheck::CheckVideoEntry(const QByteArray& Value, int Number)
{
    const TVideoEntry Entry = ParseVideoEntry(Value);
    if (!Entry.Group || *Entry.Group < 1 || *Entry.Group > 10) {
        Note(FDescription, Number, TSeverity::Error,
             QStringLiteral("the group number %1 is not 1 to 10: the entry is ignored").arg(Quoted(Value.left(Value.indexOf('|')))));
        return;
    }
    TGroup& Group = FGroups[std::size_t(*Entry.Group)];
    if (Group.Video)
        Note(FDescription, Number, TSeverity::Warning,
             QStringLiteral("group %1 has a \"video\" entry already (line %2): this one counts where it is complete").arg(*Entry.Group).arg(Group.VideoLine));
    // The entry is stored before its numbers are checked, so a broken later entry replaces a good
    // earlier one. CheckClips then skips it.
    Group.Video = Entry;
    Group.VideoLine = Number;
    // NumbersRead counts the layout numbers parsed before the first bad one, and it indexes the
    // name of that bad field. For example, 2 means "panel height" failed.
    if (Entry.NumbersRead < 5) {
        static const char* const Names[] = {"panel top", "panel left", "panel height", "panel width", "controls top"};
        Note(FDescription, Number, TSeverity::Error,
             QStringLiteral("the %1 %2 is not a number: the entry stops there, so group %3's clip has no file and Play fails")
                 .arg(QLatin1String(Names[Entry.NumbersRead]), Quoted(Entry.BadNumber))
                 .arg(*Entry.Group));
        return;
    }
    const TVideoLayout& L = Entry.Layout;
    // The panel must fit the 640 x 480 window. For example, left 600 with width 50 ends at 650 and
    // is warned about.
    if (L.PanelWidth <= 0 || L.PanelHeight <= 0 || L.PanelLeft < 0 || L.PanelTop < 0 || L.PanelLeft + L.PanelWidth > 640 ||
        L.PanelTop + L.PanelHeight > 480)
        Note(FDescription, Number, TSeverity::Warning,
             QStringLiteral("the clip panel (%1 x %2 at %3, %4) does not lie inside the 640 x 480 window")
                 .arg(L.PanelWidth).arg(L.PanelHeight).arg(L.PanelLeft).arg(L.PanelTop));
    // 0 and 480 themselves are accepted.
    if (L.ControlsTop < 0 || L.ControlsTop > 480)
        Note(FDescription, Number, TSeverity::Warning, QStringLiteral("the Play and Stop areas' top %1 is outside the window").arg(L.ControlsTop));
    if (L.ClipFile.isEmpty())
        Note(FDescription, Number, TSeverity::Error, QStringLiteral("no clip file named: Play fails"));
}

void TDiscCheck::CheckDescriptionAsAWhole()
{
    // A line field still at 0 means the key never appeared.
    if (!FDiscLine)
        Note(FDescription, 0, TSeverity::Error,
             QStringLiteral("no \"discno\" entry: the screens say \"Disk \" alone and templates go to ~/Tavlin/Disc/"));
    if (!FPackLine)
        Note(FDescription, 0, TSeverity::Error, QStringLiteral("no \"packno\" entry: the groups' pictures are looked for in Files/Pack/"));
    // Each group without a button is warned about separately, 1 to 10.
    for (int i = 1; i <= 10; ++i)
        if (!FGroups[std::size_t(i)].Button)
            Note(FDescription, 0, TSeverity::Warning, QStringLiteral("group %1 has no \"button\" entry: its button has no title and no faces").arg(i));
}

// Files ---------------------------------------------------------------------------

QString TDiscCheck::Find(const QString& Relative, TSeverity Missing, const QString& Why)
{
    const QString Path = platform::ResolvePath(FRoot + Relative);
    if (!QFileInfo(Path).isFile()) {
        // Callers treat the empty return as "stop checking this file"; the missing file is already
        // noted here.
        Note(Relative, 0, Missing, QStringLiteral("missing") + (Why.isEmpty() ? QString() : QStringLiteral(": ") + Why));
        return {};
    }
    // Each name the disc spells otherwise, once: fine on the disc's own file
    // system, worth knowing on others.
    const QStringList Asked = Relative.split(u'/'), Found = Path.mid(FRoot.size()).split(u'/');
    for (qsizetype i = 0; i < Asked.size() && i < Found.size(); ++i)
        if (Asked[i] != Found[i]) {
            // Where is the found path up to the first differing component. A misspelled folder
            // therefore yields the same Where for every file under it and is noted once, through
            // FCaseNoted. Deeper differing components are noted on their own.
            const QString Where = Found.mid(0, i + 1).join(u'/');
            if (FCaseNoted.insert(Where).second)
                Note(Asked.mid(0, i + 1).join(u'/'), 0, TSeverity::Info, QStringLiteral("found as %1, ignoring case").arg(Quoted(Where)));
        }
    return Path;
}

void TDiscCheck::CheckPicture(const QString& Relative, QSize Expected, TSeverity Missing, const QString& Why)
{
    const QString Path = Find(Relative, Missing, Why);
    if (Path.isEmpty())
        return;
    try {
        // Decoding errors arrive as EFileError and become Errors; the image is kept only for its
        // size.
        const QImage Picture = platform::ReadBitmapFile(Path);
        if (Expected.isValid() && Picture.size() != Expected)
            Note(Relative, 0, TSeverity::Warning,
                 QStringLiteral("%1 x %2 where the screen has room for %3 x %4")
                     .arg(Picture.width()).arg(Picture.height()).arg(Expected.width()).arg(Expected.height()));
    } catch (const EFileError& Error) {
        Note(Relative, 0, TSeverity::Error, QString::fromUtf8(Error.what()));
    }
}

void TDiscCheck::CheckColourFolder(int Bits)
{
    const QString Interface = InterfaceFolder(Bits);
    // A pack number of "7" gives "Files/Pack7/…". With no "packno", the path becomes
    // "Files/Pack/", as CheckDescriptionAsAWhole warns.
    const QString Buttons = QStringLiteral("Files/Pack") + FPackNumber + u'/' + ColourFolder(Bits);
    // A whole colour folder missing is one finding, not one per picture.
    const TSeverity Missing = Bits == 16 ? TSeverity::Error : TSeverity::Warning;
    const QString Screen = QStringLiteral("on a screen of %1 bits per pixel%2").arg(Bits).arg(Bits == 16 ? QStringLiteral(" or more") : QString());
    bool Absent = false;
    // Both folders are tested before returning, so each missing one is reported.
    for (const QString& Folder : {Interface, Buttons})
        if (!platform::DirectoryExists(FRoot + Folder)) {
            Note(Folder, 0, Missing, QStringLiteral("missing: nothing can be shown %1").arg(Screen));
            Absent = true;
        }
    if (Absent)
        return;
    for (const TScreenPicture& P : ScreenPictures)
        CheckPicture(Interface + QLatin1String(P.Name), P.Size, TSeverity::Error, QString());
    // Group folders are checked only when both colour folders exist.
    for (int i = 1; i <= 10; ++i)
        CheckGroupFolder(i, Buttons + QStringLiteral("Button%1/").arg(i), Interface);
}

void TDiscCheck::CheckGroupFolder(int Number, const QString& Folder, const QString& Interface)
{
    const TGroup& Group = FGroups[std::size_t(Number)];
    // A group without a button entry was already warned about and has nothing to check.
    if (!Group.Button)
        return;
    const TButtonEntry& B = *Group.Button;
    // Faces come from Interface, or from its Icon/ subfolder when IconFolder is set. For example,
    // PictureSet 3 gives Group3N, Group3R and Group3D.BMP.
    if (B.PictureSet)
        for (const char Face : {'N', 'R', 'D'})
            CheckPicture(Interface + (B.IconFolder ? QStringLiteral("Icon/") : QString()) + QStringLiteral("Group%1%2.BMP").arg(*B.PictureSet).arg(QLatin1Char(Face)),
                         {}, TSeverity::Warning, QStringLiteral("group %1's button has no such face").arg(Number));
    // Without the L picture the card cannot open, so it is an Error; the R picture is only a
    // Warning.
    CheckPicture(Folder + QStringLiteral("B%1L.BMP").arg(Number), {}, TSeverity::Error, QStringLiteral("group %1's card cannot open").arg(Number));
    CheckPicture(Folder + QStringLiteral("B%1R.BMP").arg(Number), {}, TSeverity::Warning, QStringLiteral("group %1 shows no picture when pointed at").arg(Number));
    // Groups that offer sample software, or that name no template picture, have no template page
    // to check.
    if (B.HasSampleware || B.TemplatePicture.isEmpty())
        return;
    if (platform::NameLeavesFolder(B.TemplatePicture) || platform::NameLeavesFolder(B.TemplateMask))
        return; // said once, with the entry
    // The template page: its picture goes by its extension.
    if (const QString Picture = Find(Folder + B.TemplatePicture, TSeverity::Error, QStringLiteral("group %1's template page cannot open").arg(Number));
        !Picture.isEmpty()) {
        try {
            // The decoded picture is discarded; only a thrown EFileError matters.
            platform::ReadPictureFile(Picture);
        } catch (const EFileError& Error) {
            Note(Folder + B.TemplatePicture, 0, TSeverity::Error, QString::fromUtf8(Error.what()));
        }
    }
    // The mask listing below needs the folder; its absence was already reported through the
    // pictures.
    if (!platform::DirectoryExists(FRoot + Folder))
        return;
    const QStringList Own = platform::ListMatchingFiles(FRoot + Folder, B.TemplateMask);
    if (Own.isEmpty())
        Note(Folder, 0, TSeverity::Error,
             QStringLiteral("no file matches group %1's template mask %2: its template list is empty").arg(Number).arg(Quoted(B.TemplateMask)));
    // When WorksCounterpart gives a mask, the number of files matching it is reported as an Info.
    const QString Works = WorksCounterpart(B.TemplateMask);
    if (Works.isEmpty())
        return;
    const QStringList WorksFiles = platform::ListMatchingFiles(FRoot + Folder, Works);
    Note(Folder, 0, TSeverity::Info,
         WorksFiles.isEmpty() ? QStringLiteral("group %1 has no Works versions (%2): without Word the launcher dialog asks").arg(Number).arg(Works)
                              : QStringLiteral("group %1 has %2 Works version(s) (%3)").arg(Number).arg(WorksFiles.size()).arg(Works));
}

void TDiscCheck::CheckSounds()
{
    for (const char* Name : Sounds) {
        const QString Relative = QStringLiteral("Files/Sounds/") + QLatin1String(Name);
        const QString Path = Find(Relative, TSeverity::Warning, QStringLiteral("the menu plays its default sound instead"));
        if (Path.isEmpty())
            continue;
        // Without the audio module, a sound is only checked for presence.
        if (!platform::AudioModule()) {
            Note(Relative, 0, TSeverity::Info, QStringLiteral("not decoded: the audio module is not there"));
            continue;
        }
        try {
            // The decoded samples are unused; only an EFileError is reported.
            platform::ReadSoundFile(Path, 22050, 2);
        } catch (const EFileError& Error) {
            Note(Relative, 0, TSeverity::Error, QString::fromUtf8(Error.what()));
        }
    }
}

void TDiscCheck::CheckClips()
{
    for (int i = 1; i <= 10; ++i) {
        const TGroup& Group = FGroups[std::size_t(i)];
        // Entries with bad numbers or no file name were already reported by CheckVideoEntry.
        if (!Group.Video || Group.Video->NumbersRead < 5 || Group.Video->Layout.ClipFile.isEmpty())
            continue;
        const QString Relative = QStringLiteral("Files/Video/") + Group.Video->Layout.ClipFile;
        if (platform::NameLeavesFolder(Group.Video->Layout.ClipFile)) {
            // Reported against the description line of the video entry, since the fault is in the
            // name given there.
            Note(FDescription, Group.VideoLine, TSeverity::Error, QStringLiteral("the clip %1 leads outside Files/Video").arg(Quoted(Group.Video->Layout.ClipFile)));
            continue;
        }
        const QString Path = Find(Relative, TSeverity::Error, QStringLiteral("group %1's clip cannot play").arg(i));
        if (Path.isEmpty())
            continue;
        platform::TMediaModule* Media = platform::MediaModule();
        if (!Media) {
            Note(Relative, 0, TSeverity::Info, QStringLiteral("not decoded: the media module is not there"));
            continue;
        }
        // Opened and decoded to the end: the first frame and the last.
        try {
            auto Decoder = Media->OpenClip(Path, 0, 0);
            int Frames = 0;
            // The clip is decoded until the End piece. The comparison adds 1 for each Picture
            // piece and 0 for any other piece.
            for (platform::TClipPiece Piece = Decoder->Next(); Piece.Kind != platform::TClipPiece::End; Piece = Decoder->Next())
                Frames += Piece.Kind == platform::TClipPiece::Picture;
            if (Frames == 0)
                Note(Relative, 0, TSeverity::Error, QStringLiteral("no picture could be decoded"));
        } catch (const EPlatformError& Error) {
            Note(Relative, 0, TSeverity::Error, QString::fromUtf8(Error.what()));
        }
    }
}

void TDiscCheck::CheckSampleware()
{
    int Offering = 0;
    // The loop stops at the first group that offers sample software, which is named in the
    // message.
    for (int i = 1; i <= 10 && !Offering; ++i)
        if (FGroups[std::size_t(i)].Button && FGroups[std::size_t(i)].Button->HasSampleware)
            Offering = i;
    if (!Offering)
        return;
    if (FSampleFile.isEmpty()) {
        Note(FDescription, 0, TSeverity::Error, QStringLiteral("group %1 offers sample software but there is no \"sample\" entry").arg(Offering));
        return;
    }
    const QString Folder = QStringLiteral("Files/Sample/");
    // Both the name itself and the resolved full path must stay inside the disc.
    if (platform::NameLeavesFolder(FSampleFile) || !platform::LiesInside(FRoot + Folder + FSampleFile, FRoot)) {
        Note(FDescription, FSampleLine, TSeverity::Error,
             QStringLiteral("the installer %1 is not on the disc: the menu refuses to start it").arg(Quoted(FSampleFile)));
        return;
    }
    const QString Path = Find(Folder + FSampleFile, TSeverity::Error, QStringLiteral("the installer cannot start"));
    // A missing file was already reported by Find, so only an existing one is tested for the
    // executable bit.
    if (!Path.isEmpty() && !QFileInfo(Path).isExecutable())
        Note(Folder + FSampleFile, 0, TSeverity::Warning,
             QStringLiteral("not marked as a program: the desktop opens it with the default program for its type instead of running it"));
}

void TDiscCheck::CheckLinks()
{
    // Walks every entry below the root, hidden and system ones included, in every subfolder.
    QDirIterator It(FRoot, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QFileInfo Entry(It.next());
        if (Entry.isSymLink() && !platform::LiesInside(Entry.absoluteFilePath(), FRoot))
            Note(Entry.absoluteFilePath().mid(FRoot.size()), 0, TSeverity::Error,
                 QStringLiteral("a link that leads outside the disc (to %1): the menu refuses what lies there").arg(Quoted(Entry.symLinkTarget())));
    }
}

// Reports ------------------------------------------------------------------------

QString TDiscCheck::Text(bool WithInfo) const
{
    QString Out;
    for (const TFinding& F : FFindings) {
        if (F.Severity == TSeverity::Info && !WithInfo)
            continue;
        Out += F.File;
        // A line number of 0 leaves out ":LINE".
        if (F.Line > 0)
            Out += u':' + QString::number(F.Line);
        Out += QStringLiteral(": ") + SeverityName(F.Severity) + QStringLiteral(": ") + F.Message + u'\n';
    }
    if (const int Infos = Count(TSeverity::Info); Infos > 0 && !WithInfo)
        Out += QStringLiteral("(%1 notes, such as names found only by ignoring case: --info lists them)\n").arg(Infos);
    return Out;
}

QByteArray TDiscCheck::Json() const
{
    QJsonArray Items;
    for (const TFinding& F : FFindings)
        Items.append(QJsonObject{{"file", F.File}, {"line", F.Line}, {"severity", SeverityName(F.Severity)}, {"message", F.Message}});
    // Only errors and warnings get totals; infos appear in findings alone.
    const QJsonObject Report{{"disc", FRoot},
                             {"errors", Count(TSeverity::Error)},
                             {"warnings", Count(TSeverity::Warning)},
                             {"findings", Items}};
    return QJsonDocument(Report).toJson(QJsonDocument::Indented);
}
