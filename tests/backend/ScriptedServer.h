#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <functional>

// A loopback HTTP/1.1 server whose answers the test writes onto the socket itself, for what the
// sandbox cannot do: answer a byte at a time, send a body without end, redirect to another origin.
class ScriptedServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query
        QByteArray body;
    };
    using Answer = std::function<void(QTcpSocket *socket, const Request &request)>;

    explicit ScriptedServer(Answer answer) : m_answer(std::move(answer))
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort())); }
    const QList<Request> &requests() const { return m_requests; }

    // A complete answer with a Content-Length.
    static void reply(QTcpSocket *socket, const QByteArray &statusLine, const QByteArray &body,
                      const QByteArray &headers = {})
    {
        socket->write("HTTP/1.1 " + statusLine + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\n" + headers + "\r\n" + body);
    }

    // Writes `chunk` every `intervalMs`, and hangs up after ten seconds so that a client that never
    // gives up still ends (with the wrong error).
    static void drip(QTcpSocket *socket, const QByteArray &chunk, int intervalMs)
    {
        auto *timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, [socket, chunk] { socket->write(chunk); });
        timer->start(intervalMs);
        QTimer::singleShot(10'000, socket, [socket] { socket->abort(); });
    }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray buffer = socket->property("pending").toByteArray() + socket->readAll();
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0) break;
            const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
            qsizetype length = 0;
            for (const QByteArray &line : lines) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
                    length = line.mid(colon + 1).trimmed().toLongLong();
            }
            if (buffer.size() < headEnd + 4 + length) break;
            const QList<QByteArray> requestLine = lines.first().trimmed().split(' ');
            Request request{requestLine.value(0), requestLine.value(1), buffer.mid(headEnd + 4, length)};
            buffer.remove(0, headEnd + 4 + length);
            m_requests.append(request);
            m_answer(socket, request);
        }
        socket->setProperty("pending", buffer);
    }

    QTcpServer m_server;
    Answer m_answer;
    QList<Request> m_requests;
};
