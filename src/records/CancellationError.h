#pragma once

#include "records/Failure.h"

// A result that became obsolete (scope changed, signed out). Never shown to the user.
class CancellationError : public Failure {
public:
    CancellationError() : Failure(QStringLiteral("cancelled")) {}
};
