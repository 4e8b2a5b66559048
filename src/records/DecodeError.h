#pragma once

#include "records/Failure.h"

// The service sent JSON that does not match the record. `path` names the first bad field,
// e.g. "dashboard.tiles[2].delta.percent".
class DecodeError : public Failure {
public:
    DecodeError(QString path, QString problem)
        : Failure(path.isEmpty() ? problem : path + QStringLiteral(": ") + problem), path(std::move(path)),
          problem(std::move(problem))
    {
    }

    QString path;
    QString problem;
};
