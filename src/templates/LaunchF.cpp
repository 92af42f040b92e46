/*
 * Decides whether a program exists to open a group's templates. TTemplateSearch lists the group's
 * template files in Launcher's file list and asks the shell for the program of the first entry. It
 * tries the expected programs, then the Works file types, then any executable program. Only when
 * all three fail does the launcher dialog appear. Launcher must exist before any search, and each
 * pass sets the mask before asking, because FindTemplateProgram reads only the list's first entry.
 */
#include "LaunchF.h"

#include "mainscreen/Main.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Shell.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

TLauncher* Launcher = nullptr;

void TLauncher::SetupLayout()
{
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(333, 288);
    CentreOnScreen();
    btnReturn->setFocus();
}

namespace {

// One search for a group's templates: the steps share the group's folder,
// its mask and the program last found.
class TTemplateSearch {
public:
    explicit TTemplateSearch(int Group);
    void Run();

private:
    QString GroupFolder;
    QString TemplateMask;
    QString ProgramPath;

    void ListTemplateFiles(const QString& Mask);
    int FindTemplateProgram();
    void TakeTemplateIcon();
    bool AskLauncherDialog(bool Found);
    QString ProgramName() const { return QFileInfo(ProgramPath).fileName(); }
};

bool SameName(const QString& A, const char* B)
{
    return A.compare(QLatin1String(B), Qt::CaseInsensitive) == 0;
}

constexpr int ShellFound = 32; // the shell's results above this are success

// The group button's mask is read at construction, so frmTavlin and that button must already
// exist.
TTemplateSearch::TTemplateSearch(int Group)
    : GroupFolder(ButtonFolder(Group)), TemplateMask(frmTavlin->GroupButton(Group)->TemplateMask)
{
}

void TTemplateSearch::ListTemplateFiles(const QString& Mask)
{
    Launcher->Files->SetMask(Mask);
    Launcher->Files->SetDirectory(GroupFolder);
}

int TTemplateSearch::FindTemplateProgram()
{
    ProgramPath.clear();
    // An empty list returns 0, which is below ShellFound, so no files counts as no program;
    // ProgramPath is left cleared.
    if (Launcher->Files->Items().isEmpty())
        return 0;
    const int Code = platform::FindExecutable(GroupFolder + Launcher->Files->Items().constFirst(), QString(), ProgramPath);
    if (Code > ShellFound)
        TakeTemplateIcon();
    return Code;
}

void TTemplateSearch::TakeTemplateIcon()
{
    const QImage Icon = platform::ExtractAssociatedIcon(GroupFolder + Launcher->Files->Items().constFirst());
    QImage& Bitmap = frmTavlin->TemplateIcon->Image;
    // The icon is painted onto a fresh transparent image of its own size, so its transparent parts
    // stay transparent.
    Bitmap = QImage(Icon.size(), QImage::Format_ARGB32_Premultiplied);
    Bitmap.fill(Qt::transparent);
    QPainter(&Bitmap).drawImage(0, 0, Icon);
}

bool TTemplateSearch::AskLauncherDialog(bool Found)
{
    // Page 0 with Open shown when a program was found, page 1 without it otherwise; the error
    // sound starts as the dialog opens.
    Launcher->NBK->setCurrentIndex(Found ? 0 : 1);
    Launcher->btnOpen->setVisible(Found);
    if (Sounds)
        Sounds->PlayAsync(QStringLiteral("Error.Wav"));
    return Launcher->ShowModal() == mrOk;
}

void TTemplateSearch::Run()
{
    ListTemplateFiles(TemplateMask);
    int Code = FindTemplateProgram();
    // First pass: the program is accepted by either of two program names, or, for the "*.Mdb"
    // mask, any found program will do.
    if (Code > ShellFound && (SameName(ProgramName(), "Winword.Exe") || SameName(ProgramName(), "Excel.Exe") || SameName(TemplateMask, "*.Mdb"))) {
        frmTavlin->ShowTemplateList();
        return;
    }
    const QString Works = WorksCounterpart(TemplateMask);
    if (!Works.isEmpty())
        ListTemplateFiles(Works);
    // When the mask has no Works type, the list is unchanged and this repeats the first search.
    Code = FindTemplateProgram();
    if (Code > ShellFound && SameName(ProgramName(), "Msworks.exe")) {
        frmTavlin->ShowTemplateList();
        return;
    }
    // Any program that can be run will do here: on the discs' own platform
    // this was a test for ".exe" in the program's path.
    Code = FindTemplateProgram();
    if (Code > ShellFound && QFileInfo(ProgramPath).isExecutable()) {
        frmTavlin->ShowTemplateList();
        return;
    }
    // The group's own mask is restored before asking, so the dialog and the card view show the
    // original templates, not the Works ones.
    ListTemplateFiles(TemplateMask);
    Code = FindTemplateProgram();
    if (AskLauncherDialog(Code > ShellFound))
        frmTavlin->ShowTemplateList();
}

} // namespace

// Works' own file types, which the Works versions of a group's templates
// carry; a mask without one lists nothing new.
QString WorksCounterpart(const QString& Mask)
{
    static const std::pair<const char*, const char*> Table[] = {
        {"*.Doc", "*.Wps"}, {"*.Xls", "*.Wks"}, {"*.Mdb", "*.Wdb"}, {"*.wdb", "*.Wdb"}};
    for (const auto& [Own, Works] : Table)
        if (Mask.compare(QLatin1String(Own), Qt::CaseInsensitive) == 0)
            return QLatin1String(Works);
    return {};
}

void OpenGroupTemplates(int Group)
{
    TTemplateSearch(Group).Run();
}

void TLauncher::InstallSampleware(const QString& Folder)
{
    // The installer is run, so it must be the disc's own.
    if (platform::NameLeavesFolder(SampleFile) || !platform::LiesInside(Folder + SampleFile, RootPath))
        throw EFileError(QStringLiteral("The sample software \"%1\" is not on the disc; it was not started.").arg(SampleFile).toStdString());
    // The installer is shown in the launcher's file list before it is started.
    Files->SetMask(SampleFile);
    Files->SetDirectory(Folder);
    if (Sounds)
        Sounds->PlayAsync(QStringLiteral("Install.Wav"));
    // A start that fails is only logged by ShellOpen, not shown to the user.
    ShellOpen(Folder + SampleFile, QString(), QString(), platform::SW_SHOWNORMAL);
}

void TLauncher::btnReturnClick(QObject*)
{
    frmTavlin->ShowGroupPage();
}
