// The updater's HTTP client against the loopback server: headers, status, size limits,
// redirects, the deadlines, cancelling, and what reaches the sink.
#include "updater/HttpTransfer.h"

#include "tests/updater/LoopbackHttpServer.h"

#include <QCryptographicHash>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

using namespace vexo;
using namespace vexo::updater;
using test::LoopbackHttpServer;
using Outcome = TransferResult::Outcome;

namespace {

// Drives an HttpTransfer through get, getInto, head and cancel against a server living in the same
// thread, so client and server take turns in one event loop. A test registers routes, starts a
// request and usually hands the transfer to resultOf, which runs the loop until finished arrives.
// The TransferResult is then compared with the requests the server recorded, the progress reports
// and the bytes a sink was given. Routes must be in place before the loop runs, since the server
// looks them up when a request is complete.
QUrl at(const LoopbackHttpServer& server, const char* path)
{
    return QUrl(server.base() + QString::fromLatin1(path));
}

// Sets the size bound alone; the deadlines keep the defaults of TransferLimits.
TransferLimits upTo(qint64 bytes)
{
    TransferLimits limits;
    limits.maxBytes = bytes;
    return limits;
}

// The result of the request just started; the events run while it is waited for.
TransferResult resultOf(HttpTransfer& transfer)
{
    std::optional<TransferResult> result;
    // Connected only after the request was started, so this relies on finished coming out of the
    // event loop and not from within get, getInto or head.
    const auto connection = QObject::connect(&transfer, &HttpTransfer::finished,
                                             [&](const TransferResult& r) { result = r; });
    // Ten seconds without a result fail the test but do not stop it: a default TransferResult is
    // returned and the caller's checks go on.
    EXPECT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 10000));
    // The lambda refers to the local result. Were it left connected, the next finished of a reused
    // transfer would write into a variable that is gone.
    QObject::disconnect(connection);
    EXPECT_FALSE(transfer.isRunning());
    return result.value_or(TransferResult{});
}

TEST(HttpTransfer, GetSendsTheHeadersAndKeepsTheBody)
{
    LoopbackHttpServer server;
    server.route("/page", {200, "<!VERSION=2.3!>", {{"Content-Type", "text/html; charset=utf-8"}}});
    HttpTransfer transfer;
    // The route is found by the path alone, so /page?a=1 gets the answer of /page, while the
    // recorded target keeps the query.
    transfer.get(at(server, "/page?a=1"), upTo(1024));
    EXPECT_TRUE(transfer.isRunning()); // returns before the answer is in
    const TransferResult r = resultOf(transfer);
    ASSERT_EQ(r.outcome, Outcome::Ok) << r.reason.toStdString();
    EXPECT_EQ(r.body, QByteArray("<!VERSION=2.3!>"));
    EXPECT_EQ(r.contentType, QStringLiteral("text/html; charset=utf-8"));
    EXPECT_EQ(r.sha256, QCryptographicHash::hash("<!VERSION=2.3!>", QCryptographicHash::Sha256));
    // Asserted, not just expected: requests[0] must not be read from an empty list.
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].target, QByteArray("/page?a=1"));
    // The server stores header names in lower case, so the lookup uses lower case whatever
    // spelling the client sent.
    EXPECT_EQ(server.requests[0].headers.value("accept"), QByteArray("text/html, */*"));
    EXPECT_EQ(server.requests[0].headers.value("user-agent"),
              QByteArray("Mozilla/3.0 (compatible; Indy Library)"));
}

TEST(HttpTransfer, OutcomesOfStatusSizeAndRedirect)
{
    LoopbackHttpServer server;
    const QByteArray big(5000, 'x');
    server.route("/missing", {404, "not here"});
    server.route("/broken", {500, "oops"});
    server.route("/big", {200, big});
    // The last two values are headStatus and withLength. Without Content-Length the client can
    // notice the excess only from the bytes that arrive.
    server.route("/big-unannounced", {200, big, {}, 0, false});
    server.route("/away", {302, {}, {{"Location", "http://updates.example.org/x"}}});
    // Leads back to this server. Its port is known only once it listens, so the address is put
    // together at run time.
    server.route("/near", {302, {}, {{"Location", server.base().toLatin1() + "/big"}}});
    const struct {
        const char* path;
        Outcome outcome;
        int status;
        qint64 bytes;
    } cases[] = {
        {"/missing", Outcome::HttpError, 404, 0},
        {"/broken", Outcome::HttpError, 500, 0},
        {"/big", Outcome::Refused, 200, 0},              // Content-Length beyond the limit
        {"/big-unannounced", Outcome::Refused, 200, 0},  // the body itself beyond the limit
        {"/away", Outcome::Refused, 302, 0},             // plain http elsewhere is not followed
        {"/near", Outcome::Ok, 200, 5000},               // a loopback hop is
    };
    for (const auto& c : cases) {
        HttpTransfer transfer;
        // The body has 5000 bytes: 1000 puts both size cases over the limit, 10000 lets the
        // redirected one through whole.
        const qint64 limit = QByteArray(c.path) == "/near" ? 10000 : 1000;
        transfer.get(at(server, c.path), upTo(limit));
        const TransferResult r = resultOf(transfer);
        EXPECT_EQ(r.outcome, c.outcome) << c.path << " " << r.reason.toStdString();
        EXPECT_EQ(r.httpStatus, c.status) << c.path;
        // A refused or failed request leaves the body empty, even where part of it had already
        // arrived.
        EXPECT_EQ(r.body.size(), c.bytes) << c.path;
        EXPECT_EQ(r.reason.isEmpty(), c.outcome == Outcome::Ok) << c.path;
    }
    EXPECT_FALSE(server.log().contains(QStringLiteral("GET /x")));
}

// Each bound ends a request that would otherwise run for ever; the limits are short here, the
// program's are seconds.
TEST(HttpTransfer, DeadlinesEndStalledTricklingAndEndlessAnswers)
{
    LoopbackHttpServer server;
    LoopbackHttpServer::Response silent;
    silent.silent = true;
    // One byte every 20 ms makes about 15 bytes in the overall bound of 300 ms and about 10 in a
    // progress window of 200 ms, far below the 1024 asked for there.
    LoopbackHttpServer::Response trickle{200, "x"};
    trickle.trickleMs = 20;
    trickle.endless = true;
    // This answer has no end, so the expected HttpError has to come from the status line and
    // cannot wait for the body to be complete.
    LoopbackHttpServer::Response endlessError{500, QByteArray(64 * 1024, 'e')};
    endlessError.endless = true;
    server.route("/silent", silent);
    server.route("/trickle", trickle);
    server.route("/endless-error", endlessError);

    TransferLimits idle;
    idle.idleMs = 300;
    // The trickle keeps delivering bytes at short intervals, so the bound on the whole request is
    // the one that has to end this case.
    TransferLimits overall;
    overall.overallMs = 300;
    TransferLimits slow;
    slow.progressWindowMs = 200;
    slow.minimumBytes = 1024;
    const QString timeout = QStringLiteral("der Server antwortet nicht (Zeitüberschreitung)");
    const struct {
        const char* what;
        const char* path;
        TransferLimits limits;
        Outcome outcome;
        QString reason;
    } cases[] = {
        {"silent, idle bound", "/silent", idle, Outcome::Failed, timeout},
        {"trickle, overall bound", "/trickle", overall, Outcome::Failed, timeout},
        {"trickle, progress bound", "/trickle", slow, Outcome::Refused, QStringLiteral("die Übertragung ist zu langsam")},
        {"endless error body, not read", "/endless-error", {}, Outcome::HttpError,
         QStringLiteral("der Server antwortet mit Status 500")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HttpTransfer transfer;
        qint64 received = 0;
        QObject::connect(&transfer, &HttpTransfer::progress, [&](qint64 n) { received = n; });
        // An empty text from the sink means that the bytes were taken; any other text ends the
        // transfer, as the test of the sink shows.
        transfer.getInto(at(server, c.path), c.limits, [](const QByteArray&) { return QString(); });
        const TransferResult r = resultOf(transfer);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_EQ(r.reason, c.reason);
        // The trickled cases stay below this by far. For the error page it shows that its bytes
        // are not reported, since a single piece already has 65536.
        EXPECT_LT(received, 1024);
    }
}

TEST(HttpTransfer, NoServerFailsWithoutAReasonOfItsOwn)
{
#ifdef Q_OS_WIN
    // Windows tries a refused connection again for seconds (under wine longer than the wait here);
    // the request's deadline ends it there, which the deadline tests cover.
    GTEST_SKIP() << "a refused connection is retried by Windows";
#endif
    HttpTransfer transfer;
    // Nothing listens on this port, so the connection is refused and the reason is the transfer's
    // own text for that, not the one for a timeout.
    transfer.get(QUrl(test::closedLoopbackAddress() + "/p"), upTo(100));
    const TransferResult refused = resultOf(transfer);
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_EQ(refused.reason, QStringLiteral("keine Verbindung zum Server"));
}

TEST(HttpTransfer, CancelEndsTheRequestAtOnceAndSilently)
{
    LoopbackHttpServer server;
    // 100 bytes at one every 10 ms last about a second, long enough to cancel after the first few.
    LoopbackHttpServer::Response trickle{200, QByteArray(100, 't')};
    trickle.trickleMs = 10;
    server.route("/trickle", trickle);
    HttpTransfer transfer;
    int finished = 0;
    qint64 received = 0;
    // Counted here instead of using resultOf, which would wait for the very signal that must not
    // come.
    QObject::connect(&transfer, &HttpTransfer::finished, [&] { ++finished; });
    QObject::connect(&transfer, &HttpTransfer::progress, [&](qint64 n) { received = n; });
    QByteArray sunk;
    transfer.getInto(at(server, "/trickle"), {}, [&](const QByteArray& bytes) {
        sunk += bytes;
        return QString();
    });
    // Three received bytes show that the transfer is under way, so the cancel hits a body in the
    // middle.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received >= 3; }, 5000));
    transfer.cancel();
    EXPECT_FALSE(transfer.isRunning());
    const qint64 atCancel = sunk.size();
    // If the request were still alive, this time would bring about ten more bytes to the sink, or
    // even the end.
    QTest::qWait(100);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(sunk.size(), atCancel);
}

TEST(HttpTransfer, SinkGetsTheBodyButNeverAnErrorPage)
{
    LoopbackHttpServer server;
    const QByteArray installer(70000, 'I');
    server.route("/setup.exe", {200, installer});
    server.route("/gone.exe", {404, "<html>error page</html>"});

    // One transfer serves the four requests in turn. resultOf between them waits for the end of
    // each, and the progress connection stays in place throughout.
    HttpTransfer transfer;
    QList<qint64> progress;
    QObject::connect(&transfer, &HttpTransfer::progress, [&](qint64 n) { progress.append(n); });
    QByteArray file;
    const auto sink = [&](const QByteArray& bytes) {
        file += bytes;
        return QString();
    };

    transfer.getInto(at(server, "/setup.exe"), upTo(100000), sink);
    const TransferResult ok = resultOf(transfer);
    ASSERT_EQ(ok.outcome, Outcome::Ok);
    EXPECT_EQ(file, installer);
    EXPECT_EQ(ok.body, QByteArray()); // the sink has it, not the memory
    EXPECT_EQ(ok.sha256, QCryptographicHash::hash(installer, QCryptographicHash::Sha256));
    ASSERT_FALSE(progress.isEmpty());
    // progress carries the running total, not the size of a piece: the values do not fall and the
    // last one is 70000.
    EXPECT_EQ(progress.last(), installer.size());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // Emptied so that the checks after the 404 see only what that request adds.
    file.clear();
    progress.clear();
    transfer.getInto(at(server, "/gone.exe"), upTo(100000), sink);
    EXPECT_EQ(resultOf(transfer).outcome, Outcome::HttpError);
    EXPECT_EQ(file, QByteArray());
    EXPECT_TRUE(progress.isEmpty());

    // The sink's text becomes the reason of the refusal, word for word.
    transfer.getInto(at(server, "/setup.exe"), upTo(100000),
                     [](const QByteArray&) { return QStringLiteral("voll"); });
    const TransferResult unwritable = resultOf(transfer);
    EXPECT_EQ(unwritable.outcome, Outcome::Refused);
    EXPECT_EQ(unwritable.reason, QStringLiteral("voll"));

    // The answer to HEAD announces 70000 bytes and carries none; that must still count as Ok.
    transfer.head(at(server, "/setup.exe"), {});
    EXPECT_EQ(resultOf(transfer).outcome, Outcome::Ok);
    EXPECT_EQ(server.log().last(), QStringLiteral("HEAD /setup.exe"));
}

} // namespace
