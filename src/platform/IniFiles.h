#pragma once
// Ini files with the rules of the private-profile functions the discs' menu
// was written against: sections and keys compared without regard to case,
// blanks around keys and values ignored, the first section and key of a name
// the ones that count; a write changes the one line it must (or adds one) and
// keeps every other line, comment and section byte for byte, and replaces the
// file atomically (a temporary file beside it, flushed, renamed), so a write
// that fails leaves the old file as it was. A missing or unreadable file
// reads as no entry.

#include <QString>

namespace platform {

class TIniFile {
public:
    explicit TIniFile(const QString& Path) : FPath(Path) {}
    QString Path() const { return FPath; }

    // The value of Key in Section, or Default when there is none.
    QString ReadString(const QString& Section, const QString& Key, const QString& Default) const;
    // Sets Key in Section to Value, creating the file, the section or the
    // key as needed; raises EFileError naming the file when it cannot be
    // written.
    void WriteString(const QString& Section, const QString& Key, const QString& Value) const;

private:
    QString FPath;
};

} // namespace platform
