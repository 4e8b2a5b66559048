/*
 * Builds the HTML pages and SVG logos that a browser gets from the service, each as a finished
 * Reply. Signing in takes two requests: signInPage checks the link and renders a form whose hidden
 * fields carry the link's parameters and a token, then approve checks the posted values again,
 * issues a code and redirects to the return address. The form brings the parameters back, so these
 * methods keep no copy in between. The dashboard works out its tables from the shared dataset on
 * each request. Names and parameters are escaped where the markup is put together, because page
 * inserts its body as it is.
 */
#include "WebPages.h"

#include "Scope.h"
#include "TileCatalog.h"

#include <QDateTime>
#include <QUrl>

namespace {

// Replaces angle brackets, the ampersand and the double quote but not the single quote, so an
// attribute holding the result has to be written in double quotes.
QString escape(const QString &text)
{
    return text.toHtmlEscaped();
}

const char *style = R"(
body { font: 15px/1.45 -apple-system, "Segoe UI", Roboto, sans-serif; background: #0f1115; color: #e7e9ee;
       display: flex; justify-content: center; padding: 48px 16px; margin: 0; }
main { background: #181b22; border: 1px solid #2a2f3a; border-radius: 14px; padding: 28px 32px; max-width: 760px;
       width: 100%; }
h1 { font-size: 20px; margin: 0 0 12px; }
.muted { color: #8b93a5; }
button, .button { background: #4f7cff; color: white; border: 0; border-radius: 999px; padding: 10px 22px;
                  font-size: 15px; cursor: pointer; text-decoration: none; display: inline-block; }
.secondary { background: transparent; color: #8b93a5; }
table { border-collapse: collapse; width: 100%; margin: 12px 0 24px; }
td, th { text-align: right; padding: 6px 8px; border-bottom: 1px solid #2a2f3a; }
td:first-child, th:first-child { text-align: left; }
.who { display: flex; gap: 14px; align-items: center; margin: 18px 0 24px; }
.avatar { width: 44px; height: 44px; border-radius: 50%; background: #4f7cff; display: grid; place-items: center;
          font-weight: 600; }
)";

// Neither argument is escaped. The one caller, logo, passes constants from its own table.
QString svg(const QString &fill, const QString &letter)
{
    return QString(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">)"
                   R"(<rect width="64" height="64" rx="14" fill="%1"/>)"
                   R"(<text x="32" y="43" font-family="Helvetica, Arial, sans-serif" font-size="30" )"
                   R"(font-weight="700" fill="#ffffff" text-anchor="middle">%2</text></svg>)")
        .arg(fill, letter);
}

} // namespace

// The title is plain text and escaped here; the body is markup, so callers escape the values they
// put into it.
Reply WebPages::page(int status, const QString &title, const QString &body)
{
    Reply reply;
    reply.status = status;
    reply.contentType = "text/html; charset=utf-8";
    // The sign-in page's button hands out a code: no other site may frame it and have it clicked.
    reply.addHeader("Content-Security-Policy", "frame-ancestors 'none'");
    // The same ban for browsers that do not know frame-ancestors.
    reply.addHeader("X-Frame-Options", "DENY");
    // One arg call with all three values fills the markers in a single pass, so a name containing
    // "%1" stays text instead of being replaced by a later value.
    reply.body = QString("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>%1</title>"
                         "<meta name=\"viewport\" content=\"width=device-width\"><style>%2</style></head>"
                         "<body><main>%3</main></body></html>")
                     .arg(escape(title), style, body)
                     .toUtf8();
    return reply;
}

// An empty or malformed address is invalid and refused. The whole host is compared, so "localhost"
// passes with any port or path while "localhost.example" does not; https is refused even for
// localhost. For the app's own scheme nothing after the scheme is looked at.
bool WebPages::allowedRedirect(const QString &redirect)
{
    QUrl url(redirect, QUrl::StrictMode);
    if (!url.isValid()) return false;
    if (url.scheme() == "marlowfin-menubar") return true;
    return url.scheme() == "http" && (url.host() == "127.0.0.1" || url.host() == "localhost");
}

Reply WebPages::index() const
{
    return page(
        200, "Marlowfin sandbox",
        "<h1>Marlowfin sandbox</h1><p class=\"muted\">A local stand-in for the Marlowfin web service.</p>"
        "<p><a class=\"button\" href=\"/dashboard\">Open the dashboard</a></p>");
}

Reply WebPages::signInPage(const QUrlQuery &query) const
{
    QString redirect = query.queryItemValue("redirect_uri", QUrl::FullyDecoded);
    QString challenge = query.queryItemValue("challenge", QUrl::FullyDecoded);
    QString state = query.queryItemValue("state", QUrl::FullyDecoded);
    // The first failing check decides the message. Problems are shown on this page and not sent to
    // the return address, since that address may be the very thing that failed.
    QString problem;
    if (!allowedRedirect(redirect))
        problem = "This sign-in link has no valid return address.";
    else if (!AuthService::wellFormedChallenge(challenge))
        problem = "This sign-in link has no valid PKCE challenge.";
    else if (state.isEmpty())
        problem = "This sign-in link has no state.";
    if (!problem.isEmpty())
        return page(
            400, "Sign-in failed",
            "<h1>Sign-in failed</h1><p>" + escape(problem) +
                "</p><p class=\"muted\">Start the sign-in again from the Marlowfin menu bar app.</p>");

    const UserInfo &user = m_state.auth.demoUser();
    const UserInfo &other = m_state.auth.otherUser();
    // The token is made from the same three values that approve hands to validFormToken, so the
    // fields must come back exactly as rendered. Escaping does not alter them: the browser undoes
    // it before posting.
    QString hidden;
    for (const auto &[name, value] : {std::pair{"redirect_uri", redirect},
                                      {"challenge", challenge},
                                      {"state", state},
                                      {"form_token", m_state.auth.formToken(redirect, challenge, state)}})
        hidden += QString("<input type=\"hidden\" name=\"%1\" value=\"%2\">").arg(name, escape(value));
    // Cancel is a plain link to the app, so no code is issued. Starting from the existing query
    // keeps its items: an address ending in "?a=1" ends in "?a=1&error=access_denied&state=…".
    QUrl cancel(redirect);
    QUrlQuery cancelQuery(cancel);
    cancelQuery.addQueryItem("error", "access_denied");
    cancelQuery.addQueryItem("state", state);
    cancel.setQuery(cancelQuery);
    // Both buttons are called "user" and sit in one form. A browser posts only the value of the
    // button that was clicked, which is how approve learns who was chosen.
    return page(200, "Sign in to Marlowfin",
                "<h1>Sign in to the Marlowfin menu bar</h1>"
                "<p class=\"muted\">The app will see the dashboards of every organisation you belong to.</p>"
                "<div class=\"who\"><div class=\"avatar\">" +
                    escape(user.name.left(1)) + "</div><div><strong>" + escape(user.name) +
                    "</strong><br><span class=\"muted\">" + escape(user.email) +
                    "</span></div></div>"
                    "<form method=\"post\" action=\"/native-auth/approve\">" +
                    hidden + "<button type=\"submit\" id=\"continue\" name=\"user\" value=\"" + escape(user.id) +
                    "\">Continue as " + escape(user.name) +
                    "</button> "
                    "<a class=\"button secondary\" href=\"" +
                    escape(cancel.toString()) +
                    "\">Cancel</a>"
                    // A second person, to try switching users on one computer.
                    "<p class=\"muted\"><button type=\"submit\" class=\"secondary\" id=\"continue-other\" "
                    "name=\"user\" value=\"" +
                    escape(other.id) + "\">Continue as " + escape(other.name) + " instead</button></p></form>");
}

// Repeats the checks of signInPage because a post can arrive without that page having been shown.
// No code is issued until both the values and the token have passed.
Reply WebPages::approve(const QUrlQuery &form)
{
    QString redirect = form.queryItemValue("redirect_uri", QUrl::FullyDecoded);
    QString challenge = form.queryItemValue("challenge", QUrl::FullyDecoded);
    QString state = form.queryItemValue("state", QUrl::FullyDecoded);
    if (!allowedRedirect(redirect) || !AuthService::wellFormedChallenge(challenge) || state.isEmpty())
        return page(400, "Sign-in failed",
                    "<h1>Sign-in failed</h1><p>The sign-in request is incomplete.</p>");
    // A page elsewhere could post this form in the user's browser; only our own page knows the token.
    if (!m_state.auth.validFormToken(form.queryItemValue("form_token", QUrl::FullyDecoded), redirect,
                                     challenge, state))
        return page(
            403, "Sign-in refused",
            "<h1>Sign-in refused</h1><p>This approval did not come from the sign-in page of this "
            "service, so nobody was signed in.</p><p class=\"muted\">Start the sign-in again from the "
            "Marlowfin menu bar app.</p>");
    // A missing or unknown id gives null here, and the demo user is signed in instead.
    const UserInfo *chosen = m_state.auth.user(form.queryItemValue("user", QUrl::FullyDecoded));
    QString code = m_state.auth.issueCode(challenge, (chosen ? chosen : &m_state.auth.demoUser())->id,
                                          m_state.clock.now());
    // As with Cancel, items already in the return address are kept and the new ones follow them.
    // The state goes back unchanged so the app can match the answer to its request.
    QUrl back(redirect);
    QUrlQuery query(back);
    query.addQueryItem("code", code);
    query.addQueryItem("state", state);
    back.setQuery(query);
    Reply reply = page(302, "Returning to the app",
                       "<h1>Signed in</h1><p>Returning to the Marlowfin menu bar…</p>"
                       "<p><a class=\"button\" href=\"" +
                           escape(back.toString()) + "\">Open the app</a></p>");
    // The encoded form is pure ASCII, as a header needs; the link in the body serves a browser
    // that does not follow the redirect.
    reply.addHeader("Location", back.toEncoded());
    return reply;
}

// Without a session, or when its user is not found, the page names the demo user. The session
// affects only that line; the tables cover each organisation in the dataset.
Reply WebPages::dashboard(const Session *session)
{
    const UserInfo *user = session ? m_state.auth.user(session->userId) : nullptr;
    if (!user) user = &m_state.auth.demoUser();
    qint64 now = m_state.dataTime();
    // Integer division drops the time of day. The result is passed as both the first and the last
    // day below, so each table covers a single day.
    qint64 today = now / Dataset::dayMs;
    QString body = "<h1>Dashboard</h1><p class=\"muted\">Signed in as " + escape(user->email) +
                   " · figures as of " +
                   QDateTime::fromMSecsSinceEpoch(now, Qt::UTC).toString("yyyy-MM-dd HH:mm") + " UTC</p>";
    for (const auto &org : m_state.dataset.organisations()) {
        std::vector<const AccountInfo *> accounts;
        // Has to be a reference: the stored pointers must lead to the dataset's own accounts, not
        // to a loop copy that is gone after each round.
        for (const auto &account : org.accounts)
            accounts.push_back(&account);
        Scope scope(m_state.dataset, org, accounts, now);
        body += "<h2>" + escape(org.name) +
                "</h2><table><tr><th>Ad account</th><th>Spend today</th>"
                "<th>Revenue today</th><th>ROAS</th><th>Sales</th></tr>";
        // Appends to body directly. The cells must keep the order of the header row above.
        auto row = [&](const QString &name, const Metrics &m) {
            auto cell = [&](const char *key, NumberFormat::Kind kind) {
                return NumberFormat::tile(kind, TileCatalog::value(key, m, 0, true, true), org.currency,
                                          false);
            };
            body += "<tr><td>" + escape(name) + "</td><td>" + cell("spend", NumberFormat::Kind::Money) +
                    "</td><td>" + cell("revenue", NumberFormat::Kind::Money) + "</td><td>" +
                    cell("roas", NumberFormat::Kind::Ratio) + "</td><td>" +
                    cell("sales", NumberFormat::Kind::Count) + "</td></tr>";
        };
        for (const AccountInfo *account : accounts)
            row(account->name, scope.account(*account, today, today, now));
        // Asked of the scope, not added up from the rows, because ratios do not add: spends of 100
        // and 100 with revenues of 300 and 100 have a ROAS of 3 and 1, but 400 / 200 = 2 together.
        row("Total", scope.total(today, today, now));
        body += "</table>";
    }
    return page(200, "Marlowfin dashboard", body);
}

// Matches the whole path exactly; for any other path the caller gets nothing and decides on the
// answer.
std::optional<Reply> WebPages::logo(const QString &path)
{
    static const QHash<QString, QPair<QString, QString>> logos{
        {"/integrations/logos/facebook.svg", {"#1877F2", "f"}},
        {"/integrations/logos/google-ads.svg", {"#34A853", "G"}},
        {"/integrations/logos/tiktok.svg", {"#000000", "♪"}},
        {"/static/workspaces/org_northquay.svg", {"#0F766E", "N"}},
    };
    auto found = logos.find(path);
    if (found == logos.end()) return std::nullopt;
    Reply reply;
    reply.contentType = "image/svg+xml";
    // XML without a declared encoding is read as UTF-8, so the note sign survives.
    reply.body = svg(found->first, found->second).toUtf8();
    return reply;
}
