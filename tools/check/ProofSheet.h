#pragma once
// The proof sheet: every screen a user can reach on a disc, rendered with
// the menu's real forms (offscreen, silent, starting no program and copying
// nothing), each tile labelled with what it shows.

#include <QImage>
#include <QString>

#include <vector>

struct TProofTile {
    QString Label;
    QString Slug; // for file names: "card-3-templates"
    QImage Picture;
};

// Renders the disc in the current folder (its root). Needs the program's
// application object.
std::vector<TProofTile> RenderProofTiles();

// The tiles side by side, three a row, each under its label.
QImage ContactSheet(const std::vector<TProofTile>& Tiles);
