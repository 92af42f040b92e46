#include "WeeklyU.h"

#include "mainscreen/ButtonsU.h"
#include "platform/Errors.h"
#include "platform/Resolver.h"
#include "startup/GlobalsU.h"

#include <limits>

namespace {

constexpr char CtrlZ = 26;

QByteArray LowerAsciiLetters(QByteArray Text)
{
    for (char& C : Text)
        if (C >= 'A' && C <= 'Z')
            C = char(C - 'A' + 'a');
    return Text;
}

// A field runs to the next "|"; with no "|" left the field is empty and the
// text stays for the next one.
QByteArray TakeField(QByteArray& Rest)
{
    const qsizetype Bar = Rest.indexOf('|');
    if (Bar < 0)
        return {};
    QByteArray Field = Rest.left(Bar);
    Rest = Rest.mid(Bar + 1);
    return Field;
}

bool IsFlagSet(const QByteArray& Field)
{
    return LowerAsciiLetters(Field) == "y";
}

QString DiscText(const QByteArray& Bytes)
{
    return QString::fromLatin1(Bytes);
}

void ApplyButtonEntry(QByteArray Rest, const TGroupButtonList& Buttons)
{
    const auto Group = ConvertNumber(TakeField(Rest));
    if (!Group || *Group < 1 || *Group > 10)
        return;
    TGroupBtn* Button = Buttons[std::size_t(*Group)];
    Button->Title = DiscText(TakeField(Rest));
    const auto PictureSet = ConvertNumber(TakeField(Rest));
    Button->IconFolder = IsFlagSet(TakeField(Rest));
    Button->TemplatePicture = DiscText(TakeField(Rest));
    Button->TemplateMask = DiscText(TakeField(Rest));
    Button->SpareText = DiscText(TakeField(Rest));
    Button->HasSampleware = IsFlagSet(Rest);
    // A picture number that is no number loads no faces; the rest stays.
    if (PictureSet)
        LoadGroupPictures(Button, *PictureSet);
}

void ApplyVideoEntry(QByteArray Rest)
{
    const auto Group = ConvertNumber(TakeField(Rest));
    if (!Group || *Group < 1 || *Group > 10)
        return;
    TVideoLayout& Layout = VideoLayouts[std::size_t(*Group)];
    Layout.HasClip = true;
    // Each number is stored as soon as it is read; a bad one ends the entry.
    for (std::int32_t TVideoLayout::*Field : {&TVideoLayout::PanelTop, &TVideoLayout::PanelLeft, &TVideoLayout::PanelHeight,
                                              &TVideoLayout::PanelWidth, &TVideoLayout::ControlsTop}) {
        const auto Value = ConvertNumber(TakeField(Rest));
        if (!Value)
            return;
        Layout.*Field = *Value;
    }
    Layout.ClipFile = DiscText(Rest);
}

TDiscFileReader OpenDiscDescription()
{
    try {
        return TDiscFileReader(platform::ReadWholeFile(DiscDescriptionFile, MaxDiscDescriptionBytes));
    } catch (const EFileError& Error) {
        throw EInOutError(Error.what());
    }
}

// Splits a line into key and value at its first "$"; false when there is none.
bool SplitEntry(const QByteArray& Line, QByteArray& Key, QByteArray& Value)
{
    if (Line.isEmpty() || Line.startsWith('#'))
        return false;
    const qsizetype Dollar = Line.indexOf('$');
    if (Dollar < 0)
        return false;
    Key = LowerAsciiLetters(Line.left(Dollar));
    Value = Line.mid(Dollar + 1);
    return true;
}

} // namespace

bool TDiscFileReader::AtEnd() const
{
    return FPos >= FData.size() || FData[FPos] == CtrlZ;
}

QByteArray TDiscFileReader::ReadLine()
{
    const qsizetype Start = FPos;
    while (FPos < FData.size() && FData[FPos] != '\r')
        ++FPos;
    QByteArray Line = FData.mid(Start, FPos - Start);
    if (FPos < FData.size()) {
        ++FPos;
        if (FPos < FData.size() && FData[FPos] == '\n')
            ++FPos;
    }
    return Line;
}

std::optional<QByteArray> TDiscFileReader::NextLine()
{
    if (AtEnd())
        return std::nullopt;
    QByteArray Line = ReadLine();
    if (AtEnd())
        return std::nullopt; // the last line is never interpreted
    return Line;
}

std::optional<std::int32_t> ConvertNumber(const QByteArray& Text)
{
    qsizetype i = 0;
    while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t'))
        ++i;
    bool Negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
        Negative = Text[i++] == '-';
    int Base = 10;
    if (i < Text.size() && Text[i] == '$') {
        Base = 16;
        ++i;
    } else if (i + 1 < Text.size() && Text[i] == '0' && (Text[i + 1] == 'x' || Text[i + 1] == 'X')) {
        Base = 16;
        i += 2;
    }
    if (i >= Text.size())
        return std::nullopt;
    std::uint64_t Value = 0;
    for (; i < Text.size(); ++i) {
        const char C = Text[i];
        int Digit;
        if (C >= '0' && C <= '9')
            Digit = C - '0';
        else if (Base == 16 && C >= 'a' && C <= 'f')
            Digit = C - 'a' + 10;
        else if (Base == 16 && C >= 'A' && C <= 'F')
            Digit = C - 'A' + 10;
        else
            return std::nullopt;
        Value = Value * std::uint64_t(Base) + std::uint64_t(Digit);
        if (Value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // Hexadecimal spells the 32 bits themselves, so $FFFFFFFF is -1.
    if (Base == 16) {
        const auto Bits = std::int32_t(std::uint32_t(Value));
        return Negative ? std::int32_t(0u - std::uint32_t(Bits)) : Bits;
    }
    const std::int64_t Signed = Negative ? -std::int64_t(Value) : std::int64_t(Value);
    if (Signed < std::numeric_limits<std::int32_t>::min() || Signed > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(Signed);
}

void ScanPackNumber()
{
    TDiscFileReader Reader = OpenDiscDescription();
    QByteArray Key, Value;
    while (const auto Line = Reader.NextLine())
        if (SplitEntry(*Line, Key, Value) && Key == "packno") {
            PackNumber = DiscText(Value);
            return;
        }
}

void ReadDiscDescription(const TGroupButtonList& Buttons)
{
    TDiscFileReader Reader = OpenDiscDescription();
    QByteArray Key, Value;
    while (const auto Line = Reader.NextLine())
        if (SplitEntry(*Line, Key, Value))
            ApplyEntry(Key, Value, Buttons);
}

void ApplyEntry(const QByteArray& Key, const QByteArray& Value, const TGroupButtonList& Buttons)
{
    const QByteArray Lower = LowerAsciiLetters(Key);
    if (Lower == "discno")
        DiscNumber = DiscText(Value);
    else if (Lower == "button")
        ApplyButtonEntry(Value, Buttons);
    else if (Lower == "sample")
        SampleFile = DiscText(Value);
    else if (Lower == "video")
        ApplyVideoEntry(Value);
}
