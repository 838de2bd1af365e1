// The updater's HTTP client against the loopback server: headers, status, size limits,
// redirects, time-out, and what reaches the file.
#include "updater/HttpTransfer.h"

#include "tests/updater/LoopbackHttpServer.h"

#include <QBuffer>
#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>

using namespace vexo;
using namespace vexo::updater;
using test::LoopbackHttpServer;
using Outcome = TransferResult::Outcome;

namespace {

QUrl at(const LoopbackHttpServer& server, const char* path)
{
    return QUrl(server.base() + QString::fromLatin1(path));
}

TEST(HttpTransfer, GetSendsTheHeadersAndKeepsTheBody)
{
    LoopbackHttpServer server;
    server.route("/page", {200, "<!VERSION=2.3!>", {{"Content-Type", "text/html; charset=utf-8"}}});
    HttpTransfer transfer;
    const TransferResult r = transfer.get(at(server, "/page?a=1"), 1024);
    ASSERT_EQ(r.outcome, Outcome::Ok) << r.reason.toStdString();
    EXPECT_EQ(r.body, QByteArray("<!VERSION=2.3!>"));
    EXPECT_EQ(r.contentType, QStringLiteral("text/html; charset=utf-8"));
    EXPECT_EQ(r.sha256, QCryptographicHash::hash("<!VERSION=2.3!>", QCryptographicHash::Sha256));
    ASSERT_EQ(server.requests.size(), 1);
    EXPECT_EQ(server.requests[0].target, QByteArray("/page?a=1"));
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
    server.route("/big-unannounced", {200, big, {}, 0, false});
    server.route("/away", {302, {}, {{"Location", "http://updates.example.org/x"}}});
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
        const qint64 limit = QByteArray(c.path) == "/near" ? 10000 : 1000;
        const TransferResult r = transfer.get(at(server, c.path), limit);
        EXPECT_EQ(r.outcome, c.outcome) << c.path << " " << r.reason.toStdString();
        EXPECT_EQ(r.httpStatus, c.status) << c.path;
        EXPECT_EQ(r.body.size(), c.bytes) << c.path;
        EXPECT_EQ(r.reason.isEmpty(), c.outcome == Outcome::Ok) << c.path;
    }
    EXPECT_FALSE(server.log().contains(QStringLiteral("GET /x")));
}

TEST(HttpTransfer, NoServerAndSilentServerFail)
{
    HttpTransfer transfer;
    const TransferResult refused = transfer.get(QUrl(test::closedLoopbackAddress() + "/p"), 100);
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_EQ(refused.reason, QStringLiteral("keine Verbindung zum Server"));

    LoopbackHttpServer server;
    LoopbackHttpServer::Response silent;
    silent.silent = true;
    server.route("/silent", silent);
    transfer.setTimeout(300);
    const TransferResult timedOut = transfer.get(at(server, "/silent"), 100);
    EXPECT_EQ(timedOut.outcome, Outcome::Failed);
    EXPECT_EQ(timedOut.reason, QStringLiteral("der Server antwortet nicht (Zeitüberschreitung)"));
}

TEST(HttpTransfer, FileGetsTheBodyButNeverAnErrorPage)
{
    LoopbackHttpServer server;
    const QByteArray installer(70000, 'I');
    server.route("/setup.exe", {200, installer});
    server.route("/gone.exe", {404, "<html>error page</html>"});

    HttpTransfer transfer;
    QList<qint64> progress;
    QObject::connect(&transfer, &HttpTransfer::progress, [&](qint64 n) { progress.append(n); });

    QBuffer file;
    file.open(QIODevice::WriteOnly);
    const TransferResult ok = transfer.getToFile(at(server, "/setup.exe"), file, 100000);
    ASSERT_EQ(ok.outcome, Outcome::Ok);
    EXPECT_EQ(file.data(), installer);
    EXPECT_EQ(ok.body, QByteArray()); // the file has it, not the memory
    EXPECT_EQ(ok.sha256, QCryptographicHash::hash(installer, QCryptographicHash::Sha256));
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), installer.size());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    QBuffer errorFile;
    errorFile.open(QIODevice::WriteOnly);
    progress.clear();
    const TransferResult missing = transfer.getToFile(at(server, "/gone.exe"), errorFile, 100000);
    EXPECT_EQ(missing.outcome, Outcome::HttpError);
    EXPECT_EQ(errorFile.data(), QByteArray());
    EXPECT_TRUE(progress.isEmpty());

    const TransferResult head = transfer.head(at(server, "/setup.exe"));
    EXPECT_EQ(head.outcome, Outcome::Ok);
    EXPECT_EQ(server.log().last(), QStringLiteral("HEAD /setup.exe"));
}

} // namespace
