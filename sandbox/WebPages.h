#pragma once

#include "Reply.h"
#include "ServiceState.h"

#include <QUrlQuery>

// The browser side of the service: the sign-in page, the web dashboard, logos and a small index.
// The caller holds the state's mutex.
class WebPages {
public:
    explicit WebPages(ServiceState &state) : m_state(state) {}

    Reply index() const;
    Reply signInPage(const QUrlQuery &query) const;
    // The sign-in page's button: issues a one-time code and sends the browser back to the app. Refused (403)
    // unless the form carries the page's hidden token.
    Reply approve(const QUrlQuery &form);
    Reply dashboard(const Session *session);
    static std::optional<Reply> logo(const QString &path);

    // Where a sign-in may send the browser back to: the app's URL scheme, or a loopback address for tests.
    static bool allowedRedirect(const QString &redirect);

private:
    static Reply page(int status, const QString &title, const QString &body);
    ServiceState &m_state;
};
