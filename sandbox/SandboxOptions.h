#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Command-line options of marlowfin-sandbox.
struct SandboxOptions {
    int port = 0;
    std::uint64_t seed = 20240611;
    std::optional<qint64> clockMs; // start of the service clock; the machine's time when absent
    bool frozen = false;
    int accounts = 0; // accounts of the first organisation; 0 keeps the seeded count

    // Reads the arguments after the program name; returns nothing and sets `error` for bad input.
    static std::optional<SandboxOptions> parse(const QStringList &arguments, QString *error);
    static QString usage();
};
