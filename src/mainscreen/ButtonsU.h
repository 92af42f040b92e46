#pragma once
// The ten group buttons of the main screen, each carrying its group's data,
// and the worker thread that loads the groups' large right-hand pictures.

#include "platform/Image.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <thread>

class TGroupBtn : public TImage {
    Q_OBJECT

public:
    explicit TGroupBtn(QWidget* Owner);

    std::array<QImage, 3> Pictures; // faces: normal, rollover, down
    std::int32_t PictureNumber = 0;
    QString Title;
    QString RightPictureName;
    QString LeftPictureName;
    std::uint8_t PaintState = 0; // 0 down, 1 rollover, 2 normal
    QColor TextColour;
    QString TemplatePicture;
    bool HasSampleware = false;
    bool IconFolder = false;
    QString TemplateMask;
    QString SpareText;

    // Each face with the title drawn on it, made once and used again while
    // the face, title and colour stay the same: the pointer crosses the
    // buttons far more often than anything about them changes.
    struct TTitledFace {
        qint64 Face = 0;
        QString Title;
        QColor Colour;
        QImage Image;
    };
    std::array<TTitledFace, 3> TitledFaces;
};

enum : std::size_t { FaceNormal = 0, FaceRollover = 1, FaceDown = 2 };

// Loads face-picture set Number ("Group" + Number + N/R/D + ".BMP").
void LoadGroupPictures(TGroupBtn* Button, std::int32_t Number);
void SetGroupButtonState(TGroupBtn* Button, std::uint8_t State);
void PaintGroupButton(TGroupBtn* Button, std::uint8_t State);

// Fills GroupButtonBitmaps[1..10] from the given files (index 0 unused).
void LoadGroupButtonBitmaps(const std::array<QString, 11>& Paths);

// Runs LoadGroupButtonBitmaps once, beside the user-interface thread. It is
// joined before the pictures it fills are freed.
class TButtonLoadThread {
public:
    explicit TButtonLoadThread(const std::array<QString, 11>& Paths);
    ~TButtonLoadThread();
    void WaitFor();
    bool Finished() const { return FFinished; }

private:
    std::atomic<bool> FFinished{false};
    std::thread FThread;
};
