#include "ButtonsU.h"

#include "mainscreen/Main.h"
#include "platform/Errors.h"
#include "startup/GlobalsU.h"

#include <QPainter>

TGroupBtn::TGroupBtn(QWidget* Owner) : TImage(Owner), TextColour(0xFF, 0xFF, 0xFF)
{
    resize(245, 28);
    move(161, y());
}

void LoadGroupPictures(TGroupBtn* Button, std::int32_t Number)
{
    if (Number == Button->PictureNumber)
        return;
    Button->PictureNumber = Number;
    const QString Folder = InterfacePath + (Button->IconFolder ? QStringLiteral("Icon/") : QString());
    static const char Letters[] = {'N', 'R', 'D'};
    for (std::size_t Face = 0; Face < 3; ++Face) {
        const QString Path = Folder + QStringLiteral("Group") + QString::number(Number) + QLatin1Char(Letters[Face]) + QStringLiteral(".BMP");
        // A face that cannot be read leaves the button without it; the disc
        // description and the start-up go on.
        try {
            Button->Pictures[Face] = platform::ReadBitmapFile(Path);
        } catch (const EFileError& Error) {
            Button->Pictures[Face] = QImage();
            qWarning("%s", Error.what());
        }
    }
}

void SetGroupButtonState(TGroupBtn* Button, std::uint8_t State)
{
    if (State == Button->PaintState)
        return;
    Button->PaintState = State;
    PaintGroupButton(Button, State);
}

namespace {

void DrawRightPicture(int Group)
{
    TBitmap* Picture = GroupButtonBitmaps[std::size_t(Group)].get();
    if (!Picture)
        return;
    // The loader thread holds the lock while it fills the picture; one that
    // is not loaded yet draws nothing.
    std::unique_lock Lock(Picture->CanvasLock(), std::try_to_lock);
    if (!Lock.owns_lock() || Picture->Empty())
        return;
    frmTavlin->imgText->Draw(0, 0, Picture->Image);
}

void DrawTitle(TGroupBtn* Button, QImage& Canvas)
{
    QPainter Painter(&Canvas);
    QFont Font(QStringLiteral("MS Sans Serif"));
    Font.setPixelSize(11);
    Font.setBold(true);
    Painter.setFont(Font);
    Painter.setPen(Button->TextColour);
    const QFontMetrics Metrics(Font);
    const int X = (Button->width() - Metrics.horizontalAdvance(Button->Title)) / 2;
    const int Y = (Button->height() - Metrics.height()) / 2;
    Painter.drawText(X, Y + Metrics.ascent(), Button->Title);
}

} // namespace

namespace {

// The face with the title on it, as a copy of the face drawn on.
const QImage& TitledFace(TGroupBtn* Button, std::size_t Face)
{
    const QImage& Picture = Button->Pictures[Face];
    TGroupBtn::TTitledFace& Made = Button->TitledFaces[Face];
    if (Made.Face != Picture.cacheKey() || Made.Title != Button->Title || Made.Colour != Button->TextColour || Made.Image.isNull()) {
        Made.Image = Picture.copy();
        DrawTitle(Button, Made.Image);
        Made.Face = Picture.cacheKey();
        Made.Title = Button->Title;
        Made.Colour = Button->TextColour;
    }
    return Made.Image;
}

} // namespace

void PaintGroupButton(TGroupBtn* Button, std::uint8_t State)
{
    static constexpr std::size_t Faces[] = {FaceDown, FaceRollover, FaceNormal};
    if (State > 2)
        return;
    const std::size_t Face = Faces[State];
    // A button without faces shows nothing: the screen beneath stays visible.
    Button->AssignPicture(Button->Pictures[Face].isNull() ? QImage() : TitledFace(Button, Face));
    if (State == 1)
        DrawRightPicture(Button->Tag());
}

void LoadGroupButtonBitmaps(const std::array<QString, 11>& Paths)
{
    for (std::size_t i = 1; i <= 10; ++i) {
        TBitmap* Picture = GroupButtonBitmaps[i].get();
        std::lock_guard Lock(Picture->CanvasLock());
        // One unreadable picture leaves its group without one; the others load.
        try {
            Picture->LoadFromFile(Paths[i]);
        } catch (const EFileError& Error) {
            qWarning("%s", Error.what());
        }
    }
}

TButtonLoadThread::TButtonLoadThread(const std::array<QString, 11>& Paths)
{
    // The bitmap objects exist before the thread starts, so the window never
    // sees a slot change under it; the thread only fills them.
    for (std::size_t i = 1; i <= 10; ++i)
        GroupButtonBitmaps[i] = std::make_unique<TBitmap>();
    FThread = std::thread([this, Paths] {
        LoadGroupButtonBitmaps(Paths);
        FFinished = true;
    });
}

TButtonLoadThread::~TButtonLoadThread()
{
    WaitFor();
}

void TButtonLoadThread::WaitFor()
{
    if (FThread.joinable())
        FThread.join();
}
