#pragma once
// Hooks that let tests and scripts watch and drive the real program:
// - TAVLIN_EVENT_LOG names a file to which every form shown, enabled or
//   freed, message box, bring-forward and similar event is appended as one
//   line;
// - TAVLIN_DIALOG_ANSWERS holds button captions separated by "|": each modal
//   dialog shown (or waiting again after it refused to close) presses the
//   next one once it is on screen; "<close>" closes the dialog through its
//   title bar instead, and "<choose PATH>" answers a file or folder chooser
//   with PATH.
// - TAVLIN_EXIT_WHEN_SHOWN=1 records "shown-at" and the steady clock in
//   nanoseconds when the main window has first been painted, then ends the
//   process at once (the start-up benchmark's finishing line); with
//   TAVLIN_MAPS_FILE it also writes the files mapped at that moment there.
// In-process tests use QueueAnswers and Recorded directly. Without either
// variable nothing is recorded to disk and dialogs wait for the user.

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace automation {

void Record(const QString& Event);
QStringList Recorded();
void ClearRecorded();

void QueueAnswers(const QStringList& Captions);
// Schedules the next queued answer for Dialog, if there is one.
void AnswerDialog(QWidget* Dialog);
// Chooses Path in a file or folder chooser and confirms it.
void AnswerChooser(QFileDialog* Chooser, const QString& Path);

// Arranges the "shown-at" record and the quit for MainWindow when
// TAVLIN_EXIT_WHEN_SHOWN asks for them.
void WatchFirstPaint(QWidget* MainWindow);

} // namespace automation
