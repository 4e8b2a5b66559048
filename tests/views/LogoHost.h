#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A web host on this computer serving images as told: whole, cut short and held open, or not at all.
// It keeps the requests it got, headers included, and counts the connections the client dropped.
class LogoHost : public QTcpServer {
public:
    struct Answer {
        QByteArray body;
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        // The Content-Length sent: the body's size when -1; none, so the body runs until the
        // connection closes, when -2; none, the body going as one chunk, when -3.
        qint64 announced = -1;
        // Sends what it has and keeps the connection open, never finishing the answer.
        bool hold = false;
        // Reads the request and answers nothing.
        bool silent = false;
    };
    struct Request {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };

    explicit LogoHost(const QHostAddress &address = QHostAddress::LocalHost)
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    ++dropped;
                    socket->deleteLater();
                });
            }
        });
        listen(address);
    }

    QUrl url(const QString &path) const
    {
        QUrl url;
        url.setScheme(QStringLiteral("http"));
        url.setHost(serverAddress().toString());
        url.setPort(serverPort());
        url.setPath(path);
        return url;
    }

    void serve(const QByteArray &path, const Answer &answer) { m_answers.insert(path, answer); }

    QList<Request> requests;
    int dropped = 0;

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = buffer.left(end).split('\n');
        buffer.remove(0, end + 4);
        Request request;
        request.path = lines.value(0).split(' ').value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        requests.append(request);

        const Answer answer = m_answers.value(request.path, Answer{"not here", 404});
        if (answer.silent) return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Answer\r\n";
        for (const auto &[name, value] : answer.headers)
            head += name + ": " + value + "\r\n";
        QByteArray body = answer.body;
        if (answer.announced == -3) {
            head += "Transfer-Encoding: chunked\r\n";
            body = QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n";
            if (!answer.hold) body += "0\r\n\r\n";
        } else if (answer.announced != -2) {
            head += "Content-Length: " +
                    QByteArray::number(answer.announced >= 0 ? answer.announced : body.size()) + "\r\n";
        } else if (!answer.hold) {
            head += "Connection: close\r\n";
        }
        socket->write(head + "\r\n" + body);
        if (answer.announced == -2 && !answer.hold) socket->disconnectFromHost();
    }

    QHash<QByteArray, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
