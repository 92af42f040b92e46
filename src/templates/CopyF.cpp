/*
 * Finds or makes the user's copy of a disc template. PrepareTemplate first looks in the ini file
 * for a folder stored under the template's file name. With no entry, it opens the copy dialog on
 * page 0 with the default target under the home folder. With an entry whose file has gone, it
 * opens page 1 with that remembered path. The dialog's close handler copies the file, records the
 * folder and checks that the file is there. The dialog's answer replaces Target only when it
 * closes with mrOk.
 */
#include "CopyF.h"

#include "platform/FileSystem.h"
#include "platform/IniFiles.h"
#include "platform/Resolver.h"
#include "startup/GlobalsU.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString IniSection = QStringLiteral("Template");
// The ini default that marks a missing entry; a folder stored as exactly this text also reads as
// no entry.
const QString NoEntry = QStringLiteral("ERROR");

QString FileNamePart(const QString& Path)
{
    return QFileInfo(Path).fileName();
}

// The folder of Path, with its trailing separator.
QString FolderPart(const QString& Path)
{
    // With no separator in Path, lastIndexOf gives -1 and the result is empty.
    return Path.left(Path.lastIndexOf(platform::PathDelim) + 1);
}

// The disc number names one folder under ~/Tavlin, whatever the disc says.
QString DiscFolderName()
{
    QString Number = DiscNumber;
    // Example: disc number "3/1" becomes "Disc3_1", so the number cannot add folder levels.
    Number.replace(u'/', u'_').replace(u'\\', u'_');
    return QStringLiteral("Disc") + Number;
}

} // namespace

QString DefaultTemplateTarget(const QString& Name)
{
    return platform::HomeFolder() + QStringLiteral("Tavlin/") + DiscFolderName() + platform::PathDelim + Name;
}

QString TemplateIniPath()
{
    return platform::SettingsFolder() + QStringLiteral("Tavlin.Ini");
}

bool LookupTemplateFolder(const QString& Name, QString& Target)
{
    const QString Folder = platform::TIniFile(TemplateIniPath()).ReadString(IniSection, Name, NoEntry);
    if (Folder == NoEntry)
        return false;
    // The stored folder keeps its trailing separator (see FolderPart), so the name is appended
    // directly.
    Target = Folder + Name;
    return true;
}

void RememberTemplateFolder(const QString& Path)
{
    // Keyed by file name alone, so templates with the same name from different discs share one
    // entry.
    platform::TIniFile(TemplateIniPath()).WriteString(IniSection, FileNamePart(Path), FolderPart(Path));
}

bool PrepareTemplate(const QString& Source, QString& Target)
{
    const QString Name = FileNamePart(Source);
    // Target is preset so that page 0 shows the default; a found entry overwrites it, so page 1
    // shows the remembered path.
    Target = DefaultTemplateTarget(Name);
    if (!LookupTemplateFolder(Name, Target))
        return ShowCopyDialog(0, Source, Target);
    if (!platform::FileExists(Target))
        return ShowCopyDialog(1, Source, Target);
    return true;
}

bool ShowCopyDialog(int Page, const QString& Source, QString& Target)
{
    auto* Form = new TfrmCopy(Page, Source);
    bool Copied = false;
    try {
        Form->Create();
        Form->SetTarget(Target);
        // Any other result leaves the caller's Target as it was.
        if (Form->ShowModal() == mrOk) {
            Target = Form->TargetPath;
            Copied = true;
        }
    } catch (...) {
        Form->Free();
        throw;
    }
    Form->Free();
    return Copied;
}

bool CopyTemplateFile(const QString& Source, const QString& Dest)
{
    // Whatever goes wrong, the answer is whether the copy is there.
    if (platform::ForceDirectories(FolderPart(Dest))) {
        QString Reason;
        // A failure is logged only when Dest still has no file and Source exists; an existing Dest
        // makes the no-replace copy fail without a warning.
        if (!platform::CopyFileNoReplace(Source, Dest, &Reason) && !platform::FileExists(Dest) && platform::FileExists(Source))
            qWarning("Could not copy %s", qPrintable(Reason));
    }
    return platform::FileExists(Dest);
}

void MakeWritable(const QString& Path)
{
    if (platform::FileExists(Path))
        platform::MakeOwnerWritable(Path);
}

QString BuildOpenFilter(const QString& Ext)
{
    // Matching ignores case, but the filter reuses Ext as given: ".doc" matches ".DOC" and yields
    // the table text followed by "*.doc".
    static const std::pair<const char*, const char*> Table[] = {
        {".DOC", "Microsoft Word files|*"},     {".XLS", "Microsoft Excel files|*"}, {".MDB", "Microsoft Access templates|*"},
        {".WKS", "Microsoft Works files|*"},    {".WPS", "Microsoft Works files|*"}, {".WDB", "Microsoft Works databases|*"},
    };
    const QString Upper = Ext.toUpper();
    for (const auto& [Known, Filter] : Table)
        if (Upper == QLatin1String(Known))
            return QLatin1String(Filter) + Ext;
    if (Ext.isEmpty())
        return QStringLiteral("All files|*");
    // Example: ".abc" gives "ABC files|*.abc".
    return Upper.mid(1) + QStringLiteral(" files|*") + Ext;
}

QString WithTrailingBackslash(const QString& Path)
{
    return Path.endsWith(platform::PathDelim) ? Path : Path + platform::PathDelim;
}

// The dialog ------------------------------------------------------------------

TfrmCopy::TfrmCopy(int StartPage, const QString& Source) : SourcePath(Source), FStartPage(StartPage) {}

void TfrmCopy::SetupLayout()
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(397, 247);
    CentreOnScreen();
    Notebook->setCurrentIndex(FStartPage);
    btnCopy->setDefault(true);
    // This is only a starting filter; btnBrowseTooClick replaces it from the target's extension
    // before each open.
    dlgOpen.Filter = QStringLiteral("Access 7 template|*.mdb");
}

void TfrmCopy::SetTarget(const QString& Path)
{
    TargetPath = Path;
    // The label shows only the folder, written with the platform's separators.
    lblPath->SetCaption(QDir::toNativeSeparators(FolderPart(Path)));
}

void TfrmCopy::btnBrowseClick(QObject*)
{
    QString Folder;
    if (platform::SelectDirectory(QStringLiteral("Browse for Folder"), platform::HomeFolder(), Folder))
        SetTarget(WithTrailingBackslash(Folder) + FileNamePart(SourcePath));
}

void TfrmCopy::btnCopyTooClick(QObject*)
{
    Notebook->setCurrentIndex(0);
}

void TfrmCopy::btnBrowseTooClick(QObject*)
{
    const QString Folder = FolderPart(TargetPath);
    const QString Name = FileNamePart(TargetPath);
    dlgOpen.InitialDir = platform::DirectoryExists(Folder) ? Folder : platform::HomeFolder();
    dlgOpen.FileName = Name;
    const qsizetype Dot = Name.lastIndexOf(u'.');
    dlgOpen.Filter = BuildOpenFilter(Dot >= 0 ? Name.mid(Dot) : QString());
    // A picked file counts only when its name matches the template's, ignoring case. mrYes then
    // tells the close handlers that an existing copy was located, so nothing is copied.
    if (dlgOpen.Execute() && FileNamePart(dlgOpen.FileName).compare(Name, Qt::CaseInsensitive) == 0) {
        SetTarget(dlgOpen.FileName);
        SetModalResult(mrYes);
    }
}

bool TfrmCopy::TargetExists()
{
    if (platform::FileExists(TargetPath))
        return true;
    platform::MessageDlg(QStringLiteral("An error has occured while copying the file"), QString(), platform::TMsgDlgType::mtInformation);
    // Resetting the result keeps the dialog open after the message.
    SetModalResult(mrNone);
    return false;
}

void TfrmCopy::FormCloseQuery(QObject*, bool& CanClose)
{
    switch (ModalResult()) {
    case mrOk:
        CopyTemplateFile(SourcePath, TargetPath);
        // The sibling "short.avi" is copied only when the source has a folder part; otherwise
        // FolderPart would give an empty string.
        if (SourcePath.contains(platform::PathDelim))
            CopyTemplateFile(FolderPart(SourcePath) + QStringLiteral("short.avi"), FolderPart(TargetPath) + QStringLiteral("short.avi"));
        // The folder is remembered before the existence check, so it is recorded even when the
        // copy failed.
        RememberTemplateFolder(TargetPath);
        MakeWritable(TargetPath);
        CanClose = TargetExists();
        break;
    case mrCancel: break;
    case mrYes:
        RememberTemplateFolder(TargetPath);
        MakeWritable(TargetPath);
        CanClose = TargetExists();
        break;
    // Any other result lets the dialog close only when the target file exists.
    default: CanClose = TargetExists(); break;
    }
}

void TfrmCopy::FormClose(QObject*, TCloseAction&)
{
    // ShowCopyDialog accepts only mrOk, so a located copy (mrYes) is reported as mrOk and accepted
    // like a fresh one.
    if (ModalResult() == mrYes)
        SetModalResult(mrOk);
}
