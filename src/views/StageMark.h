#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The funnel stage of a table section at a glance: nothing, a letter badge, or drawn bars (a sigma-like
// stroke for the blended stage), after the "stageMarks" setting.
class StageMark : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString stage READ stage WRITE setStage NOTIFY appearanceChanged)
    Q_PROPERTY(QString marks READ marks WRITE setMarks NOTIFY appearanceChanged)
    // Named apart from QQuickItem::size(), which it is not.
    Q_PROPERTY(qreal size READ markSize WRITE setMarkSize NOTIFY appearanceChanged)
    Q_PROPERTY(QColor stageColor READ stageColor WRITE setStageColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor mutedColor READ mutedColor WRITE setMutedColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor badgeTextColor READ badgeTextColor WRITE setBadgeTextColor NOTIFY appearanceChanged)

public:
    enum class Style { None, Letters, Drawn };

    struct Bar {
        QRectF rect;
        bool stage = false; // drawn tall in the stage colour; the others short and muted
        bool operator==(const Bar &) const = default;
    };

    explicit StageMark(QQuickItem *parent = nullptr);

    static Style style(const QString &marks);
    // The three bars of a size × size mark, left to right.
    static QList<Bar> bars(const QString &stage, qreal size);
    static qreal barRadius(qreal size) { return 0.9 * size / 12; }
    // The stroke of the blended stage.
    static QList<QPointF> blendedPath(qreal size);
    static qreal blendedLineWidth(qreal size) { return 1.9 * size / 12; }
    static QString letters(const QString &stage);
    static QFont letterFont(qreal size);
    // The badge around letters of `textSize`.
    static QSizeF badgeSize(qreal size, const QSizeF &textSize);
    static qreal badgeRadius(qreal size) { return 2.5 * size / 9; }

    QString stage() const { return m_stage; }
    void setStage(const QString &stage);
    QString marks() const { return m_marks; }
    void setMarks(const QString &marks);
    qreal markSize() const { return m_size; }
    void setMarkSize(qreal size);
    QColor stageColor() const { return m_stageColor; }
    void setStageColor(const QColor &color);
    QColor mutedColor() const { return m_mutedColor; }
    void setMutedColor(const QColor &color);
    QColor badgeTextColor() const { return m_badgeTextColor; }
    void setBadgeTextColor(const QColor &color);

    void paint(QPainter *painter) override;

signals:
    void appearanceChanged();

private:
    void changed();

    QString m_stage;
    QString m_marks = QStringLiteral("bars");
    qreal m_size = 9;
    QColor m_stageColor = Qt::white;
    QColor m_mutedColor = Qt::gray;
    QColor m_badgeTextColor = Qt::black;
};
