// Every caption of every form the program shows is readable whole with the
// fonts we ship: a designed box too small for our metrics grows instead of
// cutting its text.

#include "TestSupport.h"
#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "startup/ColourF.h"
#include "startup/GlobalsU.h"
#include "startup/PaletF.h"
#include "templates/CopyF.h"
#include "templates/LaunchF.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Brings a label on screen as a user would see it: its notebook pages turned
// to it, its hidden panels shown.
void Reveal(QLabel* Label, QWidget* Form)
{
    // Walks up from the label to the form. Every ancestor that is a page of a stacked widget is
    // made the current page, and every ancestor is shown.
    for (QWidget* W = Label; W && W != Form; W = W->parentWidget()) {
        if (auto* Book = qobject_cast<QStackedWidget*>(W->parentWidget()))
            Book->setCurrentWidget(W);
        W->show();
    }
    // Lets showing and any label growth take effect before geometry is measured.
    QCoreApplication::processEvents();
}

// The text as drawn, laid out with the label's font and wrapping, must lie
// within the label, and the label within its parent.
::testing::AssertionResult Readable(const QLabel* Label)
{
    const QRect Box = Label->contentsRect();
    const int Flags = int(Label->alignment()) | (Label->wordWrap() ? Qt::TextWordWrap : 0);
    // A height of 1 << 20 leaves only the width to limit wrapping, so the bounding rect gives the
    // height the text really needs.
    const QRect Text = QFontMetrics(Label->font()).boundingRect(QRect(0, 0, Box.width(), 1 << 20), Flags, Label->text());
    const QRect Inside = Label->parentWidget()->rect();
    // Fails if the text needs more width or height than the content box has, or if the label
    // reaches outside its parent's rectangle.
    if (Text.width() > Box.width() || Text.height() > Box.height() || !Inside.contains(Label->geometry()))
        return ::testing::AssertionFailure() << Label->objectName().toStdString() << " \"" << Label->text().toStdString() << "\" needs "
                                             << Text.width() << " x " << Text.height() << ", has " << Box.width() << " x " << Box.height()
                                             << " at " << Label->x() << "," << Label->y() << " in " << Inside.width() << " x "
                                             << Inside.height();
    return ::testing::AssertionSuccess();
}

// Where a label's text is drawn, in its parent's coordinates.
QRect TextArea(const QLabel* Label)
{
    const QRect Box = Label->contentsRect().translated(Label->pos());
    const int Flags = int(Label->alignment()) | (Label->wordWrap() ? Qt::TextWordWrap : 0);
    // The text is laid out in the label's real box, moved into parent coordinates, so sibling
    // labels can be compared.
    return QFontMetrics(Label->font()).boundingRect(Box, Flags, Label->text());
}

// Texts that share a parent must not run into each other once their boxes
// have grown.
::testing::AssertionResult ApartFromEachOther(const QList<QLabel*>& Labels)
{
    // Compares every ordered pair of labels, so each pair is checked twice. Labels with no text,
    // or with different parents, are skipped.
    for (const QLabel* A : Labels)
        for (const QLabel* B : Labels)
            if (A != B && A->parentWidget() == B->parentWidget() && !A->text().isEmpty() && !B->text().isEmpty() &&
                TextArea(A).intersects(TextArea(B)))
                return ::testing::AssertionFailure() << A->objectName().toStdString() << " runs into " << B->objectName().toStdString();
    return ::testing::AssertionSuccess();
}

// A button's caption, and a group box's title, fit inside it.
::testing::AssertionResult CaptionFits(const QWidget* Widget, const QString& Caption, int Room)
{
    // & is stripped because it marks the mnemonic letter and is not drawn.
    const int Needs = QFontMetrics(Widget->font()).horizontalAdvance(QString(Caption).remove(u'&'));
    if (Needs <= Room)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Widget->objectName().toStdString() << " \"" << Caption.toStdString() << "\" needs " << Needs
                                         << ", has " << Room;
}

void CheckEveryCaption(TForm* Form)
{
    for (const QAbstractButton* Button : Form->findChildren<QAbstractButton*>())
        EXPECT_TRUE(CaptionFits(Button, Button->text(), Button->width() - 4));
    for (const QGroupBox* Box : Form->findChildren<QGroupBox*>())
        EXPECT_TRUE(CaptionFits(Box, Box->title(), Box->width() - 16));
}

void CheckEveryLabel(TForm* Form)
{
    CheckEveryCaption(Form);
    // Captions are checked before showing, labels only after the form is exposed, because a
    // label's final size follows from being shown.
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
    const QList<QLabel*> Labels = Form->findChildren<QLabel*>();
    ASSERT_FALSE(Labels.isEmpty());
    for (QLabel* Label : Labels) {
        Reveal(Label, Form);
        EXPECT_TRUE(Readable(Label));
    }
    EXPECT_TRUE(ApartFromEachOther(Labels));
    Form->hide();
}

template <class F>
void CheckForm()
{
    // Forms are built with Create and released with Free instead of delete.
    auto* Form = new F();
    Form->Create();
    CheckEveryLabel(Form);
    Form->Free();
}

} // namespace

TEST(FormText, EveryLabelOfTheNoticesIsReadableWhole)
{
    {
        SCOPED_TRACE("TfrmColor");
        CheckForm<TfrmColor>();
    }
    {
        SCOPED_TRACE("TfrmPalet");
        CheckForm<TfrmPalet>();
    }
}

TEST(FormText, EveryLabelOfTheMainWindowAndTheLauncherIsReadableWhole)
{
    // Both forms are created with clean globals and the sample disc as the current folder.
    // FreeForms then frees them, and the globals are nulled so later tests never see freed
    // pointers.
    ResetGlobals();
    TCurrentFolder Here(SampleDiscDir());
    Application->CreateForm(frmTavlin);
    Application->CreateForm(Launcher);
    {
        SCOPED_TRACE("TfrmTavlin");
        CheckEveryLabel(frmTavlin);
    }
    {
        SCOPED_TRACE("TLauncher");
        CheckEveryLabel(Launcher);
    }
    Application->FreeForms();
    frmTavlin = nullptr;
    Launcher = nullptr;
}

TEST(FormText, ALabelTooNarrowForOurFontGrowsWiderWhileThereIsRoom)
{
    QWidget Parent;
    Parent.resize(400, 200);
    const struct {
        const char* Text;
        QRect Designed;
        bool Wrap;
    } Cases[] = {
        {"Hello!", {25, 21, 10, 19}, true},                                            // one word, wider than its box
        {"The program cannot run using this number of colors.", {25, 20, 200, 19}, true}, // one line that would wrap
        {"A caption with many words that cannot fit on one line of this width even when widened to the end of the room "
         "that the parent leaves, so it grows downwards instead",
         {20, 20, 100, 19},
         true},
        {"Plain, no wrapping at all", {30, 150, 20, 19}, false},
    };
    // For example, in a 400-pixel-wide parent, a label designed at x = 20 may grow until its right
    // edge is at 380. After that it grows downwards.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        // A new label per case, deleted at the end, so no earlier label changes the layout the
        // next one sees.
        auto* Label = new TLabel(&Parent);
        QFont Font = Label->font();
        Font.setPixelSize(16);
        Label->setFont(Font);
        Label->setWordWrap(Case.Wrap);
        Label->setGeometry(Case.Designed);
        Label->setText(QLatin1String(Case.Text));
        Parent.show();
        Label->show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Readable(Label));
        EXPECT_EQ(Label->pos(), Case.Designed.topLeft()) << "grows from where it was designed";
        EXPECT_LE(Label->geometry().right(), Parent.width() - Case.Designed.left()) << "keeps its left margin on the right";
        delete Label;
    }
}

TEST(FormText, EveryLabelOfTheCopyDialogIsReadableWhole)
{
    ResetGlobals();
    // Each of the two pages is checked with long source and target paths filled in.
    for (int Page : {0, 1}) {
        SCOPED_TRACE(Page);
        auto* Form = new TfrmCopy(Page, QStringLiteral("/disc/Files/Pack3/Color16/Button1/LETTER.DOC"));
        Form->Create();
        Form->SetTarget(QStringLiteral("/home/someone/Tavlin/Disc12/LETTER.DOC"));
        CheckEveryLabel(Form);
        Form->Free();
    }
}
