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

private:
    QByteArray FData;
    qsizetype FPos = 0;
    bool AtEnd() const;
    QByteArray ReadLine();
};
