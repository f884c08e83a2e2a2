#pragma once

#include <QSize>

class QWidget;

// How much larger `widget` must be to show the whole of its text, in its font and style: nothing
// for a widget that shows all of it or has none. Labels, buttons, check boxes, radio buttons and
// group box captions have text. A push button's text needs its width and the style's margin; the
// style's least width for a button is not asked for.
QSize missingTextRoom(const QWidget *widget);

// Makes room for every text of `form` in the language at hand, by one rule for any translation:
// - a widget too small for its text grows to fit it;
// - the widgets that stand wholly to the right of a grown one (or wholly below it) move on by as
//   much, so that columns and rows keep their designed gaps;
// - a group box or frame grows by what its children need beyond the room it had (up to 8 pixels
//   from its edge, the forms' margin, or as far as a child already reached);
// - a widget that stands within that margin of its parent's right (bottom) edge moves with the
//   edge, or stretches with it when it also stands within the margin of the left (top) edge;
// - the form grows last, as its widgets need.
// Where every text fits (in Japanese, the language the forms were designed in) nothing changes.
void fitToTexts(QWidget *form);
