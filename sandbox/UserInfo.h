#pragma once

#include <QJsonObject>
#include <QString>

// A person who can sign in.
struct UserInfo {
    QString id;
    QString email;
    QString name;
    QString role;
    QString audience; // analytics audience tag, sent at the top level of the sign-in answer

    // The body of the sign-in and "me" answers.
    QJsonObject meResponse() const
    {
        return QJsonObject{{"user", QJsonObject{{"id", id}, {"email", email}, {"role", role}}},
                           {"analyticsAudience", audience}};
    }
};
