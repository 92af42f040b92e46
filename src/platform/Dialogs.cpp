/*
 * Shows message boxes, the folder chooser and the open-file dialog as application-modal dialogs.
 * Each is passed to the automation hooks, first recorded and then offered for an answer, just
 * before it runs. Both file dialogs go through RunFileDialog, and TOpenDialog turns its Filter
 * string into the toolkit's name filters.
 */
#include "Dialogs.h"

#include "Automation.h"

#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>

namespace platform {

void MessageDlg(const QString& Text, const QString& Caption, TMsgDlgType Type)
{
    QMessageBox Box;
    switch (Type) {
    case TMsgDlgType::mtError: Box.setIcon(QMessageBox::Critical); break;
    case TMsgDlgType::mtWarning: Box.setIcon(QMessageBox::Warning); break;
    case TMsgDlgType::mtInformation: Box.setIcon(QMessageBox::Information); break;
    }
    // Indexed by the kind's value, so this must keep TMsgDlgType's order: mtError 0, mtWarning 1,
    // mtInformation 2.
    static const char* const Standard[] = {"Error", "Warning", "Information"};
    Box.setWindowTitle(Caption.isEmpty() ? QString::fromLatin1(Standard[int(Type)]) : Caption);
    Box.setText(Text);
    Box.setStandardButtons(QMessageBox::Ok);
    Box.setWindowModality(Qt::ApplicationModal);
    automation::Record("message " + Box.windowTitle() + " | " + Text);
    automation::AnswerDialog(&Box);
    // Sized before it is moved, so the centring uses the box's real size: its own centre is
    // subtracted from the centre of the primary screen's available area.
    Box.adjustSize();
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        Box.move(Screen->availableGeometry().center() - Box.rect().center());
    Box.exec();
}

namespace {

// "Description|*.a;*.b|..." in the form the toolkit's dialogs take it.
QStringList NameFilters(const QString& Filter)
{
    const QStringList Parts = Filter.split(u'|');
    QStringList Filters;
    // Reads the parts in pairs, and drops a trailing description that has no patterns; "Word
    // files|*.doc;*.rtf" gives "Word files (*.doc *.rtf)".
    for (qsizetype i = 0; i + 1 < Parts.size(); i += 2)
        Filters << Parts[i] + QStringLiteral(" (") + QString(Parts[i + 1]).replace(u';', u' ') + u')';
    return Filters;
}

// Our own dialog, not the desktop's: it looks the same everywhere, and the
// automation hooks can answer it.
int RunFileDialog(QFileDialog& Dialog)
{
    Dialog.setOption(QFileDialog::DontUseNativeDialog);
    Dialog.setWindowModality(Qt::ApplicationModal);
    automation::Record("file dialog " + Dialog.windowTitle());
    automation::AnswerDialog(&Dialog);
    return Dialog.exec();
}

} // namespace

bool SelectDirectory(const QString& Caption, const QString& Root, QString& Directory)
{
    QFileDialog Dialog(nullptr, Caption, Root);
    Dialog.setFileMode(QFileDialog::Directory);
    // Read-only: the dialog offers no "new folder".
    Dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
    // A cancelled dialog, or one accepted with nothing selected, leaves Directory as it was.
    if (RunFileDialog(Dialog) != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    Directory = QDir::cleanPath(Dialog.selectedFiles().constFirst());
    return true;
}

bool TOpenDialog::Execute()
{
    QFileDialog Dialog(nullptr, QStringLiteral("Open"), InitialDir);
    Dialog.setFileMode(QFileDialog::ExistingFile);
    Dialog.setAcceptMode(QFileDialog::AcceptOpen);
    Dialog.setNameFilters(NameFilters(Filter));
    if (!FileName.isEmpty())
        Dialog.selectFile(FileName);
    if (RunFileDialog(Dialog) != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
        return false;
    // FileName changes only when a file is confirmed; on cancel it keeps the suggested name.
    FileName = Dialog.selectedFiles().constFirst();
    return true;
}

} // namespace platform
