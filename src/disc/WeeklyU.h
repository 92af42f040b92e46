#pragma once
// The disc description file "tavlin.cfg": which disc and pack this is, what
// the ten groups are called and offer, the sampleware installer, and where
// each group's clip plays. Read twice during start-up: a first pass for the
// pack number, then the full read once the group buttons exist.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class TGroupBtn;

struct TVideoLayout {
    std::int32_t ControlsTop = 0;
    std::int32_t PanelHeight = 0;
    std::int32_t PanelWidth = 0;
    std::int32_t PanelTop = 0;
    std::int32_t PanelLeft = 0;
    QString ClipFile;
    bool HasClip = false;
};

// A "button" entry as the menu reads it: fields split at "|", numbers that
// are not numbers left empty.
struct TButtonEntry {
    std::optional<std::int32_t> Group;
    QString Title;
    std::optional<std::int32_t> PictureSet;
    bool IconFolder = false;
    QString TemplatePicture;
    QString TemplateMask;
    QString SpareText;
    bool HasSampleware = false;
};

// A "video" entry as the menu reads it: the numbers in order until one is
// not a number, which ends the entry (NumbersRead tells how far it got; the
// clip's file name is read only after all five).
struct TVideoEntry {
    std::optional<std::int32_t> Group;
    TVideoLayout Layout;
    int NumbersRead = 0;
    QByteArray BadNumber; // the field that ended the entry early
};

// Group buttons by group number; index 0 is unused.
using TGroupButtonList = std::array<TGroupBtn*, 11>;

inline const QString DiscDescriptionFile = QStringLiteral("tavlin.cfg");
// A disc's description is a few kilobytes; a larger file is not one.
inline constexpr qint64 MaxDiscDescriptionBytes = 1024 * 1024;

// First pass: sets PackNumber from the first "packno" entry, if any.
void ScanPackNumber();
// Full read: DiscNumber, SampleFile, VideoLayouts and the group buttons'
// fields; loads each described group's face pictures.
void ReadDiscDescription(const TGroupButtonList& Buttons);
// One entry of the full read.
void ApplyEntry(const QByteArray& Key, const QByteArray& Value, const TGroupButtonList& Buttons);

// The keys the menu knows, in lower case.
bool IsKnownKey(const QByteArray& LowerKey);
// Splits a line into its key (lower case) and value at its first "$";
// false for an empty line, a comment or a line without "$".
bool SplitEntry(const QByteArray& Line, QByteArray& Key, QByteArray& Value);
TButtonEntry ParseButtonEntry(QByteArray Value);
TVideoEntry ParseVideoEntry(QByteArray Value);

// The number rules of the file: leading blanks, one sign, "$" or "0x" for
// hexadecimal; nothing else. Empty when the text is not such a number.
std::optional<std::int32_t> ConvertNumber(const QByteArray& Text);

// The text rules of the file, for whoever needs to read one the same way:
// lines end at CR (a following LF goes with it), a Ctrl-Z that begins a line
// ends the file, and the last line is never handed over.
class TDiscFileReader {
public:
    explicit TDiscFileReader(QByteArray Data) : FData(std::move(Data)) {}
    // The next line that is followed by at least one more line.
    std::optional<QByteArray> NextLine();
    // Once NextLine has given nothing: the last line, which was left unread.
    const QByteArray& UnreadLastLine() const { return FUnread; }

private:
    QByteArray FData;
    QByteArray FUnread;
    qsizetype FPos = 0;
    bool AtEnd() const;
    QByteArray ReadLine();
};
