#pragma once

#include "views/TrendChartModel.h"
#include "views/TrendDayAxis.h"
#include "views/TrendShape.h"

#include <QFont>
#include <QPainterPath>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QStaticText>
#include <QVariantAnimation>
#include <QVariantList>
#include <optional>

// The trend chart's plot: bars and lines over the days, grid, value labels, and the left and right
// axes; it also tracks the day under the pointer. The marker and the value card of that day are QML
// items placed from `markerX`, `markerPoints` and `cardX`, so moving the pointer never repaints the
// plot. Everything but the pixels is worked out when the data, the hidden series or the size change,
// so a repaint only draws. A change of the chart shown on screen, and the chart appearing, play a short
// transition (see TrendMorph); nothing ticks once it is over.
class TrendPlot : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(TrendChartModel *model READ model WRITE setModel NOTIFY modelChanged)
    // A day to show selected without pointer input.
    Q_PROPERTY(QString previewDay READ previewDay WRITE setPreviewDay NOTIFY previewDayChanged)
    // The day under the pointer; empty when none.
    Q_PROPERTY(QString selectedDay READ selectedDay NOTIFY selectionChanged)
    // The selected day, else the preview day when the data has it; empty when none.
    Q_PROPERTY(QString shownDay READ shownDay NOTIFY selectionChanged)
    Q_PROPERTY(QString shownDayLabel READ shownDayLabel NOTIFY selectionChanged)
    Q_PROPERTY(double markerX READ markerX NOTIFY selectionChanged)
    // The shown day's points on the lines: x, y, color.
    Q_PROPERTY(QVariantList markerPoints READ markerPoints NOTIFY selectionChanged)
    // For each shown series: label, value (text), color, bar.
    Q_PROPERTY(QVariantList cardRows READ cardRows NOTIFY selectionChanged)
    Q_PROPERTY(QRectF plotArea READ plotArea NOTIFY plotAreaChanged)
    // The value card's measured width, and where its left edge goes: centred on the marker, kept
    // inside the plot.
    Q_PROPERTY(double cardWidth READ cardWidth WRITE setCardWidth NOTIFY cardWidthChanged)
    Q_PROPERTY(double cardX READ cardX NOTIFY cardXChanged)
    // While the plot moves from one drawing to the next.
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)

public:
    explicit TrendPlot(QQuickItem *parent = nullptr);

    TrendChartModel *model() const { return m_model; }
    void setModel(TrendChartModel *model);
    QString previewDay() const { return m_previewDay; }
    void setPreviewDay(const QString &day);

    QString selectedDay() const;
    QString shownDay() const;
    QString shownDayLabel() const;
    double markerX() const;
    QVariantList markerPoints() const;
    QVariantList cardRows() const;
    QRectF plotArea() const { return m_plot; }

    double cardWidth() const { return m_cardWidth; }
    void setCardWidth(double width);
    double cardX() const;
    bool animating() const { return m_transition.state() == QAbstractAnimation::Running; }

    void paint(QPainter *painter) override;

signals:
    void modelChanged();
    void previewDayChanged();
    void selectionChanged();
    void plotAreaChanged();
    void cardWidthChanged();
    void cardXChanged();
    void animatingChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    struct Label {
        QPointF at; // top left
        QStaticText text;
        bool operator==(const Label &) const = default;
    };
    struct Marker {
        QColor color;
        QList<std::optional<QPointF>> points; // by day, for line series
    };
    // What a transition starts from, beyond the series.
    struct Backdrop {
        QList<double> gridY;
        QList<Label> axisLabels;
        QList<Label> valueLabels;
    };

    void relayout();
    void layOut();
    bool onScreen() const;
    void transit(const QList<TrendShape> &from, const Backdrop &backdrop);
    void rise();
    void settle();
    void frame(double eased);
    void paintBackdrop(QPainter *painter, const Backdrop &backdrop, double opacity) const;
    void select(std::optional<qsizetype> point);
    std::optional<qsizetype> shownPoint() const;
    double y(double value) const;
    Label label(const QString &text, const QFont &font, QPointF anchor, Qt::Alignment align) const;

    QPointer<TrendChartModel> m_model;
    QMetaObject::Connection m_modelChanged;
    QString m_previewDay;
    std::optional<qsizetype> m_selected;
    double m_cardWidth = 0;

    QFont m_axisFont;
    QFont m_valueFont;
    QRectF m_plot;
    TrendDayAxis m_days;
    Backdrop m_backdrop;
    QList<TrendShape> m_shapes; // the series as the chart stands
    QList<Marker> m_markers;

    QVariantAnimation m_transition;
    QList<TrendShape> m_from;
    Backdrop m_fromBackdrop;
    bool m_rising = false;     // the chart appearing: its marks rise from the zero line
    QList<TrendShape> m_drawn; // what a frame draws: `m_shapes`, or a step between
    double m_eased = 1;
    double m_zero = 0; // the zero line's y, kept inside the plot
    QMetaObject::Connection m_windowShown;
};
