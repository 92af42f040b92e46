// Writes the sample disc: a complete disc of our own making, with every
// picture, sound, clip, template and the sampleware installer the menu uses.
// Each picture shows in large letters which file it is, so a screenshot
// tells what was drawn.
//
//   mkdisc OUTPUT-FOLDER [--without-button N]... [--long-clip] [--files-times N] [--iso IMAGE]
//
// --long-clip adds LONG.AVI, a 320 x 240 clip of five seconds for the clip
// benchmark (Cinepak is slow to encode, so only the bundled disc has it).
// --files-times N makes a disc of N times as many files (for the disc
// checker's benchmark). --iso IMAGE also writes the disc as an ISO 9660
// image as pressed discs have them (upper-case names with ";1" versions, no
// Rock Ridge or Joliet), with xorriso.
//
// Names are written in the mixed and upper case of real discs.

#include "ClipWriter.h"
#include "DiscWriters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

using namespace discwriters;

namespace {

struct TGroup {
    int Number;
    const char* Title;
    bool IconFlag;
    const char* TemplatePicture;
    const char* Mask;
    const char* Spare;
    bool Sampleware;
    std::vector<const char*> Templates;
};

// Templates, sampleware, both and neither; three groups keep their faces in
// the Icon folder; group 7's mask has no Works counterpart.
const std::vector<TGroup> Groups = {
    {1, "Letters and Memos", false, "B1T.BMP", "*.Doc", "", false, {"LETTER.DOC", "Memo.doc", "Fax Cover.DOC"}},
    {2, "Budget Sheets", false, "B2T.BMP", "*.Xls", "", false, {"BUDGET.XLS", "Loan.xls"}},
    {3, "Address Book", true, "B3T.BMP", "*.Mdb", "", false, {"ADDRESS.MDB"}},
    {4, "Sample Software", false, "", "", "", true, {}},
    {5, "Letters and Software", false, "B5T.BMP", "*.Doc", "", true, {"INVITE.DOC"}},
    {6, "About This Disc", true, "", "", "", false, {}},
    {7, "Drawings", false, "B7T.BMP", "*.Cdr", "", false, {"LOGO.CDR", "Poster.cdr"}},
    {8, "Greetings Cards", false, "B8T.BMP", "*.Doc", "spare text", false, {"BIRTHDAY.DOC", "BIRTHDAY.WPS"}},
    {9, "Games", false, "", "", "", true, {}},
    {10, "Picture Gallery", true, "", "", "", false, {}},
};

struct TColourSet {
    const char* Folder;
    TBmpKind Kind;
};
const TColourSet ColourSets[] = {{"COLOR16", TBmpKind::Rgb24}, {"Color8", TBmpKind::Pal8}, {"color4", TBmpKind::Pal4Rle}};

QString Root;
int Failures = 0;

void Write(const QString& Relative, const QByteArray& Data)
{
    if (!WriteFile(Root + u'/' + Relative, Data)) {
        std::fprintf(stderr, "mkdisc: cannot write %s\n", qPrintable(Relative));
        ++Failures;
    }
}

// A calm gradient in Base with the picture's name and what it is, large.
QImage Picture(int W, int H, QColor Base, const QStringList& Lines, QColor Ink = Qt::white)
{
    QImage Image(W, H, QImage::Format_RGB32);
    QPainter P(&Image);
    QLinearGradient G(0, 0, 0, H);
    G.setColorAt(0, Base.lighter(130));
    G.setColorAt(1, Base.darker(160));
    P.fillRect(Image.rect(), G);
    P.setPen(Ink);
    QFont F(QStringLiteral("Liberation Sans"));
    F.setBold(true);
    const int Size = std::max(8, std::min(H / (int(Lines.size()) + 1), W / 8));
    F.setPixelSize(Size);
    P.setFont(F);
    P.drawText(Image.rect().adjusted(2, 2, -2, -2), Qt::AlignCenter | Qt::TextWordWrap, Lines.join(u'\n'));
    return Image;
}

QColor GroupColour(int Group)
{
    return QColor::fromHsv((Group * 36) % 360, 160, 150);
}

void WritePictures(const QString& Folder, TBmpKind Kind, const QString& Name, const QImage& Image)
{
    Write(Folder + u'/' + Name, EncodeBmp(Image, Kind));
}

// The main screen: the bar in its normal look on the left, where the bar
// images lie, and the picture's name large on the right, clear of the group
// buttons and cards.
QImage Screen(const QString& Name, const QString& What, QColor Base)
{
    QImage Image = Picture(640, 480, Base, {});
    QPainter P(&Image);
    QFont Big(QStringLiteral("Liberation Sans"));
    Big.setBold(true);
    Big.setPixelSize(34);
    P.setFont(Big);
    P.setPen(Qt::white);
    P.drawText(QRect(150, 8, 480, 50), Qt::AlignCenter, Name);
    QFont Small = Big;
    Small.setPixelSize(22);
    P.setFont(Small);
    P.drawText(QRect(415, 120, 220, 330), Qt::AlignCenter | Qt::TextWordWrap, Name + u'\n' + What);
    QFont F(QStringLiteral("Liberation Sans"));
    F.setPixelSize(15);
    F.setBold(true);
    P.setFont(F);
    P.setPen(QColor(230, 230, 230));
    P.fillRect(12, 25, 125, 120, QColor(30, 30, 90));
    P.drawText(QRect(12, 25, 125, 90), Qt::AlignCenter, QStringLiteral("TAVLIN"));
    const struct { int X, Y, W; const char* Label; } Bar[] = {
        {16, 175, 114, "Help"}, {18, 205, 114, "Contents"}, {17, 235, 113, "Contact"}, {16, 265, 114, "Quit"}};
    for (const auto& B : Bar) {
        P.fillRect(B.X, B.Y, B.W, 27, QColor(40, 40, 120));
        P.drawText(QRect(B.X, B.Y, B.W, 27), Qt::AlignCenter, QString::fromLatin1(B.Label));
    }
    return Image;
}

// A bar button's picture on a magenta ground: the bottom-left pixel is the
// transparent colour, so the screen shows through around the lettering.
QImage BarButton(int W, int H, const QString& Label, QColor Ink)
{
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(QColor(255, 0, 255));
    QPainter P(&Image);
    P.setPen(Ink);
    QFont F(QStringLiteral("Liberation Sans"));
    F.setPixelSize(15); // as the screen picture letters the bar
    F.setBold(true);
    P.setFont(F);
    P.drawText(Image.rect(), Qt::AlignCenter, Label);
    P.drawRect(1, 1, W - 3, H - 3);
    return Image;
}

void WriteInterface(const TColourSet& Set)
{
    const QString Folder = QStringLiteral("FILES/INTRFACE/") + QLatin1String(Set.Folder);
    const QString Depth = QLatin1String(Set.Folder);
    WritePictures(Folder, Set.Kind, "BACK.BMP", Screen("back.bmp", "home background " + Depth, QColor(20, 60, 120)));
    WritePictures(Folder, Set.Kind, "Back2.bmp", Screen("back2.bmp", "card background " + Depth, QColor(90, 40, 100)));
    WritePictures(Folder, Set.Kind, "BACKN.BMP", Picture(457, 25, QColor(40, 90, 40), {"backN.bmp  header normal"}));
    WritePictures(Folder, Set.Kind, "BackR.bmp", Picture(457, 25, QColor(160, 120, 20), {"backR.bmp  header rollover"}));
    WritePictures(Folder, Set.Kind, "backd.BMP", Picture(457, 25, QColor(150, 30, 30), {"backD.bmp  header pressed"}));
    WritePictures(Folder, Set.Kind, "INSTALL.BMP", Picture(83, 83, QColor(30, 110, 60), {"Install", ".BMP"}));
    WritePictures(Folder, Set.Kind, "Template.BMP", Picture(83, 83, QColor(110, 60, 30), {"Template", ".BMP"}));
    const struct { const char* File; int W, H; const char* Label; QColor Ink; } Bar[] = {
        {"HELPROLL.BMP", 114, 27, "Help", Qt::yellow},          {"HelpDown.BMP", 114, 27, "Help", Qt::red},
        {"CONTROLL.BMP", 114, 27, "Contents", Qt::yellow},      {"ContDown.BMP", 114, 27, "Contents", Qt::red},
        {"CONTACTR.BMP", 113, 27, "Contact", Qt::yellow},       {"ContactD.BMP", 113, 27, "Contact", Qt::red},
        {"QUITROLL.BMP", 114, 27, "Quit", Qt::yellow},          {"QuitDown.BMP", 114, 27, "Quit", Qt::red},
    };
    for (const auto& B : Bar)
        WritePictures(Folder, Set.Kind, B.File, BarButton(B.W, B.H, QLatin1String(B.Label), B.Ink));
    WritePictures(Folder, Set.Kind, "LogoRoll.BMP", Picture(125, 120, QColor(200, 160, 20), {"LogoRoll", ".BMP"}));
    WritePictures(Folder, Set.Kind, "HELP.BMP", Screen("Help.BMP", "help screen " + Depth, QColor(20, 100, 100)));
    WritePictures(Folder, Set.Kind, "Contact.BMP", Screen("Contact.BMP", "contact screen " + Depth, QColor(100, 100, 20)));
    WritePictures(Folder, Set.Kind, "SAMPLE.BMP", Screen("Sample.BMP", "credits screen " + Depth, QColor(60, 60, 60)));
    WritePictures(Folder, Set.Kind, "Website.BMP", Screen("Website.BMP", "web site screen " + Depth, QColor(20, 20, 60)));
    const struct { char Letter; const char* State; QColor Base; } Faces[] = {
        {'N', "normal", QColor(30, 50, 110)}, {'R', "rollover", QColor(190, 120, 20)}, {'D', "down", QColor(140, 20, 20)}};
    for (const TGroup& G : Groups)
        for (const auto& Face : Faces) {
            const QString Name = QStringLiteral("GROUP%1%2.BMP").arg(G.Number).arg(QLatin1Char(Face.Letter));
            QImage Image = Picture(245, 28, Face.Base, {});
            QPainter P(&Image);
            QFont F(QStringLiteral("Liberation Sans"));
            F.setPixelSize(9);
            P.setFont(F);
            P.setPen(QColor(220, 220, 220));
            P.drawText(QRect(3, 0, 60, 28), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("G%1%2").arg(G.Number).arg(QLatin1Char(Face.Letter)));
            P.end();
            WritePictures(G.IconFlag ? Folder + QStringLiteral("/ICON") : Folder, Set.Kind, Name, Image);
        }
}

void WritePack(const TColourSet& Set, const QString& PackNumber)
{
    const QString Folder = QStringLiteral("FILES/PACK") + PackNumber + u'/' + QLatin1String(Set.Folder);
    for (const TGroup& G : Groups) {
        const QString Button = Folder + QStringLiteral("/BUTTON%1").arg(G.Number);
        const QString Title = QLatin1String(G.Title);
        WritePictures(Button, Set.Kind, QStringLiteral("B%1R.BMP").arg(G.Number),
                      Picture(193, 348, GroupColour(G.Number), {QStringLiteral("B%1R.BMP").arg(G.Number), Title, "right picture"}));
        WritePictures(Button, Set.Kind, QStringLiteral("B%1L.BMP").arg(G.Number),
                      Picture(245, 346, GroupColour(G.Number).darker(130), {QStringLiteral("B%1L.BMP").arg(G.Number), Title, "information"}));
        if (*G.TemplatePicture)
            WritePictures(Button, Set.Kind, QLatin1String(G.TemplatePicture),
                          Picture(239, 340, QColor(235, 235, 220), {QLatin1String(G.TemplatePicture), Title, "templates"}, QColor(40, 40, 40)));
    }
}

// Templates are plain files; each says what it stands for. They are
// read-only, as everything on a pressed disc is.
void WriteTemplates(const QString& PackNumber)
{
    for (const auto& Set : ColourSets)
        for (const TGroup& G : Groups)
            for (const char* Name : G.Templates) {
                const QString Path = QStringLiteral("FILES/PACK%1/%2/BUTTON%3/%4").arg(PackNumber, QLatin1String(Set.Folder)).arg(G.Number).arg(QLatin1String(Name));
                Write(Path, QByteArray("Tavlin sample template ") + Name + "\r\n");
                QFile::setPermissions(Root + u'/' + Path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
            }
}

TSound Tone(double Seconds, std::initializer_list<double> Frequencies, int Rate = 22050, double Gap = 0.0)
{
    TSound S;
    S.Rate = Rate;
    const std::vector<double> F(Frequencies);
    const std::size_t N = std::size_t(Seconds * Rate);
    const double Part = Seconds / double(F.size());
    for (std::size_t i = 0; i < N; ++i) {
        const double T = double(i) / Rate;
        const std::size_t Which = std::min(F.size() - 1, std::size_t(T / Part));
        const double Local = T - double(Which) * Part;
        const double Envelope = std::min(1.0, std::min(Local, Part - Local) * 200.0) * (Local > Part - Gap ? 0.0 : 1.0);
        S.Samples.push_back(float(0.45 * Envelope * std::sin(2 * M_PI * F[Which] * T)));
    }
    return S;
}

void WriteSounds()
{
    const QString F = QStringLiteral("FILES/SOUNDS/");
    Write(F + "CLICK.WAV", EncodeWav(Tone(0.04, {1800}), TWavKind::Pcm16));
    TSound Intro = Tone(2.0, {523.25, 659.25, 783.99, 1046.5}, 44100, 0.05);
    TSound Stereo;
    Stereo.Rate = Intro.Rate;
    Stereo.Channels = 2;
    for (std::size_t i = 0; i < Intro.Samples.size(); ++i) {
        Stereo.Samples.push_back(Intro.Samples[i]);
        Stereo.Samples.push_back(Intro.Samples[i] * 0.6f);
    }
    Write(F + "INTRO.WAV", EncodeWav(Stereo, TWavKind::Pcm16));
    Write(F + "QUIT1.WAV", EncodeWav(Tone(0.8, {784, 523.25}, 11025), TWavKind::Pcm8));
    Write(F + "Quit2.wav", EncodeWav(Tone(0.9, {659.25, 440, 329.63}), TWavKind::ImaAdpcm));
    Write(F + "QUIT3.WAV", EncodeWav(Tone(0.7, {880, 440}), TWavKind::Pcm16));
    Write(F + "HELP.WAV", EncodeWav(Tone(0.6, {600, 900}), TWavKind::Pcm16));
    Write(F + "Credits.Wav", EncodeWav(Tone(1.2, {392, 494, 587.33}), TWavKind::Pcm16));
    Write(F + "TEMPL.WAV", EncodeWav(Tone(0.5, {1000, 1200}), TWavKind::Pcm16));
    Write(F + "INSTALL.WAV", EncodeWav(Tone(0.6, {700, 1400}), TWavKind::Pcm16));
    Write(F + "ERROR.WAV", EncodeWav(Tone(0.5, {220, 180}), TWavKind::Pcm16));
}

// Each frame shows its number large, for a person, and in eight black or
// white blocks along its top edge (bit 7 first), for a test: blocks survive
// the lossy codecs where digits would not.
QImage ClipFrame(const QString& Name, int Group, int W, int H, int Index)
{
    QImage Frame(W, H, QImage::Format_RGB32);
    Frame.fill(GroupColour(Group).darker(150));
    QPainter P(&Frame);
    for (int Bit = 0; Bit < 8; ++Bit)
        P.fillRect(4 + Bit * 10, 4, 8, 8, (Index >> (7 - Bit)) & 1 ? Qt::white : Qt::black);
    P.setPen(Qt::white);
    QFont Big(QStringLiteral("Liberation Sans"));
    Big.setPixelSize(H / 2);
    Big.setBold(true);
    P.setFont(Big);
    P.drawText(QRect(0, 14, W, H - 28), Qt::AlignCenter, QString::number(Index));
    QFont Small(QStringLiteral("Liberation Sans"));
    Small.setPixelSize(10);
    P.setFont(Small);
    P.drawText(QRect(0, H - 14, W, 14), Qt::AlignCenter, Name);
    return Frame;
}

QByteArray Clip(const QString& Name, int Group, QSize Size, int Frames, int Fps, TClipVideo Video, TClipSound Sound)
{
    std::vector<QImage> Images;
    for (int f = 0; f < Frames; ++f)
        Images.push_back(ClipFrame(Name, Group, Size.width(), Size.height(), f));
    return EncodeClip(Images, Fps, Tone(double(Frames) / Fps, {440, 550, 660}, 22050), Video, Sound);
}

void WriteClips(const QString& PackNumber, bool LongClip)
{
    Write("FILES/VIDEO/CLIP2.AVI", Clip("CLIP2.AVI", 2, {180, 136}, 20, 10, TClipVideo::Cinepak, TClipSound::ImaAdpcm));
    Write("FILES/VIDEO/Clip5.avi", Clip("Clip5.avi", 5, {160, 120}, 15, 10, TClipVideo::MsVideo1, TClipSound::Pcm8));
    // Larger than any panel, longer, for the clip benchmark.
    if (LongClip)
        Write("FILES/VIDEO/LONG.AVI", Clip("LONG.AVI", 7, {320, 240}, 60, 12, TClipVideo::Cinepak, TClipSound::ImaAdpcm));
    for (const auto& Set : ColourSets)
        Write(QStringLiteral("FILES/PACK%1/%2/BUTTON1/SHORT.AVI").arg(PackNumber, QLatin1String(Set.Folder)),
              Clip("short.avi", 1, {80, 60}, 5, 10, TClipVideo::MsVideo1, TClipSound::None));
}

void WriteInstaller()
{
    const QString Path = Root + QStringLiteral("/FILES/SAMPLE/SETUP.SH");
    Write("FILES/SAMPLE/SETUP.SH", "#!/bin/sh\n"
                                   "# Tavlin sample disc: a harmless installer that only notes that it ran.\n"
                                   "echo \"sample installer ran in $(pwd)\" >> \"${TAVLIN_SAMPLE_RECORD:-$HOME/tavlin-sample-installer.txt}\"\n");
    QFile::setPermissions(Path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

void WriteDiscDescription(const QString& DiscNumber, const QString& PackNumber, const std::set<int>& Without)
{
    QStringList L;
    L << "# Tavlin sample disc, made by mkdisc" << "" << "discno$" + DiscNumber << "packno$" + PackNumber << "sample$SETUP.SH";
    for (const TGroup& G : Groups)
        if (!Without.count(G.Number))
            L << QStringLiteral("button$%1|%2|%1|%3|%4|%5|%6|%7")
                     .arg(G.Number)
                     .arg(QLatin1String(G.Title), G.IconFlag ? "y" : "n", QLatin1String(G.TemplatePicture), QLatin1String(G.Mask),
                          QLatin1String(G.Spare), G.Sampleware ? "y" : "n");
    L << "video$2|66|4|139|181|202|CLIP2.AVI" << "video$5|80|16|120|160|210|Clip5.avi";
    // The last line of the file is never read, so the entries end before it.
    L << "# end of disc description" << "";
    Write("TAVLIN.CFG", L.join("\r\n").toLatin1());
}

// Every file N times: copies named NAME_2.EXT to NAME_N.EXT beside it, as
// hard links, so a large disc costs no space. They match the template masks
// (longer template lists) and are otherwise nothing the menu reads.
void MultiplyFiles(int Times)
{
    std::vector<std::filesystem::path> Files;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(std::filesystem::path(Root.toStdString())))
        if (Entry.is_regular_file())
            Files.push_back(Entry.path());
    for (const auto& File : Files)
        for (int k = 2; k <= Times; ++k) {
            std::filesystem::path Copy = File;
            Copy.replace_filename(File.stem().string() + "_" + std::to_string(k) + File.extension().string());
            std::error_code Error;
            std::filesystem::create_hard_link(File, Copy, Error);
            if (Error)
                ++Failures;
        }
}

bool WriteImage(const QString& Image)
{
    QFile::remove(Image);
    QProcess Xorriso;
    Xorriso.start(QStringLiteral("xorriso"), {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"), QStringLiteral("--norock"),
                                              QStringLiteral("-l"), QStringLiteral("-V"), QStringLiteral("TAVLIN12"), QStringLiteral("-o"), Image, Root});
    if (!Xorriso.waitForFinished(300000) || Xorriso.exitCode() != 0) {
        std::fprintf(stderr, "mkdisc: xorriso could not write %s: %s\n", qPrintable(Image), Xorriso.readAllStandardError().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int Argc, char** Argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication App(Argc, Argv);
    const QStringList Args = App.arguments();
    if (Args.size() < 2) {
        std::fprintf(stderr, "usage: mkdisc OUTPUT-FOLDER [--without-button N]... [--long-clip] [--files-times N] [--iso IMAGE]\n");
        return 2;
    }
    Root = Args[1];
    std::set<int> Without;
    bool LongClip = false;
    int Times = 1;
    QString Image;
    for (qsizetype i = 2; i < Args.size(); ++i) {
        if (Args[i] == u"--without-button" && i + 1 < Args.size())
            Without.insert(Args[++i].toInt());
        else if (Args[i] == u"--iso" && i + 1 < Args.size())
            Image = Args[++i];
        else if (Args[i] == u"--files-times" && i + 1 < Args.size())
            Times = std::max(1, Args[++i].toInt());
        else if (Args[i] == u"--long-clip")
            LongClip = true;
    }
    const QString DiscNumber = QStringLiteral("12"), PackNumber = QStringLiteral("3");
    QDir(Root).removeRecursively();
    QDir().mkpath(Root);
    WriteDiscDescription(DiscNumber, PackNumber, Without);
    for (const auto& Set : ColourSets) {
        WriteInterface(Set);
        WritePack(Set, PackNumber);
    }
    WriteTemplates(PackNumber);
    WriteSounds();
    WriteClips(PackNumber, LongClip);
    WriteInstaller();
    MultiplyFiles(Times);
    if (!Image.isEmpty() && !WriteImage(Image))
        ++Failures;
    return Failures == 0 ? 0 : 1;
}
