#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QNetworkReply;

// Ends a reply that runs past a deadline in all, or whose body passes a size (as announced, or as it
// arrives), whoever reads it. The transfer timeout only catches silence; this also ends an answer that
// trickles in or never stops. It lives as the reply's child; ask it afterwards why the reply ended.
class ReplyLimit : public QObject {
    Q_OBJECT
public:
    enum class Cut { None, Deadline, Size };

    static ReplyLimit *watch(QNetworkReply *reply, std::chrono::milliseconds deadline, qint64 maxBodyBytes);

    Cut cut() const { return m_cut; }

private:
    ReplyLimit(QNetworkReply *reply, std::chrono::milliseconds deadline, qint64 maxBodyBytes);
    void checkSize();
    void end(Cut why);

    QNetworkReply *m_reply;
    qint64 m_maxBodyBytes;
    QTimer m_deadline;
    Cut m_cut = Cut::None;
};
