// The floor the menu's start-up is measured against: the same toolkit, an
// empty 640 x 480 window, and the same start-up pictures decoded with the
// toolkit's own reader. It records when its window is first painted, the way
// the menu does under TAVLIN_EXIT_WHEN_SHOWN, then quits.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>

namespace {

class TWindow : public QWidget {
public:
    QString Log;

protected:
    void paintEvent(QPaintEvent*) override
    {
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
    int Count = Decode(Interface, {"back.bmp", "back2.bmp", "group*.bmp"}, Kept);
    Count += Decode(QDir(Interface.filePath("ICON")), {"group*.bmp"}, Kept);
    for (int i = 1; i <= 10; ++i)
        Count += Decode(QDir(Disc.filePath(QStringLiteral("FILES/PACK3/COLOR16/BUTTON%1").arg(i))), {QStringLiteral("b%1r.bmp").arg(i)}, Kept);
    if (Count != 42) {
        std::fprintf(stderr, "startup_floor: decoded %d pictures, expected 42\n", Count);
        return 1;
    }
    TWindow Window;
    Window.Log = qEnvironmentVariable("TAVLIN_EVENT_LOG");
    Window.setWindowTitle("Floor");
    Window.setFixedSize(640, 480);
    Window.show();
    return App.exec();
}
