// The floor the menu's start-up is measured against: the same toolkit, a
// 640 x 480 window, the same start-up pictures decoded with the toolkit's
// own reader, the home screen drawn and the ten group titles and the disc
// label written on it with the same fonts. It records when its window is
// first painted, the way the menu does under TAVLIN_EXIT_WHEN_SHOWN, then
// quits.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

const char* const Titles[] = {"Letters and Memos", "Budget Sheets", "Address Book", "Sample Software", "Letters and Software",
                              "About This Disc", "Drawings", "Greetings Cards", "Games", "Picture Gallery"};

class TWindow : public QWidget {
public:
    QString Log;
    QImage Home;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter Painter(this);
        Painter.drawImage(0, 0, Home);
        QFont Title(QStringLiteral("Liberation Sans"));
        Title.setPixelSize(11);
        Title.setBold(true);
        Painter.setFont(Title);
        Painter.setPen(Qt::white);
        for (int i = 1; i <= 10; ++i)
            Painter.drawText(QRect(161, 35 * i + 76, 245, 28), Qt::AlignCenter, QLatin1String(Titles[i - 1]));
        QFont Label(QStringLiteral("Liberation Sans"));
        Label.setPixelSize(13);
        Label.setBold(true);
        Painter.setFont(Label);
        Painter.drawText(50, 120 + QFontMetrics(Label).ascent(), QStringLiteral("Disk 12"));
        if (FSeen)
            return;
        FSeen = true;
        QTimer::singleShot(0, this, [this] {
            const auto Now = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
            QFile File(Log);
            if (File.open(QIODevice::Append))
                File.write("shown-at " + QByteArray::number(qint64(Now)) + "\n");
            QCoreApplication::exit(0);
        });
    }

private:
    bool FSeen = false;
};

int Decode(const QDir& Folder, const QStringList& Filters, QList<QImage>& Kept)
{
    int Count = 0;
    for (const QString& Name : Folder.entryList(Filters, QDir::Files)) {
        QImage Image(Folder.filePath(Name), "BMP");
        Count += Image.isNull() ? 0 : 1;
        Kept << Image;
    }
    return Count;
}

} // namespace

int main(int Argc, char** Argv)
{
    QApplication App(Argc, Argv);
    if (Argc < 2) {
        std::fprintf(stderr, "usage: startup_floor DISC-FOLDER\n");
        return 2;
    }
    const QDir Disc(QString::fromLocal8Bit(Argv[1]));
    const QDir Interface(Disc.filePath("FILES/INTRFACE/COLOR16"));
    QList<QImage> Kept; // held for the whole run, as the menu holds its pictures
    int Count = Decode(Interface, {"back.bmp"}, Kept);
    Count += Decode(Interface, {"back2.bmp", "group*.bmp"}, Kept);
    Count += Decode(QDir(Interface.filePath("ICON")), {"group*.bmp"}, Kept);
    for (int i = 1; i <= 10; ++i)
        Count += Decode(QDir(Disc.filePath(QStringLiteral("FILES/PACK3/COLOR16/BUTTON%1").arg(i))), {QStringLiteral("b%1r.bmp").arg(i)}, Kept);
    if (Count != 42) {
        std::fprintf(stderr, "startup_floor: decoded %d pictures, expected 42\n", Count);
        return 1;
    }
    TWindow Window;
    Window.Log = qEnvironmentVariable("TAVLIN_EVENT_LOG");
    Window.Home = Kept.first();
    Window.setWindowTitle("Floor");
    Window.setFixedSize(640, 480);
    Window.show();
    return App.exec();
}
