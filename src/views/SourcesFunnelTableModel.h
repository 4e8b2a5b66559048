#pragma once

#include "views/RowMorph.h"
#include "views/SourcesFunnelLines.h"
#include "views/SourcesFunnelTable.h"
#include "views/SourcesTableColors.h"
#include "views/SourcesTableMetrics.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

class SectionMorph;
class Store;

// What the dashboard's sources funnel table draws, read from the Store: its sections, the drawn lines,
// the widths as the sections open and close, and the collapsed sections the user keeps.
class SourcesFunnelTableModel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool hasTable READ hasTable NOTIFY tableChanged)
    // The column picker has something to offer.
    Q_PROPERTY(bool hasColumnOptions READ hasColumnOptions NOTIFY tableChanged)
    Q_PROPERTY(QString marks READ marks NOTIFY sectionsChanged)
    Q_PROPERTY(QVariantMap colors READ colors CONSTANT)
    Q_PROPERTY(QVariantMap metrics READ metrics CONSTANT)
    Q_PROPERTY(qreal minWidth READ minWidth WRITE setMinWidth NOTIFY widthsChanged)
    Q_PROPERTY(SectionMorph *morph READ morph WRITE setMorph NOTIFY widthsChanged)

    // The top-left button that collapses or expands every section.
    Q_PROPERTY(bool showsToggleAll READ showsToggleAll NOTIFY sectionsChanged)
    Q_PROPERTY(QString toggleAllWord READ toggleAllWord NOTIFY sectionsChanged)
    Q_PROPERTY(QString toggleAllSymbol READ toggleAllSymbol NOTIFY sectionsChanged)
    Q_PROPERTY(QString toggleAllToolTip READ toggleAllToolTip NOTIFY sectionsChanged)
    Q_PROPERTY(QVariantList groups READ groups NOTIFY sectionsChanged)
    // The sections' keys: changes only with the table, so the sections keep their views while they open
    // and close.
    Q_PROPERTY(QStringList groupKeys READ groupKeys NOTIFY tableChanged)
    // Each section's columns, as in `groups`.
    Q_PROPERTY(QVariantList groupColumns READ groupColumns NOTIFY tableChanged)

    // Move with every frame of a section animation.
    Q_PROPERTY(qreal width READ width NOTIFY widthsChanged)
    Q_PROPERTY(qreal nameWidth READ nameWidth NOTIFY widthsChanged)
    Q_PROPERTY(QVariantList groupWidths READ groupWidths NOTIFY widthsChanged)
    Q_PROPERTY(QVariantList columnWidths READ columnWidths NOTIFY widthsChanged)

    // The section columns' keys in the table's order, their widths at full size, and whether each is
    // centred in its section.
    Q_PROPERTY(QStringList cellKeys READ cellKeys NOTIFY tableChanged)
    Q_PROPERTY(QList<qreal> cellNaturals READ cellNaturals NOTIFY tableChanged)
    Q_PROPERTY(QList<bool> cellCentred READ cellCentred NOTIFY centringChanged)
    // Where each section column sits across the table and how wide it is now, and the stretches a
    // line's stripe covers; they move with the frames of a section animation and change only then.
    Q_PROPERTY(QList<qreal> cellXs READ cellXs NOTIFY placesChanged)
    Q_PROPERTY(QList<qreal> cellWidths READ cellWidths NOTIFY placesChanged)
    Q_PROPERTY(QList<qreal> spanXs READ spanXs NOTIFY placesChanged)
    Q_PROPERTY(QList<qreal> spanWidths READ spanWidths NOTIFY placesChanged)

    // The drawn lines, rows on their way out included, and how far each is grown in.
    Q_PROPERTY(SourcesFunnelLines *rows READ rows CONSTANT)

public:
    using Line = SourcesFunnelTable::Line;

    static constexpr double popupMinWidth = 542;

    // The shared AppState's Store and the shared section morph.
    explicit SourcesFunnelTableModel(QObject *parent = nullptr);
    SourcesFunnelTableModel(Store &store, SectionMorph &morph,
                            RowMorph::Now now = &SourcesTableMorph::monotonicNow, QObject *parent = nullptr);

    bool hasTable() const;
    bool hasColumnOptions() const;
    QString marks() const;
    QVariantMap colors() const { return m_colors.toMap(); }
    QVariantMap metrics() const;
    qreal minWidth() const { return m_minWidth; }
    void setMinWidth(qreal width);
    SectionMorph *morph() const { return m_morph; }
    void setMorph(SectionMorph *morph);

    bool showsToggleAll() const;
    QString toggleAllWord() const;
    QString toggleAllSymbol() const;
    QString toggleAllToolTip() const;
    QVariantList groups() const;

    qreal width() const;
    qreal nameWidth() const;
    QVariantList groupWidths() const;
    QVariantList columnWidths() const;

    QStringList groupKeys() const;
    QVariantList groupColumns() const;
    QStringList cellKeys() const;
    QList<qreal> cellNaturals() const;
    QList<bool> cellCentred() const { return m_centred; }
    QList<qreal> cellXs() const { return m_places.xs; }
    QList<qreal> cellWidths() const { return m_places.widths; }
    QList<qreal> spanXs() const { return m_places.spanXs; }
    QList<qreal> spanWidths() const { return m_places.spanWidths; }

    SourcesFunnelLines *rows() { return &m_lines; }
    // Each drawn line as the view reads it.
    QVariantList lines() const;
    int lineCount() const { return m_lines.rowCount(); }
    double fraction(const QString &id) const { return m_rows.fraction(id); }

    QSet<QString> collapsed() const;
    const QSet<QString> &expanded() const { return m_expanded; }
    const RowMorph &rowMorph() const { return m_rows; }
    // The lines as drawn now, rows on their way out included.
    QList<Line> drawn() const;

    // A section header; persists the new collapsed set and animates to it.
    Q_INVOKABLE void toggle(const QString &key);
    // The top-left button.
    Q_INVOKABLE void toggleAll();
    // A row's name; rows without children stay as they are.
    Q_INVOKABLE void toggleRow(const QString &id);

signals:
    void tableChanged();
    void sectionsChanged();
    void widthsChanged();
    void placesChanged();
    void centringChanged();

private:
    void tableArrived();
    void collapse(const QSet<QString> &collapsed);
    void rebuildLines();
    QList<Line> allLines() const;
    QVariantMap lineMap(const Line &line, bool striped) const;
    QVariantMap lineContent(const Line &line) const;
    QVariantList columns(const SourcesTablePayload::Group &group) const;
    SourcesFunnelTable::Fractions fractions() const;
    void placeCells();

    Store &m_store;
    QPointer<SectionMorph> m_morph;
    const SourcesTableColors &m_colors;
    const SourcesTableMetrics &m_metrics;
    RowMorph m_rows;
    QSet<QString> m_expanded;
    qreal m_minWidth = popupMinWidth;
    bool m_hadTable = false;
    SourcesFunnelLines m_lines;
    // What a line shows, by row id, once for each place parity and open state: large tables re-use it on
    // every row change. Dropped with the table.
    struct CachedLine {
        QVariantMap content;
        QVariantMap shown[4];
    };
    mutable QHash<QString, CachedLine> m_lineCache;
    // Kept, so that every cell reads one list, and a frame that moves nothing changes nothing.
    QList<bool> m_centred;
    struct Places {
        QList<qreal> xs;
        QList<qreal> widths;
        QList<qreal> spanXs;
        QList<qreal> spanWidths;
        bool operator==(const Places &) const = default;
    };
    Places m_places;
};
