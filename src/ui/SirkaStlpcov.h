#pragma once

#include <QString>

class QTreeView;

// Column widths of the lists in report form (the purchase list and the two views of purchase
// lines): wide enough for their headings and for the longest text they are meant to show.
namespace sirkaStlpcov {

// Headings neither clickable nor movable: the order of the rows is the page's, not the view's.
void PevnaHlavicka(QTreeView* view);
// A column at least `minimum` pixels wide, and wide enough for its heading and for `vzor`.
void NastavSirku(QTreeView* view, int stlpec, int minimum, const QString& vzor);
// The purchase list: the date and the total side by side, each as wide as its longest text; a
// wider list leaves its room empty to the right rather than set them apart.
void NastavStlpceNakupov(QTreeView* view);
// The lines of a purchase: the numbers keep the room their longest texts need, the goods name
// takes the rest up to the width of a long name, so the numbers stay beside the names. The view
// keeps the name's width up to date as it is resized.
void NastavStlpcePoloziek(QTreeView* view);

} // namespace sirkaStlpcov
