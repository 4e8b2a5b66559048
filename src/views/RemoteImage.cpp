/*
 * Shows a cached image at once, or clears the old one and waits for a load. setUrl makes that
 * choice, fetch awaits the cache, and show stores the result, signals ready if it flipped and asks
 * for a repaint. paint fits the image into the item.
 */
#include "views/RemoteImage.h"

#include "views/ImageCache.h"

#include <QPainter>
#include <QPointer>

RemoteImage::RemoteImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void RemoteImage::setUrl(const QUrl &url)
{
    if (m_url == url) return;
    m_url = url;
    emit urlChanged();
    ImageCache &cache = m_cache ? *m_cache : ImageCache::shared();
    show(cache.cached(url).value_or(QImage()));
    if (!url.isEmpty() && m_image.isNull()) fetch(url);
}

void RemoteImage::setTemplateRendering(bool on)
{
    if (m_template == on) return;
    m_template = on;
    emit appearanceChanged();
    update();
}

void RemoteImage::setTint(const QColor &tint)
{
    if (m_tint == tint) return;
    m_tint = tint;
    emit appearanceChanged();
    update();
}

// The address is taken by value because a reference could dangle once the coroutine suspends.
QCoro::Task<void> RemoteImage::fetch(QUrl url)
{
    // Becomes null if the item is destroyed during the wait, so it must be tested before any
    // member is read.
    QPointer<RemoteImage> self(this);
    ImageCache &cache = m_cache ? *m_cache : ImageCache::shared();
    auto loading = cache.load(url);
    const std::optional<QImage> image = co_await loading;
    // The item may be gone, or showing another address by now.
    if (!self || m_url != url || !image) co_return;
    show(*image);
}

void RemoteImage::show(const QImage &image)
{
    const bool wasReady = ready();
    m_image = image;
    if (wasReady != ready()) emit readyChanged();
    update();
}

void RemoteImage::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0) return;
    QSizeF size = m_image.size();
    // A 200 by 100 image in a 100 by 100 item becomes 100 by 50, drawn 25 from the top.
    size.scale(width(), height(), Qt::KeepAspectRatio);
    const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(),
                        size.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_template) {
        painter->drawImage(target, m_image);
        return;
    }
    QImage shape = m_image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tinter(&shape);
    // SourceIn keeps the image's alpha and replaces its colours with the tint.
    tinter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tinter.fillRect(shape.rect(), m_tint);
    // Painting on the copy must finish before it is drawn.
    tinter.end();
    painter->drawImage(target, shape);
}
