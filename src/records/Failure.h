#pragma once

#include <QString>
#include <exception>

// Base of every error the backend and the Store throw. `description()` is what the user sees.
class Failure : public std::exception {
public:
    explicit Failure(QString description) : m_description(std::move(description)), m_what(m_description.toUtf8()) {}
    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QByteArray m_what;
};
