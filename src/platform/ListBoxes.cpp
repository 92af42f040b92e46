/*
 * Implements the owner-drawn list box and the hidden file list box. The list installs a delegate
 * that gives every row the list's fixed height and, while painting a row, sets brush, pen and
 * font, lends its painter through FCanvas and emits DrawItem with the row, its rectangle and the
 * selection and focus bits. Double-clicks and key presses become DblClick and KeyPress signals,
 * each run through HandleEvent. The file list box shows nothing and rebuilds its names whenever
 * the mask or the folder changes.
 */
#include "ListBoxes.h"

#include "Handlers.h"

#include "Errors.h"
#include "FileSystem.h"
#include "Resolver.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

class TListBoxDelegate : public QStyledItemDelegate {
public:
    explicit TListBoxDelegate(TListBox* List) : QStyledItemDelegate(List), FList(List) {}

    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex&) const override
    {
        // The width comes from the view; only the height is fixed, and SetItemHeight relays out so
        // existing rows take a new height.
        return {Option.rect.width(), FList->FItemHeight};
    }

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override
    {
        const bool Selected = Option.state & QStyle::State_Selected;
        const QPalette& P = FList->palette();
        Painter->save();
        Painter->setBrush(Selected ? P.color(QPalette::Highlight) : P.color(QPalette::Base));
        Painter->setPen(Selected ? P.color(QPalette::HighlightedText) : P.color(QPalette::Text));
        Painter->setFont(FList->font());
        // Canvas() is only valid during the DrawItem emit below; it is cleared before the painter
        // is restored.
        FList->FCanvas = Painter;
        // A selected row with focus reports odSelected | odFocused, that is 3.
        int State = Selected ? TListBox::odSelected : 0;
        if (Option.state & QStyle::State_HasFocus)
            State |= TListBox::odFocused;
        platform::HandleEvent([&] { emit FList->DrawItem(FList, Index.row(), Option.rect, State); });
        FList->FCanvas = nullptr;
        Painter->restore();
    }

private:
    TListBox* FList;
};

TListBox::TListBox(QWidget* Parent) : QListWidget(Parent)
{
    setItemDelegate(new TListBoxDelegate(this));
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, [this] { platform::HandleEvent([this] { emit DblClick(this); }); });
}

void TListBox::SetItemHeight(int Height)
{
    FItemHeight = Height;
    doItemsLayout();
}

void TListBox::SetItems(const QStringList& Items)
{
    QStringList Ordered = Items;
    if (FSorted)
        std::stable_sort(Ordered.begin(), Ordered.end(), [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    clear();
    addItems(Ordered);
}

QString TListBox::SelectedText() const
{
    const QList<QListWidgetItem*> Selected = selectedItems();
    return Selected.isEmpty() ? QString() : Selected.first()->text();
}

void TListBox::keyPressEvent(QKeyEvent* Event)
{
    const QString Text = Event->text();
    platform::HandleEvent([&] {
        // Return and Enter are both reported as character 13, other keys by their first character;
        // keys without text, such as the arrows, emit nothing.
        if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter)
            emit KeyPress(this, QChar(13));
        else if (!Text.isEmpty())
            emit KeyPress(this, Text[0]);
    });
    // The base class still handles every key afterwards, so navigation keeps working.
    QListWidget::keyPressEvent(Event);
}

TFileListBox::TFileListBox(QWidget* Parent) : QWidget(Parent)
{
    setVisible(false);
}

void TFileListBox::SetMask(const QString& Mask)
{
    FMask = Mask;
    Update();
}

void TFileListBox::SetDirectory(const QString& Directory)
{
    const QString Resolved = platform::ResolvePath(Directory);
    // On failure the folder and the list keep their old values, since nothing is stored before
    // this check.
    if (!QFileInfo(Resolved).isDir() || !QDir::setCurrent(Resolved))
        throw EInOutError(QStringLiteral("Cannot read the folder \"%1\".").arg(QDir::toNativeSeparators(Directory)).toStdString());
    FDirectory = Directory;
    Update();
}

void TFileListBox::Update()
{
    // With no folder set the list is empty, whatever the mask.
    FItems = FDirectory.isEmpty() ? QStringList() : platform::ListMatchingFiles(FDirectory, FMask);
}
