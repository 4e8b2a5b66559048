#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class ImageCache;

// An image from an address through the shared ImageCache, scaled to fit. `ready` stays false until
// it has loaded, so the caller can show its placeholder meanwhile (and for good when loading fails).
class RemoteImage : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QUrl url READ url WRITE setUrl NOTIFY urlChanged)
    // Draws only the shape, in `tint`.
    Q_PROPERTY(
        bool templateRendering READ templateRendering WRITE setTemplateRendering NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY appearanceChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

public:
    explicit RemoteImage(QQuickItem *parent = nullptr);

    // Tests hand in their own cache; the default is the shared one.
    void setCache(ImageCache *cache) { m_cache = cache; }

    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url);
    bool templateRendering() const { return m_template; }
    void setTemplateRendering(bool on);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);
    bool ready() const { return !m_image.isNull(); }

    void paint(QPainter *painter) override;

signals:
    void urlChanged();
    void appearanceChanged();
    void readyChanged();

private:
    QCoro::Task<void> fetch(QUrl url);
    void show(const QImage &image);

    ImageCache *m_cache = nullptr;
    QUrl m_url;
    bool m_template = false;
    QColor m_tint = Qt::white;
    QImage m_image;
};
