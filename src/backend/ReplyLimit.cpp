#include "backend/ReplyLimit.h"

#include <QNetworkReply>

ReplyLimit *ReplyLimit::watch(QNetworkReply *reply, std::chrono::milliseconds deadline, qint64 maxBodyBytes)
{
    return new ReplyLimit(reply, deadline, maxBodyBytes);
}

ReplyLimit::ReplyLimit(QNetworkReply *reply, std::chrono::milliseconds deadline, qint64 maxBodyBytes)
    : QObject(reply), m_reply(reply), m_maxBodyBytes(maxBodyBytes)
{
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] { end(Cut::Deadline); });
    connect(reply, &QNetworkReply::finished, &m_deadline, &QTimer::stop);
    // Progress signals are throttled and could miss the point; each arrival is announced.
    connect(reply, &QNetworkReply::metaDataChanged, this, &ReplyLimit::checkSize);
    connect(reply, &QNetworkReply::readyRead, this, &ReplyLimit::checkSize);
    m_deadline.start(deadline);
}

void ReplyLimit::checkSize()
{
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (m_reply->bytesAvailable() > m_maxBodyBytes ||
        (announced.isValid() && announced.toLongLong() > m_maxBodyBytes))
        end(Cut::Size);
}

void ReplyLimit::end(Cut why)
{
    if (m_cut != Cut::None || m_reply->isFinished()) return;
    m_cut = why;
    m_deadline.stop();
    // Not from inside the reply's own signal, where aborting it is not safe.
    QMetaObject::invokeMethod(m_reply, &QNetworkReply::abort, Qt::QueuedConnection);
}
