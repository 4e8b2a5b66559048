#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>

// A reply with a fixed body, or a 404 for an address nobody set; finishes on the next event loop pass.
class CannedReply : public QNetworkReply {
public:
    CannedReply(const QNetworkRequest &request, std::optional<QByteArray> body, QObject *parent)
        : QNetworkReply(parent), m_body(body.value_or(QByteArray()))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly);
        QTimer::singleShot(0, this, [this, found = body.has_value()] {
            if (m_aborted) return;
            if (!found) {
                setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 404);
                setError(ContentNotFoundError, QStringLiteral("Not found"));
                emit errorOccurred(ContentNotFoundError);
            } else {
                setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
                setHeader(QNetworkRequest::ContentLengthHeader, m_body.size());
                emit metaDataChanged();
                emit readyRead();
                emit downloadProgress(m_body.size(), m_body.size());
            }
            if (m_aborted) return;
            setFinished(true);
            emit finished();
        });
    }

    void abort() override
    {
        if (m_aborted || isFinished()) return;
        m_aborted = true;
        m_body.clear();
        setError(OperationCanceledError, QStringLiteral("Operation canceled"));
        emit errorOccurred(OperationCanceledError);
        setFinished(true);
        emit finished();
    }

    qint64 bytesAvailable() const override
    {
        return m_body.size() - m_read + QNetworkReply::bytesAvailable();
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_body.size() - m_read);
        if (n <= 0) return m_body.size() == m_read && isFinished() ? -1 : 0;
        memcpy(data, m_body.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
    bool m_aborted = false;
};

// Answers GETs from a table of bodies by address and counts what was asked.
class CannedNetwork : public QNetworkAccessManager {
public:
    QHash<QUrl, QByteArray> bodies;
    QList<QUrl> asked;

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        asked.append(request.url());
        const auto found = bodies.constFind(request.url());
        return new CannedReply(request, found == bodies.constEnd() ? std::nullopt : std::optional(*found),
                               this);
    }
};
