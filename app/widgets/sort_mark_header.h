#pragma once
// The grid's header: draws the ascending or descending sort picture at the right of the
// sorted column's cell, vertically centred.

#include <QHeaderView>
#include <QPixmap>

namespace horavel::app {

// The picture of picUp (up) or picDown: a small filled triangle in the given colour.
QPixmap SortPicture(bool up, const QColor& colour);

class SortMarkHeader : public QHeaderView {
  public:
    explicit SortMarkHeader(QWidget* parent);

    void SetMark(int column, const QPixmap& picture);  // a null picture removes the mark
    int markedColumn() const { return column_; }
    qint64 markKey() const { return picture_.cacheKey(); }

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

  private:
    int column_ = -1;
    QPixmap picture_;
};

}  // namespace horavel::app
