/*
 * Reads the disc description file and applies its entries to the program's globals and group
 * buttons. OpenDiscDescription loads the whole file with platform::ReadWholeFile, and
 * TDiscFileReader splits it into CR-ended lines. SplitEntry turns each "key$value" line into a key
 * and a value, and ApplyEntry sets the disc number or sample file, or passes the value to the
 * button or video parsers. Those values are "|"-separated fields, and their numbers go through
 * ConvertNumber. ScanPackNumber makes its own pass over the file that looks only for the pack
 * number.
 */
#include "WeeklyU.h"

#include "mainscreen/ButtonsU.h"
#include "platform/Errors.h"
#include "platform/Resolver.h"
#include "startup/GlobalsU.h"

#include <array>
#include <limits>

namespace {

constexpr char CtrlZ = 26;

// Only ASCII A to Z are folded; other bytes, including those above 127, stay as they are.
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
    // Text after the last bar stays in Rest, which is why the callers read their final field from
    // Rest itself.
    Rest = Rest.mid(Bar + 1);
    return Field;
}

// The video entry's numbers, in the order they are written.
constexpr std::array<std::int32_t TVideoLayout::*, 5> VideoFields = {&TVideoLayout::PanelTop, &TVideoLayout::PanelLeft, &TVideoLayout::PanelHeight,
                                                                     &TVideoLayout::PanelWidth, &TVideoLayout::ControlsTop};

bool IsFlagSet(const QByteArray& Field)
{
    // Only a lone "y" or "Y" counts; "yes" or " y" is false.
    return LowerAsciiLetters(Field) == "y";
}

QString DiscText(const QByteArray& Bytes)
{
    // Latin-1 maps each byte to the code point of the same value, so no byte is rejected.
    return QString::fromLatin1(Bytes);
}

void ApplyButtonEntry(const QByteArray& Value, const TGroupButtonList& Buttons)
{
    const TButtonEntry Entry = ParseButtonEntry(Value);
    // Anything but a group number from 1 to 10, including text that is no number, leaves every
    // button untouched.
    if (!Entry.Group || *Entry.Group < 1 || *Entry.Group > 10)
        return;
    TGroupBtn* Button = Buttons[std::size_t(*Entry.Group)];
    Button->Title = Entry.Title;
    Button->IconFolder = Entry.IconFolder;
    Button->TemplatePicture = Entry.TemplatePicture;
    Button->TemplateMask = Entry.TemplateMask;
    Button->SpareText = Entry.SpareText;
    Button->HasSampleware = Entry.HasSampleware;
    // A picture number that is no number loads no faces; the rest stays.
    if (Entry.PictureSet)
        LoadGroupPictures(Button, *Entry.PictureSet);
}

void ApplyVideoEntry(const QByteArray& Value)
{
    const TVideoEntry Entry = ParseVideoEntry(Value);
    if (!Entry.Group || *Entry.Group < 1 || *Entry.Group > 10)
        return;
    TVideoLayout& Layout = VideoLayouts[std::size_t(*Entry.Group)];
    // HasClip is set even when a number fails: "3|10|x|…" stores PanelTop 10 and keeps the group's
    // earlier PanelLeft onward and its earlier ClipFile.
    Layout.HasClip = true;
    // Each number is stored as soon as it is read; a bad one ends the entry.
    for (int i = 0; i < Entry.NumbersRead; ++i) {
        std::int32_t TVideoLayout::*Field = VideoFields[std::size_t(i)];
        Layout.*Field = Entry.Layout.*Field;
    }
    // The clip file name is taken only when all five numbers were read.
    if (Entry.NumbersRead == int(VideoFields.size()))
        Layout.ClipFile = Entry.Layout.ClipFile;
}

TDiscFileReader OpenDiscDescription()
{
    // Read failures reach callers as EInOutError with the same message.
    try {
        return TDiscFileReader(platform::ReadWholeFile(DiscDescriptionFile, MaxDiscDescriptionBytes));
    } catch (const EFileError& Error) {
        throw EInOutError(Error.what());
    }
}

} // namespace

bool TDiscFileReader::AtEnd() const
{
    // A Ctrl-Z byte (26) at the read position ends the file even with bytes after it; a Ctrl-Z
    // inside a line is kept, as ReadLine stops only at CR.
    return FPos >= FData.size() || FData[FPos] == CtrlZ;
}

QByteArray TDiscFileReader::ReadLine()
{
    const qsizetype Start = FPos;
    // Lines end at CR, and an LF right after it is skipped; a bare LF stays inside the line.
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
    // For "a\r\nb\r\n", the first call returns "a"; the second reads "b", finds the end and
    // returns nullopt.
    if (AtEnd()) {
        FUnread = Line;
        return std::nullopt; // the last line is never interpreted
    }
    return Line;
}

bool SplitEntry(const QByteArray& Line, QByteArray& Key, QByteArray& Value)
{
    // The key is the text before the first '$', folded to lower case; the value keeps everything
    // after it, any later '$' included.
    if (Line.isEmpty() || Line.startsWith('#'))
        return false;
    const qsizetype Dollar = Line.indexOf('$');
    if (Dollar < 0)
        return false;
    Key = LowerAsciiLetters(Line.left(Dollar));
    Value = Line.mid(Dollar + 1);
    return true;
}

bool IsKnownKey(const QByteArray& LowerKey)
{
    return LowerKey == "discno" || LowerKey == "packno" || LowerKey == "button" || LowerKey == "sample" || LowerKey == "video";
}

TButtonEntry ParseButtonEntry(QByteArray Rest)
{
    TButtonEntry Entry;
    // The fields come in this order: group, title, picture set, icon-folder flag, template
    // picture, template mask, spare text, then the sampleware flag.
    Entry.Group = ConvertNumber(TakeField(Rest));
    if (!Entry.Group || *Entry.Group < 1 || *Entry.Group > 10)
        return Entry;
    Entry.Title = DiscText(TakeField(Rest));
    Entry.PictureSet = ConvertNumber(TakeField(Rest));
    Entry.IconFolder = IsFlagSet(TakeField(Rest));
    Entry.TemplatePicture = DiscText(TakeField(Rest));
    Entry.TemplateMask = DiscText(TakeField(Rest));
    Entry.SpareText = DiscText(TakeField(Rest));
    // The flag is all of what is left, so "y|" after the last bar reads as false.
    Entry.HasSampleware = IsFlagSet(Rest);
    return Entry;
}

TVideoEntry ParseVideoEntry(QByteArray Rest)
{
    TVideoEntry Entry;
    Entry.Group = ConvertNumber(TakeField(Rest));
    if (!Entry.Group || *Entry.Group < 1 || *Entry.Group > 10)
        return Entry;
    // The first text ConvertNumber rejects is kept in BadNumber, and NumbersRead counts the
    // numbers read before it.
    for (std::int32_t TVideoLayout::*Field : VideoFields) {
        const QByteArray Text = TakeField(Rest);
        const auto Value = ConvertNumber(Text);
        if (!Value) {
            Entry.BadNumber = Text;
            return Entry;
        }
        Entry.Layout.*Field = *Value;
        ++Entry.NumbersRead;
    }
    // The clip file is everything after the fifth bar, any further bars included.
    Entry.Layout.ClipFile = DiscText(Rest);
    Entry.Layout.HasClip = true;
    return Entry;
}

std::optional<std::int32_t> ConvertNumber(const QByteArray& Text)
{
    qsizetype i = 0;
    // Leading blanks and tabs are skipped, but a trailing one makes the text no number.
    while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t'))
        ++i;
    bool Negative = false;
    if (i < Text.size() && (Text[i] == '+' || Text[i] == '-'))
        Negative = Text[i++] == '-';
    int Base = 10;
    // "$1A" and "0x1A" both give 26; a lone sign or a lone "$" leaves no digits and is rejected
    // below.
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
        // Checking after each digit keeps the 64-bit sum from overflowing; anything above
        // 0xFFFFFFFF is rejected in either base.
        if (Value > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // Hexadecimal spells the 32 bits themselves, so $FFFFFFFF is -1.
    if (Base == 16) {
        const auto Bits = std::int32_t(std::uint32_t(Value));
        // "-$1" gives -1, and "$80000000" gives the int32 minimum.
        return Negative ? std::int32_t(0u - std::uint32_t(Bits)) : Bits;
    }
    const std::int64_t Signed = Negative ? -std::int64_t(Value) : std::int64_t(Value);
    // "-2147483648" is accepted, while "2147483648" is rejected.
    if (Signed < std::numeric_limits<std::int32_t>::min() || Signed > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return std::int32_t(Signed);
}

void ScanPackNumber()
{
    TDiscFileReader Reader = OpenDiscDescription();
    QByteArray Key, Value;
    // The first packno entry wins; with none, PackNumber keeps its earlier value.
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
    // A later entry for the same field overwrites an earlier one.
    while (const auto Line = Reader.NextLine())
        if (SplitEntry(*Line, Key, Value))
            ApplyEntry(Key, Value, Buttons);
}

void ApplyEntry(const QByteArray& Key, const QByteArray& Value, const TGroupButtonList& Buttons)
{
    const QByteArray Lower = LowerAsciiLetters(Key);
    // A packno entry or an unknown key changes nothing here.
    if (Lower == "discno")
        DiscNumber = DiscText(Value);
    else if (Lower == "button")
        ApplyButtonEntry(Value, Buttons);
    else if (Lower == "sample")
        SampleFile = DiscText(Value);
    else if (Lower == "video")
        ApplyVideoEntry(Value);
}
