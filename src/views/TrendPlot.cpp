/*
 * Computes the chart's geometry from the model, animates between successive geometries and paints
 * the current one. layOut rebuilds the target state (m_shapes, m_backdrop, m_markers); then
 * transit, settle or frame must bring m_drawn and m_eased in line with it, because paint reads
 * those. The animation feeds frame while it runs and ends in settle. Pointer input only changes
 * m_selected, and the properties for the marker and card are derived from it on demand through
 * shownPoint.
 */
#include "views/TrendPlot.h"

#include "views/DayFormat.h"
#include "views/Theme.h"
#include "views/TrendLabelPlacement.h"
#include "views/TrendMark.h"
#include "views/TrendMorph.h"
#include "views/TrendValueText.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QQuickWindow>
#include <QVariantMap>
#include <algorithm>
#include <cmath>

namespace {

constexpr double axisGap = 6;     // between tick labels and the plot
constexpr double dayLabelGap = 4; // between the plot and the day labels
constexpr double dayLabelSpacing = 64;
constexpr double barGroup = 0.7; // share of a day's slot the day's bars fill
constexpr double lineWidth = 1.75;
constexpr int transitionMs = 320;

} // namespace

TrendPlot::TrendPlot(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAntialiasing(true);
    m_axisFont.setFamily(Theme::fontFamily());
    m_axisFont.setPixelSize(10);
    m_valueFont = m_axisFont;
    m_valueFont.setPixelSize(9);

    m_transition.setParent(this);
    m_transition.setDuration(transitionMs);
    m_transition.setStartValue(0.0);
    m_transition.setEndValue(1.0);
    m_transition.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&m_transition, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { frame(value.toDouble()); });
    connect(&m_transition, &QVariantAnimation::finished, this, &TrendPlot::settle);
    connect(&m_transition, &QVariantAnimation::stateChanged, this, &TrendPlot::animatingChanged);
}

void TrendPlot::setModel(TrendChartModel *model)
{
    if (model == m_model) return;
    // Without this, changes of the previous model would still lay out this plot.
    disconnect(m_modelChanged);
    m_model = model;
    if (model)
        m_modelChanged = connect(model, &TrendChartModel::changed, this, [this] {
            // A chart changing on screen moves from what is drawn now, also midway through a transition.
            const bool shown = onScreen();
            const QList<TrendShape> from = m_drawn;
            const Backdrop backdrop = m_backdrop;
            layOut();
            if (shown && onScreen())
                transit(from, backdrop);
            else
                settle();
        });
    relayout();
    emit modelChanged();
}

void TrendPlot::setPreviewDay(const QString &day)
{
    if (day == m_previewDay) return;
    m_previewDay = day;
    // The shown day may depend on the preview, so the signals of the properties derived from it
    // follow.
    emit previewDayChanged();
    emit selectionChanged();
    emit cardXChanged();
}

void TrendPlot::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Geometry is kept in item coordinates, so a mere move needs no new layout.
    if (newGeometry.size() != oldGeometry.size()) relayout();
}

void TrendPlot::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemSceneChange) {
        // The item may move to another window; the old one must no longer start or stop its
        // animation.
        disconnect(m_windowShown);
        if (value.window)
            m_windowShown = connect(value.window, &QWindow::visibleChanged, this, [this](bool visible) {
                // Off screen nothing may keep ticking; back on screen the chart appears anew.
                if (visible)
                    rise();
                else
                    settle();
            });
    } else if (change == ItemVisibleHasChanged) {
        if (value.boolValue)
            rise();
        else
            settle();
    }
}

bool TrendPlot::onScreen() const
{
    return isVisible() && window() && window()->isVisible() && !m_plot.isEmpty();
}

void TrendPlot::transit(const QList<TrendShape> &from, const Backdrop &backdrop)
{
    // The starting state must be in place before start, which can already deliver a value to
    // frame.
    m_from = from;
    m_fromBackdrop = backdrop;
    m_rising = false;
    // start does nothing on a running animation, so it is stopped first to begin again from 0.
    m_transition.stop();
    m_transition.start();
    frame(0);
}

void TrendPlot::rise()
{
    // With neither shapes nor axis labels there is nothing to bring in.
    if (!onScreen() || (m_shapes.isEmpty() && m_backdrop.axisLabels.isEmpty())) return;
    QList<TrendShape> flat;
    for (const TrendShape &shape : std::as_const(m_shapes))
        flat.append(shape.flattened(m_zero));
    // The empty backdrop makes grid, axis and value labels fade in while the shapes leave the zero
    // line.
    transit(flat, {});
    // Set after transit, which clears it; relayout uses it to tell a rise from an ordinary change.
    m_rising = true;
}

void TrendPlot::settle()
{
    // Ends any transition at its target, also when called midway, and drops the starting state.
    // Stopping an idle animation is harmless, so this also serves as the plain way to show a new
    // layout.
    m_transition.stop();
    m_rising = false;
    m_from.clear();
    m_fromBackdrop = {};
    m_drawn = m_shapes;
    m_eased = 1;
    update();
}

void TrendPlot::frame(double eased)
{
    m_eased = eased;
    // Mixes towards the present m_shapes, so a layout made midway becomes the new destination.
    m_drawn = TrendMorph::between(m_from, m_shapes, eased);
    update();
}

double TrendPlot::y(double value) const
{
    const TrendScale &scale = m_model->scale();
    // Larger values lie higher, so the distance is measured from the top: with a scale of 0 to 300
    // and a plot starting at 6 and 90 high, 100 lands at 66.
    return m_plot.top() + (scale.top - value) / (scale.top - scale.bottom) * m_plot.height();
}

TrendPlot::Label TrendPlot::label(const QString &text, const QFont &font, QPointF anchor,
                                  Qt::Alignment align) const
{
    Label made{{}, QStaticText(text)};
    made.text.setTextFormat(Qt::PlainText);
    made.text.prepare(QTransform(), font);
    // Measured after prepare, so that the size belongs to this font.
    const QSizeF size = made.text.size();
    double x = anchor.x();
    // The alignment names the side of the label that touches the anchor: right puts its right edge
    // there. Left and top need no shift, as the stored position is the top left corner.
    if (align & Qt::AlignRight) x -= size.width();
    if (align & Qt::AlignHCenter) x -= size.width() / 2;
    double top = anchor.y();
    if (align & Qt::AlignVCenter) top -= size.height() / 2;
    if (align & Qt::AlignBottom) top -= size.height();
    made.at = {x, top};
    return made;
}

void TrendPlot::relayout()
{
    // Outside a rise, a new size ends the transition at once, because the old shapes were placed
    // for the former size.
    layOut();
    if (m_rising && animating()) {
        // A new size while the chart appears: it keeps rising, to the new places.
        m_from.clear();
        for (const TrendShape &shape : std::as_const(m_shapes))
            m_from.append(shape.flattened(m_zero));
        // Redraws at the progress reached, without restarting the animation.
        frame(m_eased);
    } else {
        settle();
    }
}

void TrendPlot::layOut()
{
    // Rebuilds everything derived from model and size, but leaves m_drawn alone, so callers must
    // follow with transit, settle or frame.
    m_backdrop = {};
    m_shapes.clear();
    m_markers.clear();
    const QRectF previousPlot = m_plot;

    if (!m_model || width() <= 0 || height() <= 0) {
        m_plot = {};
        m_days = {};
        m_selected.reset();
    } else {
        const TrendChartData &data = m_model->data();
        const TrendScale &scale = m_model->scale();
        const QFontMetricsF metrics(m_axisFont);

        QStringList leftTexts, rightTexts;
        double leftWidth = 0, rightWidth = 0;
        // Tick texts are measured first, since their widest decides the side margins: 21.3 plus
        // the gap of 6 is rounded up to 28.
        for (const double tick : scale.ticks) {
            leftTexts.append(scale.leftFormat.text(tick));
            leftWidth = std::max(leftWidth, metrics.horizontalAdvance(leftTexts.last()));
            if (!scale.right.isEmpty()) {
                rightTexts.append(scale.rightText(tick));
                rightWidth = std::max(rightWidth, metrics.horizontalAdvance(rightTexts.last()));
            }
        }
        // Half a text height above the plot leaves room for a label centred on the top tick.
        const double half = metrics.height() / 2;
        const double left = std::ceil(leftWidth + axisGap);
        const double right = rightTexts.isEmpty() ? half : std::ceil(rightWidth + axisGap);
        const double bottom = metrics.height() + dayLabelGap;
        // At least 1 in both directions, so the plot is not empty even when the margins use up the
        // item.
        m_plot = QRectF(left, half, std::max(width() - left - right, 1.0),
                        std::max(height() - half - bottom, 1.0));
        m_days = TrendDayAxis(data.points, m_plot.left(), m_plot.width());
        // The selection is an index, so it is dropped when the data has become too short for it.
        if (m_selected && *m_selected >= data.points.size()) m_selected.reset();
        // y reads m_plot, so this has to come after the rectangle is set.
        m_zero = std::clamp(y(0), m_plot.top(), m_plot.bottom());

        const bool grid = m_model->grid();
        for (qsizetype i = 0; i < scale.ticks.size(); ++i) {
            const double at = y(scale.ticks.at(i));
            if (grid) m_backdrop.gridY.append(at);
            m_backdrop.axisLabels.append(label(leftTexts.at(i), m_axisFont, {m_plot.left() - axisGap, at},
                                               Qt::AlignRight | Qt::AlignVCenter));
            if (!rightTexts.isEmpty())
                m_backdrop.axisLabels.append(label(rightTexts.at(i), m_axisFont,
                                                   {m_plot.right() + axisGap, at},
                                                   Qt::AlignLeft | Qt::AlignVCenter));
        }

        // Day labels, spaced so that they do not run into each other.
        const qsizetype every =
            std::max<qsizetype>(1, qsizetype(std::ceil(dayLabelSpacing / std::max(m_days.slot(), 1e-6))));
        const QLocale locale;
        for (qsizetype d = 0; d < data.points.size(); d += every) {
            const auto x = m_days.x(d);
            if (!x) continue;
            Label day = label(DayFormat::dayLabel(data.points.at(d).day, locale), m_axisFont,
                              {*x, m_plot.bottom() + dayLabelGap}, Qt::AlignHCenter | Qt::AlignTop);
            // Pulls labels at the edges back into the item; a label wider than the item starts at
            // 0, and the inner max keeps the clamp's bounds in order.
            day.at.setX(std::clamp(day.at.x(), 0.0, std::max(width() - day.text.size().width(), 0.0)));
            m_backdrop.axisLabels.append(day);
        }

        // Bars of one day stand side by side, in shown order.
        QList<qsizetype> barSeries;
        for (const qsizetype i : scale.shown)
            if (data.series.at(i).kind == QLatin1String("bar")) barSeries.append(i);
        // With a slot of 30 the group takes 21, so three bar series get 7 each; the minimum of 1
        // avoids a division by zero without bars.
        const double barWidth = m_days.slot() * barGroup / double(std::max<qsizetype>(barSeries.size(), 1));
        const double zero = y(0);

        // Hidden series leave gaps in the positions: with 0 and 2 shown, series 2 is entry 1.
        QHash<qsizetype, qsizetype> index; // series position -> m_shapes and m_markers entry
        const bool smooth = m_model->smooth();
        for (const qsizetype i : scale.shown) {
            index.insert(i, m_shapes.size());
            TrendShape shape;
            shape.key = data.series.at(i).key;
            shape.color = m_model->color(i);
            shape.bar = data.series.at(i).kind == QLatin1String("bar");
            shape.smooth = smooth;
            m_shapes.append(shape);
            // One slot for each day, empty until a line mark fills it, so a lookup by day index
            // tells whether there is a point.
            m_markers.append({shape.color, QList<std::optional<QPointF>>(data.points.size())});
        }
        const bool values = m_model->values();
        QList<Label> valueLabels;
        QList<TrendLabelPlacement::Candidate> candidates;
        for (const TrendMark &mark : TrendMark::of(data, scale)) {
            const auto x = m_days.x(mark.day);
            if (!x) continue;
            TrendShape &shape = m_shapes[index.value(mark.series)];
            // Grows in step with bars or points below; TrendMorph relies on the equal indexes.
            shape.days.append(data.points.at(mark.day).day);
            const double at = y(mark.plotted);
            QPointF top(*x, at);
            if (mark.bar) {
                // For a day at 100, a slot of 30 and bars 7 wide, the second bar starts at 100 -
                // 10.5 + 7 = 96.5.
                const double left =
                    *x - m_days.slot() * barGroup / 2 + barWidth * double(barSeries.indexOf(mark.series));
                // Spans from the zero line to the value; min and max keep the height positive for
                // negative values too.
                shape.bars.append(
                    QRectF(QPointF(left, std::min(at, zero)), QPointF(left + barWidth, std::max(at, zero))));
                // The label sits at the bar's outer end: the lower edge for a negative value, the
                // upper one otherwise.
                top = QPointF(left + barWidth / 2, mark.raw < 0 ? std::max(at, zero) : std::min(at, zero));
            } else {
                // Bars leave their marker slots empty, so markerPoints skips them.
                m_markers[index.value(mark.series)].points[mark.day] = top;
                shape.points.append(top);
            }
            if (values) {
                const QString text = TrendValueText::of(data.series.at(mark.series), mark.raw);
                Label made =
                    mark.raw < 0 && mark.bar
                        ? label(text, m_valueFont, top + QPointF(0, 2), Qt::AlignHCenter | Qt::AlignTop)
                        : label(text, m_valueFont, top - QPointF(0, 3), Qt::AlignHCenter | Qt::AlignBottom);
                // Candidates and labels are appended together, so an index returned by the
                // placement picks the matching label.
                candidates.append({mark.series, mark.day, QRectF(made.at, made.text.size())});
                valueLabels.append(std::move(made));
            }
        }
        for (const qsizetype kept : TrendLabelPlacement::place(candidates))
            m_backdrop.valueLabels.append(valueLabels.at(kept));
        // Lines are traced only once all their points are in.
        for (TrendShape &shape : m_shapes)
            if (!shape.bar) shape.trace();
    }

    if (m_plot != previousPlot) emit plotAreaChanged();
    // Sent on each layout, even if the selected index is unchanged, because the values and
    // positions behind it may differ.
    emit selectionChanged(); // the card's rows and the marker follow the data
    emit cardXChanged();
}

void TrendPlot::paintBackdrop(QPainter *painter, const Backdrop &backdrop, double opacity) const
{
    // Needs a model; paint returns early without one.
    const TrendChartColors &colors = m_model->colors();
    painter->setOpacity(opacity);
    painter->setPen(QPen(colors.border, 1));
    for (const double at : backdrop.gridY) {
        // Centres the 1 wide line on a pixel row, so it fills one row: 41.3 becomes 41.5.
        const double line = std::round(at) + 0.5;
        painter->drawLine(QPointF(m_plot.left(), line), QPointF(m_plot.right(), line));
    }
    painter->setFont(m_axisFont);
    painter->setPen(colors.muted);
    for (const Label &one : backdrop.axisLabels)
        painter->drawStaticText(one.at, one.text);
}

void TrendPlot::paint(QPainter *painter)
{
    // The model is held by a QPointer, which turns null when the model is destroyed.
    if (!m_model || m_plot.isEmpty()) return;
    const TrendChartColors &colors = m_model->colors();
    painter->setRenderHint(QPainter::Antialiasing, false);

    // Midway, what differs between the two drawings cross-fades.
    const bool moving = m_eased < 1;
    // Equal backdrops are drawn once at full strength, since two copies at half opacity would add
    // up to only 0.75 and the axes would dim midway. Value labels are compared separately below
    // for the same reason.
    if (moving &&
        (m_fromBackdrop.gridY != m_backdrop.gridY || m_fromBackdrop.axisLabels != m_backdrop.axisLabels)) {
        paintBackdrop(painter, m_fromBackdrop, 1 - m_eased);
        paintBackdrop(painter, m_backdrop, m_eased);
    } else {
        paintBackdrop(painter, m_backdrop, 1);
    }

    // Bars go first, without antialiasing, so that lines lie on top of them and bar edges stay
    // sharp.
    for (const TrendShape &shape : std::as_const(m_drawn)) {
        painter->setOpacity(shape.opacity);
        for (const QRectF &bar : shape.bars)
            painter->fillRect(bar, shape.color);
    }

    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    for (const TrendShape &shape : std::as_const(m_drawn)) {
        // Shapes without a traced line, such as bars, were handled in the loop above.
        if (shape.line.elementCount() == 0) continue;
        painter->setOpacity(shape.opacity);
        if (shape.line.elementCount() == 1) {
            // A lone point has no line to draw; show it as a dot.
            painter->setPen(Qt::NoPen);
            painter->setBrush(shape.color);
            painter->drawEllipse(shape.line.currentPosition(), 2.5, 2.5);
            painter->setBrush(Qt::NoBrush);
            continue;
        }
        painter->setPen(QPen(shape.color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->drawPath(shape.line);
    }

    const auto paintValues = [&](const QList<Label> &labels, double opacity) {
        if (labels.isEmpty() || opacity <= 0) return;
        painter->setOpacity(opacity);
        painter->setFont(m_valueFont);
        painter->setPen(colors.foreground);
        for (const Label &one : labels)
            painter->drawStaticText(one.at, one.text);
    };
    // Values come last, so neither bars nor lines cover them.
    if (moving && m_fromBackdrop.valueLabels != m_backdrop.valueLabels) {
        paintValues(m_fromBackdrop.valueLabels, 1 - m_eased);
        paintValues(m_backdrop.valueLabels, m_eased);
    } else {
        paintValues(m_backdrop.valueLabels, 1);
    }
    painter->setOpacity(1);
}

void TrendPlot::select(std::optional<qsizetype> point)
{
    // Pointer moves that stay on one day stop here and send no signals.
    if (point == m_selected) return;
    m_selected = point;
    emit selectionChanged();
    emit cardXChanged();
}

void TrendPlot::hoverEnterEvent(QHoverEvent *event)
{
    hoverMoveEvent(event);
}

void TrendPlot::hoverMoveEvent(QHoverEvent *event)
{
    select(m_days.nearest(event->position().x()));
}

void TrendPlot::hoverLeaveEvent(QHoverEvent *)
{
    select(std::nullopt);
}

void TrendPlot::mousePressEvent(QMouseEvent *event)
{
    select(m_days.nearest(event->position().x()));
    event->accept();
}

std::optional<qsizetype> TrendPlot::shownPoint() const
{
    if (!m_model || m_plot.isEmpty()) return std::nullopt;
    // A returned index always has a position on the day axis, which lets markerX dereference it.
    // The pointer's day wins over the preview.
    if (m_selected && m_days.x(*m_selected)) return m_selected;
    if (m_previewDay.isEmpty()) return std::nullopt;
    const auto &points = m_model->data().points;
    for (qsizetype i = 0; i < points.size(); ++i)
        if (points.at(i).day == m_previewDay && m_days.x(i)) return i;
    return std::nullopt;
}

QString TrendPlot::selectedDay() const
{
    if (!m_model || !m_selected) return {};
    // value gives an empty day when the index is past the end, as the data can change before the
    // next layout.
    return m_model->data().points.value(*m_selected).day;
}

QString TrendPlot::shownDay() const
{
    const auto point = shownPoint();
    return point ? m_model->data().points.at(*point).day : QString();
}

QString TrendPlot::shownDayLabel() const
{
    const QString day = shownDay();
    return day.isEmpty() ? QString() : DayFormat::dayLabel(day, QLocale());
}

double TrendPlot::markerX() const
{
    const auto point = shownPoint();
    // -1 means no marker; cardX tests for a negative value.
    return point ? *m_days.x(*point) : -1;
}

QVariantList TrendPlot::markerPoints() const
{
    QVariantList points;
    const auto point = shownPoint();
    if (!point) return points;
    for (const Marker &marker : m_markers) {
        // Empty when the series has no value that day or is drawn as bars.
        const auto at = marker.points.value(*point);
        if (!at) continue;
        points.append(QVariantMap{{QStringLiteral("x"), at->x()},
                                  {QStringLiteral("y"), at->y()},
                                  {QStringLiteral("color"), marker.color}});
    }
    return points;
}

QVariantList TrendPlot::cardRows() const
{
    QVariantList rows;
    const auto point = shownPoint();
    if (!point) return rows;
    const TrendChartData &data = m_model->data();
    const TrendDay &day = data.points.at(*point);
    for (const qsizetype i : m_model->scale().shown) {
        const TrendSeries &series = data.series.at(i);
        // A series without a value that day still gets its row; the missing value is passed on to
        // the text function.
        rows.append(QVariantMap{
            {QStringLiteral("label"), series.label},
            {QStringLiteral("value"), TrendValueText::of(series, day.value(i))},
            {QStringLiteral("color"), m_model->color(i)},
            {QStringLiteral("bar"), series.kind == QLatin1String("bar")},
        });
    }
    return rows;
}

void TrendPlot::setCardWidth(double width)
{
    if (width == m_cardWidth) return;
    m_cardWidth = width;
    // The card's position depends on its width, so both signals are sent.
    emit cardWidthChanged();
    emit cardXChanged();
}

double TrendPlot::cardX() const
{
    const double marker = markerX();
    if (marker < 0) return m_plot.left();
    // For a plot from 30 to 330, a card 100 wide and a marker at 310, centring gives 260 and the
    // right limit 230, so 230 is used. The left limit is applied last and wins when the card is
    // wider than the plot.
    return std::max(m_plot.left(), std::min(marker - m_cardWidth / 2, m_plot.right() - m_cardWidth));
}
