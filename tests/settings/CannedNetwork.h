/*
 * Stands in for the network in tests: createRequest notes the address and returns a reply that
 * lives in memory, with a fixed body, a 404 or an endless stream. Both reply types begin from a
 * zero timer, so the caller gets the reply back and can connect its signals before the first one
 * is sent. Data then reaches the caller through readyRead and readData, as with a real reply.
 */
#pragma once

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSet>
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
        // found is kept apart from the body, since an empty body that was set is a 200 and a
        // missing one a 404. With this as context, the timer call is dropped if the reply is
        // deleted first.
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
            // A slot of the signals above may have called abort, which sends finished itself;
            // going on would send it twice.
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
        // m_read also counts bytes already moved into QIODevice's buffer, so the base class adds
        // those not yet handed out.
        return m_body.size() - m_read + QNetworkReply::bytesAvailable();
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_body.size() - m_read);
        // Zero means nothing for now; -1 marks the end and needs both a fully read body and a
        // finished reply.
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

// A reply that never ends and announces no length: a chunk on every event loop pass until aborted.
// Notes how much it made and the most that ever waited to be read.
class EndlessReply : public QNetworkReply {
public:
    static constexpr qint64 chunk = 64 * 1024;
    qint64 produced = 0;
    qint64 taken = 0;
    qint64 mostUnread = 0;

    EndlessReply(const QNetworkRequest &request, QObject *parent) : QNetworkReply(parent)
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(QNetworkAccessManager::GetOperation);
        open(QIODevice::ReadOnly);
        m_pass.setInterval(0);
        connect(&m_pass, &QTimer::timeout, this, [this] {
            produced += chunk;
            // Measured before readyRead, so the peak is caught: a reader that drains each chunk
            // stays at 65,536, one that reads nothing for three passes reaches 196,608.
            mostUnread = std::max(mostUnread, produced - taken);
            emit readyRead();
        });
        QTimer::singleShot(0, this, [this] {
            if (isFinished()) return;
            setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
            emit metaDataChanged();
            m_pass.start();
        });
    }

    void abort() override
    {
        if (isFinished()) return;
        m_pass.stop();
        setError(OperationCanceledError, QStringLiteral("Operation canceled"));
        emit errorOccurred(OperationCanceledError);
        setFinished(true);
        emit finished();
    }

    qint64 bytesAvailable() const override { return produced - taken + QNetworkReply::bytesAvailable(); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min(maxSize, produced - taken);
        // The bytes are made up at the moment of reading, so unread data takes no memory here.
        memset(data, 'x', size_t(n));
        taken += n;
        return n;
    }

private:
    QTimer m_pass;
};

// Answers GETs from a table of bodies by address and counts what was asked; the addresses in `endless`
// get an EndlessReply.
class CannedNetwork : public QNetworkAccessManager {
public:
    QHash<QUrl, QByteArray> bodies;
    QSet<QUrl> endless;
    QList<QUrl> asked;
    QPointer<EndlessReply> lastEndless;

protected:
    QNetworkReply *createRequest(Operation, const QNetworkRequest &request, QIODevice *) override
    {
        // Noted before the lookup, so unknown addresses and repeats are listed as well.
        asked.append(request.url());
        // endless wins over a body set for the same address. lastEndless turns null once that
        // reply is deleted.
        if (endless.contains(request.url())) return lastEndless = new EndlessReply(request, this);
        const auto found = bodies.constFind(request.url());
        return new CannedReply(request, found == bodies.constEnd() ? std::nullopt : std::optional(*found),
                               this);
    }
};
