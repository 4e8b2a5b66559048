#pragma once

#include "records/Failure.h"

// A non-success HTTP answer. The description is the message alone; status 0 means no HTTP answer.
class APIError : public Failure {
public:
    APIError(QString message, int status) : Failure(message), message(std::move(message)), status(status) {}

    bool isUnauthorized() const { return status == 401; }

    QString message;
    int status = 0;
    // A 401 to a request that carried no login: nobody is signed in, rather than a login that expired.
    bool sentNoCookie = false;
};
