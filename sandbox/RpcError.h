#pragma once

#include <QString>
#include <stdexcept>

// A refusal to answer: the HTTP status and the message the client shows.
class RpcError : public std::runtime_error {
public:
    RpcError(int status, const QString &message)
        : std::runtime_error(message.toStdString()), m_status(status), m_message(message)
    {}

    int status() const { return m_status; }
    QString message() const { return m_message; }

private:
    int m_status;
    QString m_message;
};
