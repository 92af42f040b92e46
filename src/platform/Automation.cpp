#include "Automation.h"

#include "Forms.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>

namespace automation {
namespace {

struct TState {
    std::mutex Lock;
    QString LogFile;
    QStringList Events;
    std::deque<QString> Answers;

    TState()
    {
        LogFile = qEnvironmentVariable("TAVLIN_EVENT_LOG");
        const QString Env = qEnvironmentVariable("TAVLIN_DIALOG_ANSWERS");
        if (!Env.isEmpty())
            for (const QString& Caption : Env.split(u'|'))
                Answers.push_back(Caption);
    }
};

TState& State()
{
    static TState S;
    return S;
}

QString Plain(QString Caption)
{
    return Caption.remove(u'&');
}

void Press(QWidget* Dialog, const QString& Caption)
{
    Record("answer " + Caption);
    if (Caption == u"<close>") {
        Dialog->close();
        return;
    }
    // "<choose PATH>" answers a file or folder chooser with PATH.
    if (auto* Chooser = qobject_cast<QFileDialog*>(Dialog); Chooser && Caption.startsWith(u"<choose ") && Caption.endsWith(u'>')) {
        AnswerChooser(Chooser, Caption.mid(8, Caption.size() - 9));
        return;
    }
    for (QAbstractButton* Button : Dialog->findChildren<QAbstractButton*>())
        if (Plain(Button->text()) == Caption && Button->isVisible()) {
            Button->click();
            return;
        }
    // A script that does not fit the dialog must not leave it waiting.
    Record("no button " + Caption);
    Dialog->close();
}

} // namespace

void AnswerChooser(QFileDialog* Chooser, const QString& Path)
{
    // Typed in, as a user would: a folder chooser with nothing typed answers
    // with the folder it shows.
    const bool Folder = Chooser->fileMode() == QFileDialog::Directory;
    Chooser->setDirectory(Folder ? Path : QFileInfo(Path).absolutePath());
    if (auto* Typed = Chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        Typed->setText(Folder ? QString() : Path);
    static_cast<QDialog*>(Chooser)->accept(); // its own checks run, as for a user
}

void Record(const QString& Event)
{
    TState& S = State();
    std::lock_guard Guard(S.Lock);
    // Kept for in-process tests; bounded so a long session does not grow.
    if (S.Events.size() >= 1000)
        S.Events.removeFirst();
    S.Events << Event;
    if (S.LogFile.isEmpty())
        return;
    QFile Log(S.LogFile);
    if (Log.open(QIODevice::Append | QIODevice::Text))
        Log.write((Event + u'\n').toUtf8());
}

QStringList Recorded()
{
    TState& S = State();
    std::lock_guard Guard(S.Lock);
    return S.Events;
}

void ClearRecorded()
{
    TState& S = State();
    std::lock_guard Guard(S.Lock);
    S.Events.clear();
}

void QueueAnswers(const QStringList& Captions)
{
    TState& S = State();
    std::lock_guard Guard(S.Lock);
    for (const QString& Caption : Captions)
        S.Answers.push_back(Caption);
}

void AnswerDialog(QWidget* Dialog)
{
    {
        TState& S = State();
        std::lock_guard Guard(S.Lock);
        if (S.Answers.empty())
            return;
    }
    // Pressed from the dialog's own loop, once it is on screen; an answer is
    // taken only then, so a dialog gone by that time leaves it to the next.
    QTimer::singleShot(50, Dialog, [Target = QPointer<QWidget>(Dialog)] {
        if (!Target || !Target->isVisible())
            return;
        QString Caption;
        {
            TState& S = State();
            std::lock_guard Guard(S.Lock);
            if (S.Answers.empty())
                return;
            Caption = S.Answers.front();
            S.Answers.pop_front();
        }
        Press(Target, Caption);
    });
}

} // namespace automation

namespace automation {
namespace {

// The files mapped into the process (its libraries), one a line, into the
// file TAVLIN_MAPS_FILE names.
void RecordMappedFiles()
{
    const QString Target = qEnvironmentVariable("TAVLIN_MAPS_FILE");
    if (Target.isEmpty())
        return;
    QFile Maps(QStringLiteral("/proc/self/maps"));
    if (!Maps.open(QIODevice::ReadOnly))
        return;
    QStringList Files;
    for (const QByteArray& Line : Maps.readAll().split('\n')) {
        const qsizetype Slash = Line.indexOf('/');
        if (Slash >= 0 && !Files.contains(QString::fromUtf8(Line.mid(Slash))))
            Files << QString::fromUtf8(Line.mid(Slash));
    }
    QFile Out(Target);
    if (Out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Out.write((Files.join(u'\n') + u'\n').toUtf8());
}

} // namespace

void WatchFirstPaint(QWidget* MainWindow)
{
    if (qEnvironmentVariable("TAVLIN_EXIT_WHEN_SHOWN") != u"1")
        return;
    platform::AfterFirstPaint(MainWindow, [] {
        const auto Now = std::chrono::steady_clock::now().time_since_epoch();
        Record(QStringLiteral("shown-at ") + QString::number(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count()));
        RecordMappedFiles();
        // At once: nothing that comes after the first paint (the audio
        // module, say) belongs to the measurement.
        std::_Exit(0);
    }, true);
}

} // namespace automation
