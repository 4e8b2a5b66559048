#pragma once

#include "views/TrendChartModel.h"
#include "views/TrendDayAxis.h"

#include <QFont>
#include <QPainterPath>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QStaticText>
#include <QVariantList>
#include <optional>

// The trend chart's plot: bars and lines over the days, grid, value labels, and the left and right
// axes; it also tracks the day under the pointer. The marker and the value card of that day are QML
// items placed from `markerX`, `markerPoints` and `cardX`, so moving the pointer never repaints the
// plot. Everything but the pixels is worked out when the data, the hidden series or the size change,
// so a repaint only draws.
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

    void paint(QPainter *painter) override;

signals:
    void modelChanged();
    void previewDayChanged();
    void selectionChanged();
    void plotAreaChanged();
    void cardWidthChanged();
    void cardXChanged();

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverMoveEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    struct Label {
        QPointF at; // top left
        QStaticText text;
    };
    struct Series {
        QColor color;
        QList<QRectF> bars;
        QPainterPath line;
        QList<std::optional<QPointF>> points; // by day, for line series
    };

    void relayout();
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
    QList<double> m_gridY;
    QList<Label> m_axisLabels;
    QList<Label> m_valueLabels;
    QList<Series> m_series;
    bool m_drawsGrid = true;
};
