#include "IniFiles.h"

#include "Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QSaveFile>

#include <optional>

namespace platform {
namespace {

// An ini file is small; a larger one is not ours and reads as empty.
constexpr qint64 MaxIniBytes = 1024 * 1024;

struct TLines {
    QList<QByteArray> Lines; // without their line ends
    QByteArray Ending = "\n";
    bool EndsWithBreak = true;
};

std::optional<TLines> ReadLines(const QString& Path)
{
    QFile File(Path);
    if (!QFileInfo(Path).isFile() || QFileInfo(Path).size() > MaxIniBytes || !File.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray Data = File.readAll();
    TLines Result;
    if (Data.contains("\r\n"))
        Result.Ending = "\r\n";
    Result.EndsWithBreak = Data.isEmpty() || Data.endsWith('\n');
    QList<QByteArray> Lines = Data.split('\n');
    if (Result.EndsWithBreak)
        Lines.removeLast();
    for (QByteArray& Line : Lines)
        if (Line.endsWith('\r'))
            Line.chop(1);
    Result.Lines = Lines;
    return Result;
}

// The section a line opens, if it opens one.
std::optional<QString> SectionOf(const QByteArray& Line)
{
    const QByteArray Trimmed = Line.trimmed();
    if (!Trimmed.startsWith('[') || Trimmed.indexOf(']') < 0)
        return std::nullopt;
    return QString::fromUtf8(Trimmed.mid(1, Trimmed.indexOf(']') - 1)).trimmed();
}

// The key of a "key=value" line, if it is one.
std::optional<QString> KeyOf(const QByteArray& Line)
{
    const qsizetype Equals = Line.indexOf('=');
    if (Equals <= 0 || Line.trimmed().startsWith(';'))
        return std::nullopt;
    return QString::fromUtf8(Line.left(Equals)).trimmed();
}

QString ValueOf(const QByteArray& Line)
{
    QByteArray Value = Line.mid(Line.indexOf('=') + 1).trimmed();
    // A value in matching quotes is read without them.
    if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front())
        Value = Value.mid(1, Value.size() - 2);
    return QString::fromUtf8(Value);
}

bool Same(const QString& A, const QString& B)
{
    return A.compare(B, Qt::CaseInsensitive) == 0;
}

struct TPlace {
    qsizetype Section = -1;  // the line that opens it
    qsizetype Key = -1;      // the line of the key
    qsizetype LastEntry = -1; // the last line of the section that is not blank
};

TPlace Find(const QList<QByteArray>& Lines, const QString& Section, const QString& Key)
{
    TPlace Place;
    bool Inside = false;
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        if (const auto Name = SectionOf(Lines[i])) {
            if (Inside)
                break; // only the first section of the name counts
            Inside = Same(*Name, Section);
            if (Inside)
                Place.Section = Place.LastEntry = i;
            continue;
        }
        if (!Inside)
            continue;
        if (!Lines[i].trimmed().isEmpty())
            Place.LastEntry = i;
        if (const auto Name = KeyOf(Lines[i]); Name && Same(*Name, Key) && Place.Key < 0)
            Place.Key = i;
    }
    return Place;
}

} // namespace

QString TIniFile::ReadString(const QString& Section, const QString& Key, const QString& Default) const
{
    const std::optional<TLines> File = ReadLines(FPath);
    if (!File)
        return Default;
    const TPlace Place = Find(File->Lines, Section, Key);
    return Place.Key < 0 ? Default : ValueOf(File->Lines[Place.Key]);
}

void TIniFile::WriteString(const QString& Section, const QString& Key, const QString& Value) const
{
    TLines File = ReadLines(FPath).value_or(TLines{});
    const QByteArray Entry = Key.toUtf8() + '=' + Value.toUtf8();
    const TPlace Place = Find(File.Lines, Section, Key);
    if (Place.Key >= 0) {
        // The key keeps its own spelling; only its value changes.
        const QByteArray& Old = File.Lines[Place.Key];
        File.Lines[Place.Key] = Old.left(Old.indexOf('=') + 1) + Value.toUtf8();
    } else if (Place.Section >= 0) {
        File.Lines.insert(Place.LastEntry + 1, Entry);
    } else {
        File.Lines << '[' + Section.toUtf8() + ']' << Entry;
    }
    QByteArray Data = File.Lines.join(File.Ending);
    if (File.EndsWithBreak || Place.Section < 0)
        Data += File.Ending;

    QDir().mkpath(QFileInfo(FPath).absolutePath());
    // Unbuffered, so a failing write is seen at once; the temporary file is
    // only renamed over the old one when all of it was written.
    QSaveFile Out(FPath);
    if (!Out.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || Out.write(Data) != Data.size()) {
        const std::string Why = Out.errorString().toStdString();
        Out.cancelWriting();
        throw EFileError("Cannot write \"" + FPath.toStdString() + "\": " + Why);
    }
    if (!Out.commit())
        throw EFileError("Cannot write \"" + FPath.toStdString() + "\": " + Out.errorString().toStdString());
}

} // namespace platform
