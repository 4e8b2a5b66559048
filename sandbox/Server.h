#pragma once

#include "Reply.h"
#include "ServiceState.h"
#include "UpdateFeed.h"

#include <functional>
#include <httplib.h>
#include <memory>

// The HTTP side: binds to 127.0.0.1, routes every endpoint, records requests and applies injected faults.
// It answers only requests addressed to a loopback name on its port, with bodies up to `maxBodyBytes`.
class Server {
public:
    // Room for a fault that carries an answer past the client's own limits (2 MiB for a delta).
    static constexpr std::size_t maxBodyBytes = 4 * 1024 * 1024;

    explicit Server(const SandboxOptions &options);

    // Binds the port (0 picks a free one); returns the port, or -1 when binding failed.
    int bind(int port);
    // Serves until `stop`; returns false when the server could not run.
    bool run();
    void stop();
    bool isRunning() const { return m_http.is_running(); }

    QString controlToken() const { return m_state.controlToken; }
    QByteArray updateKey() const { return m_updates.publicKey(); }

private:
    using Handler = std::function<Reply(const httplib::Request &)>;

    static bool servesHost(const QString &host, int port);
    // Refuses, before the body is read, requests for another host and bodies whose size is not announced.
    bool admit(const httplib::Request &request, httplib::Response &response) const;
    void routes();
    void route(const char *method, const char *pattern, Handler handler);
    void serve(const httplib::Request &request, httplib::Response &response, const Handler &handler);
    Session *session(const httplib::Request &request);
    static void send(const Reply &reply, httplib::Response &response);

    ServiceState m_state;
    UpdateFeed m_updates;
    httplib::Server m_http;
    int m_port = -1;
};
