// Templates and sample software on the real main window over the sample
// disc: the program finder's choices, the launcher dialog, the template copy
// through the real copy dialog, and the installer. Real GIO look-ups answer,
// from a private desktop set up by the test: its own applications (small
// scripts that note the file they were asked to open), its own defaults in
// mimeapps.list, its own icon, and the system's MIME database and icon
// themes.

#include "MenuTest.h"
#include "TestSupport.h"
#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Automation.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/ListBoxes.h"
#include "platform/IniFiles.h"
#include "platform/Resolver.h"
#include "platform/Shell.h"
#include "startup/GlobalsU.h"
#include "startup/SoundsU.h"
#include "templates/CopyF.h"
#include "templates/LaunchF.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <map>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// The private desktop: set up once per process, before anything asks GIO,
// since GLib reads the XDG folders once.
class TDesktop {
public:
    static TDesktop& Get()
    {
        static TDesktop Desktop;
        return Desktop;
    }
    QString Path(const QString& Relative) const { return FDir.filePath(Relative); }
    QString Home() const { return Path(QStringLiteral("home")); }
    QString OpenedRecord() const { return Path(QStringLiteral("opened.txt")); }
    QString SampleRecord() const { return Path(QStringLiteral("sample.txt")); }

    // Installs exactly the programs Installed (file names of their
    // executables) and makes each the default for the types given; waits
    // until GIO sees it that way.
    void UsePrograms(const std::map<QString, QString>& DefaultsByType)
    {
        QDir(Path(QStringLiteral("data/applications"))).removeRecursively();
        QDir().mkpath(Path(QStringLiteral("data/applications")));
        QString Defaults = QStringLiteral("[Default Applications]\n");
        for (const auto& [Type, Program] : DefaultsByType) {
            const QString Id = QStringLiteral("tavlin-test-") + QString(Program).toLower().remove(u'.') + QStringLiteral(".desktop");
            WriteBytes(Path(QStringLiteral("data/applications/") + Id), DesktopEntry(Program, Type).toUtf8());
            Defaults += Type + u'=' + Id + u'\n';
        }
        WriteBytes(Path(QStringLiteral("config/mimeapps.list")), Defaults.toUtf8());
        // GIO watches these folders; wait until it answers from the new set.
        for (const auto& [Type, Program] : DefaultsByType) {
            const QString Probe = Path(QStringLiteral("probe/probe.") + ProbeExtension(Type));
            EXPECT_TRUE(QTest::qWaitFor([&] {
                QString Found;
                return platform::FindExecutable(Probe, QString(), Found) > 32 && QFileInfo(Found).fileName() == Program;
            }, 10000)) << "GIO does not see " << qPrintable(Program) << " for " << qPrintable(Type)
                       << " (was GIO used in this process before the test's desktop was set up?)";
        }
    }

    QStringList Opened() const
    {
        QFile Record(OpenedRecord());
        return Record.open(QIODevice::ReadOnly) ? QString::fromUtf8(Record.readAll()).split(u'\n', Qt::SkipEmptyParts) : QStringList();
    }

private:
    QTemporaryDir FDir;

    TDesktop()
    {
        for (const char* Folder : {"home", "config", "xdg", "data/applications", "data/icons/hicolor/48x48/apps", "share", "cache", "bin", "probe"})
            QDir().mkpath(Path(QLatin1String(Folder)));
        QFile::link(QStringLiteral("/usr/share/mime"), Path(QStringLiteral("share/mime")));
        QFile::link(QStringLiteral("/usr/share/icons"), Path(QStringLiteral("share/icons")));
        const std::pair<const char*, QString> Settings[] = {
            {"HOME", Home()}, {"XDG_CONFIG_HOME", Path(QStringLiteral("config"))}, {"XDG_CONFIG_DIRS", Path(QStringLiteral("xdg"))},
            {"XDG_DATA_HOME", Path(QStringLiteral("data"))}, {"XDG_DATA_DIRS", Path(QStringLiteral("share"))},
            {"XDG_CACHE_HOME", Path(QStringLiteral("cache"))}, {"TAVLIN_SAMPLE_RECORD", SampleRecord()},
            {"DBUS_SESSION_BUS_ADDRESS", QStringLiteral("disabled:")}};
        for (const auto& [Name, Value] : Settings)
            qputenv(Name, Value.toUtf8());
        for (const char* Program : {"Winword.Exe", "Excel.Exe", "Msworks.exe", "anydb", "writer"}) {
            const QString Script = Path(QStringLiteral("bin/") + QLatin1String(Program));
            WriteBytes(Script, QStringLiteral("#!/bin/sh\nprintf '%s %s\\n' \"$(basename \"$0\")\" \"$1\" >> '%1'\n").arg(OpenedRecord()).toUtf8());
            QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        QImage Red(48, 48, QImage::Format_ARGB32);
        Red.fill(QColor(220, 0, 0));
        Red.save(Path(QStringLiteral("data/icons/hicolor/48x48/apps/tavlin-test-word.png")));
        for (const char* Extension : {"doc", "wps", "xls", "mdb", "wdb", "cdr"})
            WriteBytes(Path(QStringLiteral("probe/probe.") + QLatin1String(Extension)), "probe");
    }

    QString DesktopEntry(const QString& Program, const QString& Type) const
    {
        // Only the word processor has an icon of its own.
        const QString Icon = Program == u"Winword.Exe" ? QStringLiteral("Icon=tavlin-test-word\n") : QString();
        return QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2 %f\nMimeType=%3;\n")
                   .arg(Program, Path(QStringLiteral("bin/") + Program), Type) + Icon;
    }

    static QString ProbeExtension(const QString& Type)
    {
        static const std::map<QString, QString> Extensions = {
            {QStringLiteral("application/msword"), QStringLiteral("doc")}, {QStringLiteral("application/vnd.ms-works"), QStringLiteral("wps")},
            {QStringLiteral("application/vnd.ms-excel"), QStringLiteral("xls")}, {QStringLiteral("application/vnd.ms-access"), QStringLiteral("mdb")},
            {QStringLiteral("application/vnd.corel-draw"), QStringLiteral("cdr")}};
        return Extensions.at(Type);
    }
};

const QString Word = QStringLiteral("application/msword");
const QString Works = QStringLiteral("application/vnd.ms-works");
const QString Excel = QStringLiteral("application/vnd.ms-excel");
const QString Access = QStringLiteral("application/vnd.ms-access");

// A PC with Word, Excel, Works and some database program; nothing opens
// drawings.
const std::map<QString, QString> WithWord = {
    {Word, QStringLiteral("Winword.Exe")}, {Excel, QStringLiteral("Excel.Exe")}, {Works, QStringLiteral("Msworks.exe")}, {Access, QStringLiteral("anydb")}};
// A PC with Works, which also opens Word files, and nothing else.
const std::map<QString, QString> WorksOnly = {{Word, QStringLiteral("Msworks.exe")}, {Works, QStringLiteral("Msworks.exe")}};
// A PC whose Word files open in another word processor.
const std::map<QString, QString> OtherWordProcessor = {{Word, QStringLiteral("writer")}};

QAbstractButton* ButtonOf(QWidget* Dialog, const QString& Caption)
{
    for (QAbstractButton* Button : Dialog->findChildren<QAbstractButton*>())
        if (Button->text().remove(u'&') == Caption && Button->isVisible())
            return Button;
    return nullptr;
}

// Steps to take on the modal dialogs as they come up, in order: each waits
// for the topmost modal dialog to be of its kind, then acts on it. Presses
// are queued, so a dialog that opens another never blocks the script. A
// dialog that comes when no step is left is noted and closed, so that a test
// never hangs on it.
class TDialogScript : public QObject {
public:
    using TAction = std::function<void(QWidget*)>;

    TDialogScript()
    {
        connect(&FTimer, &QTimer::timeout, this, &TDialogScript::Poll);
        FTimer.start(10);
    }
    TDialogScript& Then(const char* Kind, TAction Act)
    {
        FSteps.push_back({Kind, std::move(Act)});
        return *this;
    }
    // Presses the button with Caption on a dialog of Kind.
    TDialogScript& Press(const char* Kind, const QString& Caption)
    {
        return Then(Kind, [Caption](QWidget* Dialog) { PressLater(Dialog, Caption); });
    }
    // Answers a file or folder chooser with Path.
    TDialogScript& Choose(const QString& Path)
    {
        return Then("QFileDialog", [Path](QWidget* Dialog) {
            auto* Chooser = static_cast<QFileDialog*>(Dialog);
            QTimer::singleShot(0, Chooser, [Chooser, Path] { automation::AnswerChooser(Chooser, Path); });
        });
    }
    bool Done() const { return FSteps.empty(); }
    QStringList Unexpected() const { return FUnexpected; }

    static void PressLater(QWidget* Dialog, const QString& Caption)
    {
        QAbstractButton* Button = ButtonOf(Dialog, Caption);
        ASSERT_NE(Button, nullptr) << "no button " << qPrintable(Caption);
        QTimer::singleShot(0, Button, [Button] { Button->click(); });
    }

private:
    struct TStep {
        const char* Kind;
        TAction Act;
    };
    std::deque<TStep> FSteps;
    QStringList FUnexpected;
    QTimer FTimer;
    QPointer<QWidget> FLast;
    QPointer<QDialog> FLastDialog;
    QPointer<QWidget> FWaitingFor;
    QElapsedTimer FWaiting;

    void Poll()
    {
        QWidget* Top = QApplication::activeModalWidget();
        if (!Top || !Top->isVisible())
            return;
        // A message box or chooser answered is done with only once the code
        // that ran it has gone on (it is destroyed then).
        if (FLastDialog && FLastDialog != Top)
            return;
        if (FSteps.empty()) {
            if (Top != FLast) {
                FUnexpected << QString::fromLatin1(Top->metaObject()->className()) + u' ' + Top->objectName();
                FLast = Top;
                QTimer::singleShot(0, Top, [Top] { Top->close(); });
            }
            return;
        }
        if (!Top->inherits(FSteps.front().Kind)) {
            // A dialog the script does not expect, there for long: noted and
            // closed, so the test fails instead of hanging.
            if (!FWaiting.isValid() || FWaitingFor != Top) {
                FWaitingFor = Top;
                FWaiting.start();
            } else if (FWaiting.hasExpired(10000)) {
                FUnexpected << QString::fromLatin1(Top->metaObject()->className()) + u' ' + Top->objectName();
                FWaiting.invalidate();
                QTimer::singleShot(0, Top, [Top] { Top->close(); });
            }
            return;
        }
        FWaiting.invalidate();
        TStep Step = std::move(FSteps.front());
        FSteps.pop_front();
        FLast = Top;
        FLastDialog = qobject_cast<QDialog*>(Top);
        Step.Act(Top);
    }
};

class Templates : public TMenuTest {
protected:
    TScratchDisc Disc;

    static void SetUpTestSuite() { TDesktop::Get(); }

    void SetUp() override
    {
        StartMenu(Disc.Root());
        QFile::remove(TDesktop::Get().OpenedRecord());
        QDir(TDesktop::Get().Home()).removeRecursively();
        QDir().mkpath(TDesktop::Get().Home());
        QFile::remove(TemplateIniPath());
    }

    void OpenCard(int Group) { Click(GroupCentre(Group)); }
    void ClickLauncher() { Click(CentreOf(frmTavlin->imgLauncher)); }
    QStringList Listed()
    {
        QStringList Names;
        for (int i = 0; i < frmTavlin->lbxTemplate->count(); ++i)
            Names << frmTavlin->lbxTemplate->item(i)->text();
        return Names;
    }
    bool OnTemplatePage() { return frmTavlin->nbkCards->currentIndex() == 2 && frmTavlin->pnlTempl->isVisible() && !frmTavlin->pnlLauncher->isVisible(); }
    bool OnGroupPage() { return !frmTavlin->pnlCards->isVisible() && frmTavlin->GroupButton(1)->isVisible(); }
    bool OnInformationPage() { return frmTavlin->pnlCards->isVisible() && frmTavlin->nbkCards->currentIndex() == 1; }
    int Count(const QString& Event) { return int(automation::Recorded().count(Event)); }
    QString DiscFolder(int Group) { return platform::ResolvePath(ButtonFolder(Group)); }
    // Opens template Name of the list with a double click.
    void DoubleClickTemplate(const QString& Name)
    {
        const auto Items = frmTavlin->lbxTemplate->findItems(Name, Qt::MatchExactly);
        ASSERT_EQ(Items.size(), 1) << qPrintable(Name);
        TListBox* List = frmTavlin->lbxTemplate;
        List->setCurrentItem(Items.first());
        const QPoint At = List->viewport()->mapTo(frmTavlin, List->visualItemRect(Items.first()).center());
        QTest::mouseDClick(Window(), Qt::LeftButton, {}, At);
    }
    void ShowTemplatesOf(int Group)
    {
        OpenCard(Group);
        ClickLauncher();
        ASSERT_TRUE(OnTemplatePage());
    }
    // Waits until the program has asked for Path to be opened by Program.
    ::testing::AssertionResult OpenedBy(const QString& Program, const QString& Path, int Times = 1)
    {
        const QString Line = Program + u' ' + Path;
        if (QTest::qWaitFor([&] { return TDesktop::Get().Opened().count(Line) >= Times; }, 10000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "opened: " << qPrintable(TDesktop::Get().Opened().join(u'\n'));
    }
    QString CopyFolder() { return TDesktop::Get().Home() + QStringLiteral("/Tavlin/Disc12/"); }
    QString Remembered(const QString& Name) { return platform::TIniFile(TemplateIniPath()).ReadString(QStringLiteral("Template"), Name, QStringLiteral("ERROR")); }
};

QImage TemplateIcon()
{
    return frmTavlin->TemplateIcon->Image;
}

bool IsRed(QRgb Pixel)
{
    return qRed(Pixel) > 200 && qGreen(Pixel) < 30 && qBlue(Pixel) < 30;
}

} // namespace

TEST_F(Templates, WithTheRightProgramTheListComesAtOnce)
{
    TDesktop::Get().UsePrograms(WithWord);
    struct TCase {
        int Group;
        QStringList Expected;
        bool WordIcon;
    };
    // Word, Excel, and any program for Access files; names sorted without
    // regard to case, the Works file of group 8 not among them.
    const TCase Cases[] = {
        {1, {"Fax Cover.DOC", "LETTER.DOC", "Memo.doc"}, true},
        {2, {"BUDGET.XLS", "Loan.xls"}, false},
        {3, {"ADDRESS.MDB"}, false},
        {8, {"BIRTHDAY.DOC"}, true},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Group);
        automation::ClearRecorded();
        frmTavlin->ShowGroupPage();
        OpenCard(Case.Group);
        ASSERT_TRUE(frmTavlin->pnlLauncher->isVisible());
        ClickLauncher();
        EXPECT_TRUE(OnTemplatePage());
        EXPECT_EQ(Listed(), Case.Expected);
        EXPECT_EQ(Count(QStringLiteral("show Launcher")), 0);
        EXPECT_EQ(Count(QStringLiteral("sound click")), 1);
        EXPECT_EQ(Count(QStringLiteral("sound Templ.Wav")), 1);
        // The icon beside the names is the program's own, or a document.
        const QImage Icon = TemplateIcon();
        ASSERT_FALSE(Icon.isNull());
        EXPECT_EQ(IsRed(Icon.pixel(Icon.width() / 2, Icon.height() / 2)), Case.WordIcon);
        const QImage Shown = GrabWidget(frmTavlin->lbxTemplate);
        const QRect First = frmTavlin->lbxTemplate->visualItemRect(frmTavlin->lbxTemplate->item(0));
        EXPECT_EQ(IsRed(Shown.pixel(First.left() + 15, First.center().y())), Case.WordIcon);
    }
}

TEST_F(Templates, WithoutAnyProgramTheDialogOffersOnlyTheWayBack)
{
    TDesktop::Get().UsePrograms(WithWord);
    // Drawings: nothing opens them, and they have no Works counterpart.
    struct TCase {
        const char* Answer;
        bool BackOnGroupPage;
    };
    for (const TCase& Case : {TCase{"Return to CD-ROM", true}, TCase{"<close>", false}}) {
        SCOPED_TRACE(Case.Answer);
        frmTavlin->ShowGroupPage();
        OpenCard(7);
        automation::ClearRecorded();
        TDialogScript Script;
        int Page = -1;
        bool OpenOffered = true;
        Script.Then("TLauncher", [&](QWidget* Dialog) {
            Page = Launcher->NBK->currentIndex();
            OpenOffered = Launcher->btnOpen->isVisible();
            if (QString::fromLatin1(Case.Answer) == u"<close>")
                QTimer::singleShot(0, Dialog, [Dialog] { Dialog->close(); });
            else
                TDialogScript::PressLater(Dialog, QLatin1String(Case.Answer));
        });
        ClickLauncher();
        EXPECT_TRUE(Script.Done());
        EXPECT_TRUE(Script.Unexpected().isEmpty()) << qPrintable(Script.Unexpected().join(u','));
        EXPECT_EQ(Page, 1);
        EXPECT_FALSE(OpenOffered);
        EXPECT_EQ(Count(QStringLiteral("sound Error.Wav")), 1);
        EXPECT_FALSE(Launcher->isVisible());
        EXPECT_EQ(OnGroupPage(), Case.BackOnGroupPage);
        EXPECT_EQ(OnInformationPage(), !Case.BackOnGroupPage);
        EXPECT_EQ(Count(QStringLiteral("sound Templ.Wav")), 0);
    }
}

TEST_F(Templates, WithWorksOnlyTheWorksFilesAreOffered)
{
    TDesktop::Get().UsePrograms(WorksOnly);
    ShowTemplatesOf(8);
    EXPECT_EQ(Listed(), QStringList{"BIRTHDAY.WPS"});
    // Works has no icon of its own: a document stands beside the names.
    const QImage Icon = TemplateIcon();
    ASSERT_FALSE(Icon.isNull());
    EXPECT_FALSE(IsRed(Icon.pixel(Icon.width() / 2, Icon.height() / 2)));
}

TEST_F(Templates, WithAnotherProgramTheDialogOffersToTryIt)
{
    TDesktop::Get().UsePrograms(OtherWordProcessor);
    // Letters: no Works files beside them, so the dialog asks.
    TDialogScript Script;
    int Page = -1;
    bool OpenOffered = false;
    Script.Then("TLauncher", [&](QWidget* Dialog) {
        Page = Launcher->NBK->currentIndex();
        OpenOffered = Launcher->btnOpen->isVisible();
        TDialogScript::PressLater(Dialog, QStringLiteral("Open templates"));
    });
    OpenCard(1);
    ClickLauncher();
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(Page, 0);
    EXPECT_TRUE(OpenOffered);
    EXPECT_TRUE(OnTemplatePage());
    EXPECT_EQ(Listed(), (QStringList{"Fax Cover.DOC", "LETTER.DOC", "Memo.doc"}));
    // And the copy opens in that program.
    Script.Press("TfrmCopy", QStringLiteral("Copy the template"));
    DoubleClickTemplate(QStringLiteral("Memo.doc"));
    EXPECT_TRUE(OpenedBy(QStringLiteral("writer"), CopyFolder() + QStringLiteral("Memo.doc")));
}

TEST_F(Templates, FirstUseCopiesAndRemembersLaterUsesOpenTheCopyAtOnce)
{
    TDesktop::Get().UsePrograms(WithWord);
    ShowTemplatesOf(1);
    TDialogScript Script;
    int Page = -1;
    QString Shown;
    Script.Then("TfrmCopy", [&](QWidget* Dialog) {
        auto* Copy = static_cast<TfrmCopy*>(Dialog);
        Page = Copy->Notebook->currentIndex();
        Shown = Copy->lblPath->text();
        TDialogScript::PressLater(Dialog, QStringLiteral("Copy the template"));
    });
    DoubleClickTemplate(QStringLiteral("LETTER.DOC"));
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(Page, 0);
    EXPECT_EQ(Shown, CopyFolder());
    // The copy, the clip beside it, writable; remembered; opened, not the disc's file.
    const QString Copy = CopyFolder() + QStringLiteral("LETTER.DOC");
    EXPECT_EQ(FileBytes(Copy), FileBytes(DiscFolder(1) + QStringLiteral("LETTER.DOC")));
    EXPECT_EQ(FileBytes(CopyFolder() + QStringLiteral("short.avi")), FileBytes(DiscFolder(1) + QStringLiteral("SHORT.AVI")));
    EXPECT_FALSE(QFileInfo(DiscFolder(1) + QStringLiteral("LETTER.DOC")).permissions() & QFile::WriteOwner);
    EXPECT_TRUE(QFileInfo(Copy).permissions() & QFile::WriteOwner);
    EXPECT_EQ(Remembered(QStringLiteral("letter.doc")), CopyFolder());
    EXPECT_TRUE(OpenedBy(QStringLiteral("Winword.Exe"), Copy));
    // No stray temporary file beside it.
    EXPECT_EQ(QDir(CopyFolder()).entryList(QDir::Files | QDir::Hidden), (QStringList{"LETTER.DOC", "short.avi"}));

    // Again, with Enter this time: no dialog, the same copy.
    QTest::keyClick(frmTavlin->lbxTemplate, Qt::Key_Return);
    EXPECT_TRUE(OpenedBy(QStringLiteral("Winword.Exe"), Copy, 2));
    EXPECT_EQ(automation::Recorded().count(QStringLiteral("show frmCopy")), 1);
    EXPECT_TRUE(Script.Unexpected().isEmpty()) << qPrintable(Script.Unexpected().join(u','));
}

TEST_F(Templates, AGoneCopyIsMadeAgainOrFoundElsewhere)
{
    TDesktop::Get().UsePrograms(WithWord);
    ShowTemplatesOf(1);
    const QString Copy = CopyFolder() + QStringLiteral("LETTER.DOC");
    TDialogScript Script;
    Script.Press("TfrmCopy", QStringLiteral("Copy the template"));
    DoubleClickTemplate(QStringLiteral("LETTER.DOC"));
    ASSERT_TRUE(QFile::exists(Copy));

    // Deleted since: page 2 of the dialog, "Copy" then "Copy the template".
    QFile::remove(Copy);
    std::vector<int> Pages;
    auto NotePage = [&](QWidget* Dialog) { Pages.push_back(static_cast<TfrmCopy*>(Dialog)->Notebook->currentIndex()); };
    Script.Then("TfrmCopy", [&](QWidget* Dialog) {
              NotePage(Dialog);
              TDialogScript::PressLater(Dialog, QStringLiteral("Copy"));
          })
        .Then("TfrmCopy", [&](QWidget* Dialog) {
            NotePage(Dialog);
            TDialogScript::PressLater(Dialog, QStringLiteral("Copy the template"));
        });
    DoubleClickTemplate(QStringLiteral("LETTER.DOC"));
    EXPECT_EQ(Pages, (std::vector<int>{1, 0}));
    EXPECT_TRUE(QFile::exists(Copy));
    EXPECT_TRUE(OpenedBy(QStringLiteral("Winword.Exe"), Copy, 2));

    // Deleted again, but the user has one elsewhere: a file of another name
    // changes nothing, one of the same name (any case) is remembered and opened.
    QFile::remove(Copy);
    const QString Elsewhere = TDesktop::Get().Home() + QStringLiteral("/Documents/");
    QDir().mkpath(Elsewhere);
    WriteBytes(Elsewhere + QStringLiteral("OTHER.DOC"), "other");
    WriteBytes(Elsewhere + QStringLiteral("letter.doc"), "the user's own letter");
    QString TargetAfterOther;
    Script.Press("TfrmCopy", QStringLiteral("Browse"))
        .Choose(Elsewhere + QStringLiteral("OTHER.DOC"))
        .Then("TfrmCopy", [&](QWidget* Dialog) {
            TargetAfterOther = static_cast<TfrmCopy*>(Dialog)->TargetPath;
            TDialogScript::PressLater(Dialog, QStringLiteral("Browse"));
        })
        .Choose(Elsewhere + QStringLiteral("letter.doc"));
    DoubleClickTemplate(QStringLiteral("LETTER.DOC"));
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(TargetAfterOther, Copy);
    EXPECT_EQ(Remembered(QStringLiteral("LETTER.DOC")), Elsewhere);
    EXPECT_TRUE(OpenedBy(QStringLiteral("Winword.Exe"), Elsewhere + QStringLiteral("letter.doc")));
    EXPECT_EQ(FileBytes(Elsewhere + QStringLiteral("letter.doc")), "the user's own letter");
    EXPECT_FALSE(QFile::exists(Copy));
    EXPECT_TRUE(Script.Unexpected().isEmpty()) << qPrintable(Script.Unexpected().join(u','));
}

TEST_F(Templates, TheUsersFilesAreNeverReplacedAndAFailedCopyKeepsTheDialog)
{
    TDesktop::Get().UsePrograms(WithWord);
    ShowTemplatesOf(1);
    // A file of the template's name already in the chosen folder: kept as
    // it is, and it is what opens.
    const QString Chosen = TDesktop::Get().Home() + QStringLiteral("/Letters");
    QDir().mkpath(Chosen);
    WriteBytes(Chosen + QStringLiteral("/Memo.doc"), "my own memo");
    TDialogScript Script;
    Script.Press("TfrmCopy", QStringLiteral("Browse..."))
        .Choose(Chosen)
        .Then("TfrmCopy", [&](QWidget* Dialog) {
            EXPECT_EQ(static_cast<TfrmCopy*>(Dialog)->lblPath->text(), Chosen + u'/');
            TDialogScript::PressLater(Dialog, QStringLiteral("Copy the template"));
        });
    DoubleClickTemplate(QStringLiteral("Memo.doc"));
    EXPECT_TRUE(Script.Done());
    EXPECT_EQ(FileBytes(Chosen + QStringLiteral("/Memo.doc")), "my own memo");
    EXPECT_EQ(Remembered(QStringLiteral("Memo.doc")), Chosen + u'/');
    EXPECT_TRUE(OpenedBy(QStringLiteral("Winword.Exe"), Chosen + QStringLiteral("/Memo.doc")));

    // A remembered folder that cannot be made (a file stands in its way):
    // the message, and the dialog stays until cancelled; nothing opens.
    WriteBytes(TDesktop::Get().Home() + QStringLiteral("/blocked"), "a file, not a folder");
    platform::TIniFile(TemplateIniPath()).WriteString(QStringLiteral("Template"), QStringLiteral("Fax Cover.DOC"), TDesktop::Get().Home() + QStringLiteral("/blocked/sub/"));
    automation::ClearRecorded();
    bool StillOpen = false;
    Script.Press("TfrmCopy", QStringLiteral("Copy"))
        .Press("TfrmCopy", QStringLiteral("Copy the template"))
        .Press("QMessageBox", QStringLiteral("OK"))
        .Then("TfrmCopy", [&](QWidget* Dialog) {
            StillOpen = Dialog->isVisible();
            TDialogScript::PressLater(Dialog, QStringLiteral("Cancel and return to CD"));
        });
    DoubleClickTemplate(QStringLiteral("Fax Cover.DOC"));
    EXPECT_TRUE(Script.Done());
    EXPECT_TRUE(StillOpen);
    EXPECT_EQ(Count(QStringLiteral("message Information | An error has occured while copying the file")), 1);
    EXPECT_EQ(automation::Recorded().filter(QStringLiteral("shell ")).size(), 0);
    EXPECT_TRUE(OnTemplatePage());
    EXPECT_TRUE(Script.Unexpected().isEmpty()) << qPrintable(Script.Unexpected().join(u','));
}

TEST_F(Templates, TheInstallerRunsInItsOwnFolderWithItsSound)
{
    QFile::remove(TDesktop::Get().SampleRecord());
    OpenCard(4);
    ClickLauncher();
    const QString Folder = platform::ResolvePath(RootPath + QStringLiteral("Files/Sample"));
    // The record appears once the installer has run; until then there is none.
    auto Record = [] {
        QFile File(TDesktop::Get().SampleRecord());
        return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return Record().contains("ran in " + Folder.toUtf8()); }, 10000)) << Record().constData();
    EXPECT_EQ(Count(QStringLiteral("sound Install.Wav")), 1);
    EXPECT_TRUE(OnInformationPage());
}

TEST_F(Templates, AnInstallerOrTemplateOffTheDiscStartsNothing)
{
    // A script outside the disc that must never run.
    const QString Outside = TDesktop::Get().Path(QStringLiteral("evil.sh"));
    WriteBytes(Outside, "#!/bin/sh\ntouch \"$0.ran\"\n");
    QFile::setPermissions(Outside, QFile::ReadOwner | QFile::ExeOwner);
    const QString Sample = platform::ResolvePath(RootPath + QStringLiteral("Files/Sample/"));
    QFile::link(Outside, Sample + QStringLiteral("LINKED.SH"));
    const QString Climb = QStringLiteral("../../../") + QFileInfo(Outside).absoluteFilePath().mid(1);
    for (const QString& Name : {Climb, QStringLiteral("LINKED.SH"), QStringLiteral("..\\..\\x.sh"), QStringLiteral("/bin/true")}) {
        SCOPED_TRACE(qPrintable(Name));
        SampleFile = Name;
        automation::ClearRecorded();
        frmTavlin->ShowGroupPage();
        OpenCard(4);
        TDialogScript Script;
        Script.Press("QMessageBox", QStringLiteral("OK"));
        ClickLauncher();
        EXPECT_TRUE(Script.Done());
        EXPECT_EQ(automation::Recorded().filter(QStringLiteral("is not on the disc")).size(), 1) << qPrintable(automation::Recorded().join(u'\n'));
        EXPECT_EQ(automation::Recorded().filter(QStringLiteral("shell ")).size(), 0);
    }
    // A template that is a link out of the disc is not copied either.
    TDesktop::Get().UsePrograms(WithWord);
    const QString Secret = TDesktop::Get().Path(QStringLiteral("secret.doc"));
    WriteBytes(Secret, "not for copying");
    QFile::link(Secret, DiscFolder(1) + QStringLiteral("ZLINK.DOC"));
    frmTavlin->ShowGroupPage();
    ShowTemplatesOf(1);
    TDialogScript Script;
    Script.Press("QMessageBox", QStringLiteral("OK"));
    DoubleClickTemplate(QStringLiteral("ZLINK.DOC"));
    EXPECT_TRUE(Script.Done());
    EXPECT_TRUE(Script.Unexpected().isEmpty()) << qPrintable(Script.Unexpected().join(u','));
    EXPECT_FALSE(QFile::exists(CopyFolder() + QStringLiteral("ZLINK.DOC")));
    EXPECT_FALSE(QFile::exists(Outside + QStringLiteral(".ran")));
}

TEST(TemplateFiles, AreListedWithoutRegardToCaseSortedAndPlainFilesOnly)
{
    QTemporaryDir Folder;
    for (const char* Name : {"Memo.doc", "LETTER.DOC", ".hidden.doc", "BIRTHDAY.WPS", "notes.txt", "b.Doc"})
        WriteBytes(Folder.filePath(QLatin1String(Name)), "x");
    QDir(Folder.path()).mkdir(QStringLiteral("Folder.DOC"));
    struct TCase {
        const char* Mask;
        QStringList Expected;
    };
    const TCase Cases[] = {
        {"*.Mdb", {}},
        {"*.Doc", {"b.Doc", "LETTER.DOC", "Memo.doc"}},
        {"*.Doc;*.Wps", {"b.Doc", "BIRTHDAY.WPS", "LETTER.DOC", "Memo.doc"}},
    };
    TFileListBox Files;
    TCurrentFolder Here(QDir::tempPath());
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Mask);
        Files.SetMask(QLatin1String(Case.Mask));
        Files.SetDirectory(Folder.path() + u'/');
        EXPECT_EQ(Files.Items(), Case.Expected);
        // The folder listed becomes the current one (an installer starts there).
        EXPECT_EQ(QDir::currentPath(), QDir(Folder.path()).canonicalPath());
    }
    // A folder that is not there: an input/output error, and the list as it was.
    EXPECT_THROW(Files.SetDirectory(Folder.filePath(QStringLiteral("Missing/"))), EInOutError);
    EXPECT_EQ(Files.Items(), std::end(Cases)[-1].Expected);
}

TEST(Choosers, ScriptedAnswersChooseTheFolderOrFileNamedAndCloseCancels)
{
    QTemporaryDir Folder;
    QDir(Folder.path()).mkdir(QStringLiteral("Letters"));
    WriteBytes(Folder.filePath(QStringLiteral("Letters/LETTER.DOC")), "x");
    automation::QueueAnswers({QStringLiteral("<choose ") + Folder.filePath(QStringLiteral("Letters")) + u'>', QStringLiteral("<close>"),
                              QStringLiteral("<choose ") + Folder.filePath(QStringLiteral("Letters/LETTER.DOC")) + u'>'});
    QString Chosen;
    ASSERT_TRUE(platform::SelectDirectory(QStringLiteral("Browse for Folder"), Folder.path(), Chosen));
    EXPECT_EQ(Chosen, Folder.filePath(QStringLiteral("Letters")));
    platform::TOpenDialog Open;
    Open.InitialDir = Folder.path();
    Open.Filter = BuildOpenFilter(QStringLiteral(".DOC"));
    EXPECT_FALSE(Open.Execute());
    Open.FileName = QStringLiteral("LETTER.DOC");
    ASSERT_TRUE(Open.Execute());
    EXPECT_EQ(Open.FileName, Folder.filePath(QStringLiteral("Letters/LETTER.DOC")));
}

TEST(Choosers, TheOpenFilterNamesTheTypeAndKeepsTheExtensionsCase)
{
    const std::pair<const char*, const char*> Cases[] = {
        {".doc", "Microsoft Word files|*.doc"}, {".XLS", "Microsoft Excel files|*.XLS"}, {".Mdb", "Microsoft Access templates|*.Mdb"},
        {".wks", "Microsoft Works files|*.wks"}, {".WPS", "Microsoft Works files|*.WPS"}, {".Wdb", "Microsoft Works databases|*.Wdb"},
        {".cdr", "CDR files|*.cdr"}, {"", "All files|*"}};
    for (const auto& [Ext, Filter] : Cases)
        EXPECT_EQ(BuildOpenFilter(QLatin1String(Ext)), QLatin1String(Filter)) << Ext;
}
