/*
 * SortPicture paints a 9 by 6 pixel triangle. SetMark stores which column carries a picture and
 * repaints the header. paintSection draws each section as the style does and then, for that column
 * alone, draws the picture near its right edge. A null picture sets the column to -1, so no
 * section matches.
 */
#include "app/widgets/sort_mark_header.h"

#include <QPainter>

namespace horavel::app {

QPixmap SortPicture(bool up, const QColor& colour) {
    QPixmap picture(9, 6);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    const QPolygonF shape = up ? QPolygonF({QPointF(0, 6), QPointF(9, 6), QPointF(4.5, 0)})
                               : QPolygonF({QPointF(0, 0), QPointF(9, 0), QPointF(4.5, 6)});
    p.drawPolygon(shape);
    return picture;
}

SortMarkHeader::SortMarkHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
}

void SortMarkHeader::SetMark(int column, const QPixmap& picture) {
    column_ = picture.isNull() ? -1 : column;
    picture_ = picture;
    viewport()->update();
}

void SortMarkHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // The style's header drawing may leave the painter clipped to nothing: the picture is drawn
    // on the painter as it was before.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    if (logicalIndex != column_ || picture_.isNull()) return;
    const QSize size = picture_.deviceIndependentSize().toSize();
    // Right-aligned 3 pixels in from the section's edge: a section whose right is 199 and a
    // picture 9 wide put it at x 187.
    const QPoint at(rect.right() - size.width() - 3, rect.center().y() - size.height() / 2);
    painter->drawPixmap(at, picture_);
}

}  // namespace horavel::app
