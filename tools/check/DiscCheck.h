#pragma once
// The disc checker: reads a disc folder the way the menu does, with the
// menu's own readers, and says what is wrong with it and where.

#include "disc/WeeklyU.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <set>
#include <vector>

enum class TSeverity { Info, Warning, Error };

struct TFinding {
    QString File; // relative to the disc's root, as the menu spells it
    int Line = 0; // of the disc description; 0 where no line is at fault
    TSeverity Severity = TSeverity::Info;
    QString Message;
};

class TDiscCheck {
public:
    explicit TDiscCheck(const QString& Root);

    // Runs every check; false when the disc cannot be read at all.
    bool Run();
    const std::vector<TFinding>& Findings() const { return FFindings; }
    int Count(TSeverity Severity) const;

    // "FILE:LINE: severity: message" (or "FILE: severity: message"), a line
    // each; the infos only when asked for, else counted in a last line.
    QString Text(bool WithInfo) const;
    QByteArray Json() const;

private:
    struct TGroup {
        std::optional<TButtonEntry> Button;
        int ButtonLine = 0;
        std::optional<TVideoEntry> Video;
        int VideoLine = 0;
    };

    QString FRoot; // ends in the separator
    QString FDescription;
    std::vector<TFinding> FFindings;
    std::set<QString> FCaseNoted;
    std::array<TGroup, 11> FGroups;
    QString FDiscNumber, FPackNumber, FSampleFile;
    int FDiscLine = 0, FPackLine = 0, FSampleLine = 0;

    void Note(const QString& File, int Line, TSeverity Severity, const QString& Message);
    bool ReadDescription();
    void CheckLine(const QByteArray& Line, int Number);
    void CheckButtonEntry(const QByteArray& Value, int Number);
    void CheckVideoEntry(const QByteArray& Value, int Number);
    void CheckDescriptionAsAWhole();

    // The file at Relative, found as the menu finds it; empty (with a
    // finding of Severity) when it is not there.
    QString Find(const QString& Relative, TSeverity Missing, const QString& Why);
    void CheckColourFolder(int Bits);
    void CheckPicture(const QString& Relative, QSize Expected, TSeverity Missing, const QString& Why);
    void CheckGroupFolder(int Group, const QString& Folder, const QString& Interface);
    void CheckSounds();
    void CheckClips();
    void CheckSampleware();
    void CheckLinks();
};

QString SeverityName(TSeverity Severity);
