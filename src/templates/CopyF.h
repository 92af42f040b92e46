#pragma once
// The template copy: a card's templates are opened from a copy on the
// user's disk, never from the disc. Where each template was copied is kept
// in the program's ini file, so later runs and later discs find it again;
// the copy dialog offers a first copy, or a way out when the remembered copy
// has gone.

#include "platform/Dialogs.h"
#include "platform/Forms.h"
#include "ui_CopyF.h"

class TfrmCopy : public TForm, public Ui::TfrmCopy {
    Q_OBJECT

public:
    // The dialog for the template at Source, opening on page StartPage
    // (0: offer a copy, 1: the copy was not found).
    TfrmCopy(int StartPage, const QString& Source);

    QString TargetPath; // the copy on the user's disk: the dialog's answer
    QString SourcePath; // the template on the disc
    platform::TOpenDialog dlgOpen;

    void SetTarget(const QString& Path);

public slots:
    virtual void btnBrowseClick(QObject* Sender);
    virtual void btnCopyTooClick(QObject* Sender);
    virtual void btnBrowseTooClick(QObject* Sender);
    virtual void FormCloseQuery(QObject* Sender, bool& CanClose);
    virtual void FormClose(QObject* Sender, TCloseAction& Action);

protected:
    void SetupLayout() override;

private:
    int FStartPage;
    bool TargetExists();
};

// The path of a copy of the template at Source to open, in Target: the
// remembered copy when it is still there, else one the user agrees to in
// the copy dialog. False when the user cancelled.
bool PrepareTemplate(const QString& Source, QString& Target);

QString TemplateIniPath();
// Where template Name is copied when the user has not chosen a place:
// ~/Tavlin/Disc + the disc number + "/" + Name.
QString DefaultTemplateTarget(const QString& Name);
// The remembered folder of template Name joined to Name, in Target; false
// (Target unchanged) when there is none.
bool LookupTemplateFolder(const QString& Name, QString& Target);
void RememberTemplateFolder(const QString& Path);
bool ShowCopyDialog(int Page, const QString& Source, QString& Target);
// Copies Source to Dest, making Dest's folder first; never replaces a file.
// True when a file is at Dest afterwards.
bool CopyTemplateFile(const QString& Source, const QString& Dest);
void MakeWritable(const QString& Path);
// The open dialog's filter for files with extension Ext (dot included).
QString BuildOpenFilter(const QString& Ext);
QString WithTrailingBackslash(const QString& Path);
