#pragma once

#include "records/Failure.h"

// The request never got an HTTP answer: no connection, DNS failure, timeout, TLS failure.
class TransportError : public Failure {
public:
    TransportError(QString description, int networkError) : Failure(std::move(description)), networkError(networkError) {}

    int networkError = 0; // QNetworkReply::NetworkError
};
