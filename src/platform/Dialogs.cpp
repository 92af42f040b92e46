#include "Dialogs.h"

#include "Automation.h"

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
    static const char* const Standard[] = {"Error", "Warning", "Information"};
    Box.setWindowTitle(Caption.isEmpty() ? QString::fromLatin1(Standard[int(Type)]) : Caption);
    Box.setText(Text);
    Box.setStandardButtons(QMessageBox::Ok);
    Box.setWindowModality(Qt::ApplicationModal);
    automation::Record("message " + Box.windowTitle() + " | " + Text);
    automation::AnswerDialog(&Box);
    Box.adjustSize();
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
        Box.move(Screen->availableGeometry().center() - Box.rect().center());
    Box.exec();
}

} // namespace platform
