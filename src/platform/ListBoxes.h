#pragma once
// List boxes: an owner-drawn one whose items the form paints itself, and the
// invisible file list box that lists a folder's files matching a mask.

#include <QListWidget>
#include <QStringList>

class QPainter;

// A list whose items are drawn by the form's DrawItem handler, with a fixed
// item height. During DrawItem, Canvas() paints on the list; its brush and
// pen have been set to the selection's colours for the selected item and to
// the list's own otherwise.
class TListBox : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE SetItemHeight)
    Q_PROPERTY(bool Sorted READ Sorted WRITE SetSorted)

public:
    explicit TListBox(QWidget* Parent = nullptr);
    int ItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Height);
    bool Sorted() const { return FSorted; }
    void SetSorted(bool Value) { FSorted = Value; }
    // Replaces the items; a sorted list orders them without regard to case.
    void SetItems(const QStringList& Items);
    QPainter* Canvas() const { return FCanvas; }
    QString SelectedText() const;

    enum TOwnerDrawState { odSelected = 1, odFocused = 2 };

signals:
    void DrawItem(QObject* Control, int Index, const QRect& Rect, int State);
    void DblClick(QObject* Sender);
    void KeyPress(QObject* Sender, QChar Key);

protected:
    void keyPressEvent(QKeyEvent* Event) override;

private:
    friend class TListBoxDelegate;
    int FItemHeight = 16;
    bool FSorted = false;
    QPainter* FCanvas = nullptr;
};

// The names (no folder) of the plain files in Directory that match Mask,
// sorted without regard to case. Mask may hold several patterns separated by
// ";". Setting the folder reads the list again and makes the folder the
// process's current one; a folder that cannot be read raises EInOutError.
class TFileListBox : public QWidget {
    Q_OBJECT

public:
    explicit TFileListBox(QWidget* Parent = nullptr);
    QString Mask() const { return FMask; }
    void SetMask(const QString& Mask);
    QString Directory() const { return FDirectory; }
    void SetDirectory(const QString& Directory);
    const QStringList& Items() const { return FItems; }

private:
    QString FMask = QStringLiteral("*.*");
    QString FDirectory;
    QStringList FItems;
    void Update();
};
