#pragma once
// The plain controls of the forms, as thin layers over Qt widgets that add the
// few settings the forms rely on (colours, sizing to text, modal results,
// a timer that can be placed in a designed layout).

#include <QColor>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QTimer>
#include <QWidget>

// Label: no background of its own unless given a colour; can size itself to
// its caption, and grows when its caption does not fit the designed box.
class TLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QColor FontColour READ FontColour WRITE SetFontColour)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)

public:
    explicit TLabel(QWidget* Parent = nullptr);
    QColor FontColour() const;
    void SetFontColour(const QColor& Colour);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool Value);
    void SetCaption(const QString& Caption);

    // The size the caption takes when laid out Width pixels wide.
    QSize CaptionSize(int Width) const;

signals:
    // A left-button press and release on the label.
    void Click(QObject* Sender);

protected:
    void showEvent(QShowEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;

private:
    bool FAutoSize = false;
    bool FPressed = false;
    bool CaptionFits(int Width, int Height) const;
    void FitCaption();
};

enum TBevelCut { bvNone, bvLowered, bvRaised };

// Panel: a rectangle filled with Colour when one is given, with an optional
// outer bevel of BevelWidth pixels and a centred caption. Without a bevel
// (as the designed layouts use it) it is a plain rectangle.
class TPanel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QColor Colour READ Colour WRITE SetColour)
    Q_PROPERTY(int BevelWidth READ BevelWidth WRITE SetBevelWidth)

public:
    explicit TPanel(QWidget* Parent = nullptr);
    QColor Colour() const { return FColour; }
    void SetColour(const QColor& Colour);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut Cut);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int Width);
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& Caption);

protected:
    void paintEvent(QPaintEvent* Event) override;

private:
    QColor FColour;
    TBevelCut FBevelOuter = bvNone;
    int FBevelWidth = 1;
    QString FCaption;
};

// Bevel with only its top line: the divider above a dialog's buttons.
class TBevel : public QWidget {
    Q_OBJECT

public:
    explicit TBevel(QWidget* Parent = nullptr);

protected:
    void paintEvent(QPaintEvent* Event) override;
};

// Push button whose modal result, when not 0, closes its form's modal show.
class TButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(int ModalResult READ ModalResult WRITE SetModalResult)

public:
    explicit TButton(QWidget* Parent = nullptr);
    int ModalResult() const { return FModalResult; }
    void SetModalResult(int Value) { FModalResult = Value; }

signals:
    void Click(QObject* Sender);

private:
    int FModalResult = 0;
};

// Flat button that does not take the focus, as a tool bar's buttons.
class TSpeedButton : public QToolButton {
    Q_OBJECT

public:
    explicit TSpeedButton(QWidget* Parent = nullptr);

signals:
    void Click(QObject* Sender);
};

// Timer that lives in a form's layout like any other component; it never
// shows. Its Timer event is bound by name like the others, and never comes
// before its interval has passed.
class TTimer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

public:
    explicit TTimer(QWidget* Parent = nullptr);
    int Interval() const { return FInterval; }
    void SetInterval(int Milliseconds);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);

signals:
    void Timer(QObject* Sender);

private:
    QTimer FTimer;
    QElapsedTimer FSince;
    int FInterval = 1000;
    bool FEnabled = false;
    void Restart();
    void Tick();
};
