/*
 * Renders the menu's screens, dialogs, side screens and clips to images and packs them into one
 * contact sheet. RenderProofTiles creates the main form and the launcher, waits for the button
 * load thread and for the window to be exposed, and runs the startup timer handler. It then drives
 * the menu's own handlers through TRenderer. All renders share the global frmTavlin and Launcher,
 * and each group's renders end back on the group page, so later tiles start from that state.
 * ContactSheet then lays the tiles out three to a row under their labels.
 */
#include "ProofSheet.h"

#include "disc/WeeklyU.h"
#include "mainscreen/Main.h"
#include "platform/Application.h"
#include "platform/Media.h"
#include "platform/Resolver.h"
#include "platform/Shell.h"
#include "screens/ContactFrm.h"
#include "screens/CredFrm.h"
#include "screens/HelpFrm.h"
#include "screens/ScrollU.h"
#include "startup/ColourF.h"
#include "startup/GlobalsU.h"
#include "startup/PaletF.h"
#include "templates/CopyF.h"
#include "templates/LaunchF.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QWindow>

#include <functional>

namespace {

void Settle()
{
    // Lets posted paints and deferred frees run.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

QImage Grab(QWidget* Widget)
{
    Settle();
    // Converted so that every tile shares one format, whatever the widget grab gave.
    return Widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A tile that could not be rendered says why, in the place of the picture.
QImage Failure(const QString& Why)
{
    // 640 wide, matching a ContactSheet cell.
    QImage Picture(640, 120, QImage::Format_RGB32);
    Picture.fill(QColor(60, 0, 0));
    QPainter P(&Picture);
    P.setPen(Qt::white);
    P.drawText(Picture.rect().adjusted(10, 10, -10, -10), Qt::TextWordWrap, Why);
    return Picture;
}

class TRenderer {
public:
    std::vector<TProofTile> Tiles;

    void Add(const QString& Label, const QString& Slug, const std::function<QImage()>& Render)
    {
        QImage Picture;
        try {
            // Only std::exception is turned into a failure tile; any other exception leaves Add.
            Picture = Render();
        } catch (const std::exception& Error) {
            Picture = Failure(QString::fromUtf8(Error.what()));
        }
        // A failed render still gives a tile, so the sheet shows where and why it failed.
        Tiles.push_back({Label, Slug, Picture});
    }
};

// The pointer over group button Group, or over the bare screen picture
// (null): what the menu's own handlers do for such a move.
void PointAt(TGroupBtn* Group)
{
    // Calls the handlers directly with zero coordinates rather than sending real mouse events.
    if (Group)
        frmTavlin->GroupBtnMouseMove(Group, {}, 0, 0);
    else
        frmTavlin->BackGroundMouseMove(frmTavlin->imgBackGrnd, {}, 0, 0);
    Settle();
}

template <class F>
QImage SideScreen(const std::function<void(F*)>& Prepare = {})
{
    ShowFormModeless<F>();
    // The side screen is looked for among the main form's direct children. Prepare runs only if it
    // was found.
    F* Screen = frmTavlin->findChild<F*>(QString(), Qt::FindDirectChildrenOnly);
    if (Screen && Prepare)
        Prepare(Screen);
    // The whole main window is grabbed, since the side screen is shown as its child.
    const QImage Picture = Grab(frmTavlin);
    if (Screen)
        Screen->Free();
    Settle();
    return Picture;
}

bool HasTemplates(const TGroupBtn* Group)
{
    // This is the same condition under which DiscCheck checks a group's template page.
    return !Group->HasSampleware && !Group->TemplatePicture.isEmpty();
}

void RenderMainScreen(TRenderer& R)
{
    // Taken before any interaction, as the menu first shows itself.
    R.Add(QStringLiteral("Group page"), QStringLiteral("group-page"), [] { return Grab(frmTavlin); });
    for (int g = 1; g <= 10; ++g) {
        TGroupBtn* Group = frmTavlin->GroupButton(g);
        // A group with neither a title nor a first picture had no "button" entry.
        if (Group->Title.isEmpty() && Group->Pictures[0].isNull())
            continue; // no "button" entry
        // Add runs Render at once, before the loop moves on, so the by-reference captures of g and
        // Group see this iteration's values.
        R.Add(QStringLiteral("Group %1 pointed at: %2").arg(g).arg(Group->Title), QStringLiteral("group-%1-rollover").arg(g), [&] {
            PointAt(Group);
            return Grab(frmTavlin);
        });
        R.Add(QStringLiteral("Card %1: information").arg(g), QStringLiteral("card-%1").arg(g), [&] {
            // A left-button release on the group button is what opens its card.
            frmTavlin->GroupBtnMouseUp(Group, Qt::LeftButton, {}, 0, 0);
            // The card as it opens, without the clip playing over it: the
            // clips have tiles of their own.
            frmTavlin->StopVideoClick(nullptr);
            PointAt(nullptr);
            return Grab(frmTavlin);
        });
        // Tested after the card tile was rendered, so a card that failed to open gets no templates
        // tile.
        if (HasTemplates(Group) && frmTavlin->pnlCards->isVisible())
            R.Add(QStringLiteral("Card %1: templates").arg(g), QStringLiteral("card-%1-templates").arg(g), [&] {
                Launcher->Files->SetMask(Group->TemplateMask);
                Launcher->Files->SetDirectory(ButtonFolder(g));
                if (!Launcher->Files->Items().isEmpty())
                    frmTavlin->TemplateIcon->Image = platform::ExtractAssociatedIcon(ButtonFolder(g) + Launcher->Files->Items().constFirst());
                frmTavlin->ShowTemplateList();
                return Grab(frmTavlin);
            });
        // Every group's renders end on the group page, so the next group starts from the same
        // screen.
        frmTavlin->ShowGroupPage();
        PointAt(nullptr);
    }
}

void RenderDialogs(TRenderer& R)
{
    static const char* const LauncherPages[] = {"Launcher dialog: another program (Choices)", "Launcher dialog: no program (Noapp)"};
    for (int Page : {0, 1})
        R.Add(QLatin1String(LauncherPages[Page]), QStringLiteral("launcher-%1").arg(Page + 1), [&] {
            // Page 0 is the one with an Open button; page 1 hides it.
            Launcher->NBK->setCurrentIndex(Page);
            Launcher->btnOpen->setVisible(Page == 0);
            Launcher->show();
            const QImage Picture = Grab(Launcher);
            Launcher->hide();
            return Picture;
        });
    static const char* const CopyPages[] = {"Copy dialog: copy offer", "Copy dialog: copy not found"};
    for (int Page : {0, 1})
        R.Add(QLatin1String(CopyPages[Page]), QStringLiteral("copy-%1").arg(Page + 1), [&] {
            // Uses a template path in group 1's folder for both pages.
            auto* Form = new TfrmCopy(Page, ButtonFolder(1) + QStringLiteral("TEMPLATE.DOC"));
            QImage Picture;
            try {
                Form->Create();
                Form->SetTarget(DefaultTemplateTarget(QStringLiteral("TEMPLATE.DOC")));
                Form->show();
                Picture = Grab(Form);
            } catch (...) {
                // Freed before rethrowing, so Add can make a failure tile without leaving the form
                // behind.
                Form->Free();
                throw;
            }
            Form->Free();
            return Picture;
        });
    static const char* const Notices[] = {"Notice: 16 colours", "Notice: 256 colours"};
    for (int Page : {0, 1})
        R.Add(QLatin1String(Notices[Page]), QStringLiteral("colour-notice-%1").arg(Page + 1), [&] {
            auto* Form = new TfrmColor();
            Form->Create();
            // Page 0 is the 16-colour notice, page 1 the 256-colour one, as the labels say.
            Form->nbkColour->setCurrentIndex(Page);
            Form->show();
            const QImage Picture = Grab(Form);
            Form->Free();
            return Picture;
        });
    R.Add(QStringLiteral("Notice: clips need more colours"), QStringLiteral("palette-notice"), [] {
        auto* Form = new TfrmPalet();
        Form->Create();
        Form->show();
        const QImage Picture = Grab(Form);
        Form->Free();
        return Picture;
    });
}

void RenderSideScreens(TRenderer& R)
{
    R.Add(QStringLiteral("Help screen"), QStringLiteral("help"), [] { return SideScreen<TfrmHelp>(); });
    R.Add(QStringLiteral("Contact screen"), QStringLiteral("contact"), [] { return SideScreen<TfrmContact>(); });
    R.Add(QStringLiteral("Credits screen (after 4 seconds)"), QStringLiteral("credits"), [] {
        return SideScreen<TfrmCredits>(std::function<void(TfrmCredits*)>([](TfrmCredits* Screen) {
            // The text as it stands four seconds after the screen opened.
            Screen->Marquee->ScrollTimer->stop();
            for (int Tick = 0; Tick < 4000 / Screen->Marquee->Interval(); ++Tick)
                Screen->Marquee->TimerTick();
        }));
    });
}

void RenderClips(TRenderer& R)
{
    for (int g = 1; g <= 10; ++g) {
        const TVideoLayout& Layout = VideoLayouts[std::size_t(g)];
        // Groups without a clip get no tile.
        if (!Layout.HasClip || Layout.ClipFile.isEmpty())
            continue;
        R.Add(QStringLiteral("Clip of group %1: %2, first frame").arg(g).arg(Layout.ClipFile), QStringLiteral("clip-%1").arg(g), [&] {
            platform::TMediaModule* Media = platform::MediaModule();
            // Returned as a failure tile rather than thrown, as the message is known here.
            if (!Media)
                return Failure(QStringLiteral("the media module is not there"));
            auto Decoder = Media->OpenClip(platform::ResolvePath(VideoPath + Layout.ClipFile), 0, 0);
            for (platform::TClipPiece Piece = Decoder->Next(); Piece.Kind != platform::TClipPiece::End; Piece = Decoder->Next())
                if (Piece.Kind == platform::TClipPiece::Picture)
                    return Piece.Frame.convertToFormat(QImage::Format_RGB32);
            return Failure(QStringLiteral("no picture in ") + Layout.ClipFile);
        });
    }
}

} // namespace

std::vector<TProofTile> RenderProofTiles()
{
    CreateSharedBackgrounds();
    Application->CreateForm(frmTavlin);
    Application->CreateForm(Launcher);
    // Waits for the button load thread so that the group buttons are filled in before anything is
    // grabbed.
    frmTavlin->ButtonLoadThread->WaitFor();
    frmTavlin->show();
    QElapsedTimer Waited;
    Waited.start();
    // Waits up to 10 seconds for the window to be exposed, handling events in 20 ms slices; a
    // window that is never exposed aborts the whole run.
    while (!(frmTavlin->windowHandle() && frmTavlin->windowHandle()->isExposed())) {
        if (Waited.hasExpired(10000))
            throw std::runtime_error("the main window could not be shown");
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // The startup timer's handler is called directly, with no sender, instead of waiting for the
    // timer.
    frmTavlin->tmrStartupTimer(nullptr);
    TRenderer R;
    RenderMainScreen(R);
    RenderDialogs(R);
    RenderSideScreens(R);
    RenderClips(R);
    Application->FreeForms();
    // The globals are cleared after FreeForms so that they do not point at freed forms.
    frmTavlin = nullptr;
    Launcher = nullptr;
    return std::move(R.Tiles);
}

QImage ContactSheet(const std::vector<TProofTile>& Tiles)
{
    constexpr int Columns = 3, Gap = 16, LabelHeight = 24, CellWidth = 640;
    std::vector<int> RowHeights;
    // A new row starts every third tile and takes the height of its tallest tile. For example, 7
    // tiles make 3 rows.
    for (std::size_t i = 0; i < Tiles.size(); ++i) {
        if (i % Columns == 0)
            RowHeights.push_back(0);
        RowHeights.back() = std::max(RowHeights.back(), Tiles[i].Picture.height());
    }
    int Height = Gap;
    for (int Row : RowHeights)
        Height += LabelHeight + Row + Gap;
    // Three 640-wide columns with 16-pixel gaps give 16 + 3 × 656 = 1984 pixels.
    QImage Sheet(Gap + Columns * (CellWidth + Gap), Height, QImage::Format_RGB32);
    Sheet.fill(QColor(40, 40, 44));
    QPainter P(&Sheet);
    QFont Font(QStringLiteral("Liberation Sans"));
    Font.setPixelSize(15);
    P.setFont(Font);
    P.setPen(Qt::white);
    int Top = Gap;
    for (std::size_t i = 0; i < Tiles.size(); ++i) {
        const int Row = int(i / Columns), Column = int(i % Columns);
        const int Left = Gap + Column * (CellWidth + Gap);
        P.drawText(QRect(Left, Top, CellWidth, LabelHeight), Qt::AlignLeft | Qt::AlignVCenter, Tiles[i].Label);
        P.drawImage(Left, Top + LabelHeight, Tiles[i].Picture);
        // Top moves down only after the last column, or after the last tile, by that row's own
        // height.
        if (Column == Columns - 1 || i + 1 == Tiles.size())
            Top += LabelHeight + RowHeights[std::size_t(Row)] + Gap;
    }
    return Sheet;
}
