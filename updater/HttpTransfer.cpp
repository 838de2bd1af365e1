// Requests through one QNetworkAccessManager, each followed by signals and timers alone: no
// request waits in a loop of its own, so the window and a cancel stay live throughout.
#include "updater/HttpTransfer.h"

#include "shared/ResourceStrings.h"
#include "updater/UpdateLogic.h"

#include <QCryptographicHash>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

namespace vexo::updater {

const QByteArray HttpTransfer::kAccept = QByteArrayLiteral("text/html, */*");
const QByteArray HttpTransfer::kUserAgent = QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)");

namespace {

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

int statusOf(const QNetworkReply& reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace

// One request with what has come of it so far. Owns the reply and the timers; goes with
// deleteLater, because it ends inside the reply's own signals.
class HttpTransfer::Running : public QObject {
public:
    Running(QNetworkReply* r, const TransferLimits& l, Sink s, bool keep, QObject* parent)
        : QObject(parent)
        , reply(r)
        , limits(l)
        , sink(std::move(s))
        , keepBody(keep)
    {
        reply->setParent(this);
    }

    bool tooLarge(qint64 size) const { return limits.maxBytes > 0 && size > limits.maxBytes; }

    // Ends the request with our reason; the reply's finished() follows at once.
    void refuse(const QString& why)
    {
        if (refusal.isEmpty())
            refusal = why;
        reply->abort();
    }

    void stopTimers()
    {
        overall.stop();
        window.stop();
    }

    QNetworkReply* reply;
    TransferLimits limits;
    Sink sink;
    bool keepBody;
    QCryptographicHash hash{QCryptographicHash::Sha256};
    QByteArray body;
    qint64 bytes = 0;
    qint64 bytesAtWindowStart = 0;
    int status = 0;
    QString refusal;
    bool timedOut = false;
    QList<QSslError> sslErrors;
    QTimer overall;
    QTimer window;
};

HttpTransfer::HttpTransfer(QObject* parent)
    : QObject(parent)
{
    manager_.setCookieJar(new QNetworkCookieJar(&manager_));
}

HttpTransfer::~HttpTransfer()
{
    cancel();
}

QNetworkRequest HttpTransfer::request(const QUrl& address, const TransferLimits& limits) const
{
    QNetworkRequest req(address);
    req.setRawHeader(QByteArrayLiteral("Accept"), kAccept);
    req.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    // Every hop of a redirect must pass the same address rule as the first request.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::UserVerifiedRedirectPolicy);
    if (limits.idleMs > 0)
        req.setTransferTimeout(limits.idleMs);
    if (!extraAuthorities_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extraAuthorities_);
        req.setSslConfiguration(tls);
    }
    return req;
}

void HttpTransfer::get(const QUrl& address, const TransferLimits& limits)
{
    cancel();
    begin(manager_.get(request(address, limits)), limits, {}, true);
}

void HttpTransfer::head(const QUrl& address, const TransferLimits& limits)
{
    cancel();
    begin(manager_.head(request(address, limits)), limits, {}, false);
}

void HttpTransfer::getInto(const QUrl& address, const TransferLimits& limits, Sink sink)
{
    cancel();
    begin(manager_.get(request(address, limits)), limits, std::move(sink), false);
}

void HttpTransfer::begin(QNetworkReply* reply, const TransferLimits& limits, Sink sink, bool keepBody)
{
    auto* r = new Running(reply, limits, std::move(sink), keepBody, &manager_);
    running_ = r;

    const auto take = [this, r] {
        const QByteArray chunk = r->reply->readAll();
        // An error page is no installer: only a successful answer's body counts.
        if (chunk.isEmpty() || !r->refusal.isEmpty() || !isSuccess(statusOf(*r->reply)))
            return;
        if (r->tooLarge(r->bytes + chunk.size()))
            return r->refuse(QString::fromUtf16(rs::DownloadTooLarge));
        r->bytes += chunk.size();
        r->hash.addData(chunk);
        if (r->keepBody)
            r->body += chunk;
        if (r->sink) {
            const QString problem = r->sink(chunk);
            if (!problem.isEmpty())
                return r->refuse(problem);
        }
        Q_EMIT progress(r->bytes);
    };

    connect(reply, &QNetworkReply::redirected, r, [r](const QUrl& target) {
        if (isAllowedAddress(target))
            Q_EMIT r->reply->redirectAllowed();
        else
            r->refuse(rs::format(rs::DownloadInsecureAddress, {target.toDisplayString()}));
    });
    connect(reply, &QNetworkReply::metaDataChanged, r, [r] {
        r->status = statusOf(*r->reply);
        // An error page is not read at all: its status says all we use, and its body may not
        // end. Aborted once the reply has finished its own signal.
        if (r->status >= 400) {
            QMetaObject::invokeMethod(r, [r] { r->reply->abort(); }, Qt::QueuedConnection);
            return;
        }
        const QVariant length = r->reply->header(QNetworkRequest::ContentLengthHeader);
        if (isSuccess(r->status) && length.isValid() && r->tooLarge(length.toLongLong()))
            r->refuse(QString::fromUtf16(rs::DownloadTooLarge));
    });
    connect(reply, &QNetworkReply::readyRead, r, take);
    connect(reply, &QNetworkReply::sslErrors, r, [r](const QList<QSslError>& errors) {
        r->sslErrors += errors;
    });
    connect(reply, &QNetworkReply::finished, r, [this, r, take] {
        if (r->refusal.isEmpty() && r->reply->error() == QNetworkReply::NoError)
            take();
        if (running_ == r)
            complete();
    });

    if (limits.overallMs > 0) {
        r->overall.setSingleShot(true);
        connect(&r->overall, &QTimer::timeout, r, [r] {
            r->timedOut = true;
            r->reply->abort();
        });
        r->overall.start(limits.overallMs);
    }
    if (limits.progressWindowMs > 0 && limits.minimumBytes > 0) {
        connect(&r->window, &QTimer::timeout, r, [r] {
            if (r->bytes - r->bytesAtWindowStart < r->limits.minimumBytes)
                return r->refuse(QString::fromUtf16(rs::DownloadTooSlow));
            r->bytesAtWindowStart = r->bytes;
        });
        r->window.start(limits.progressWindowMs);
    }
}

void HttpTransfer::complete()
{
    Running* r = running_;
    running_ = nullptr;
    r->stopTimers();
    disconnect(r->reply, nullptr, r, nullptr);

    TransferResult result;
    result.httpStatus = r->status ? r->status : statusOf(*r->reply);
    result.contentType = r->reply->header(QNetworkRequest::ContentTypeHeader).toString();
    const QNetworkReply::NetworkError error = r->reply->error();
    if (!r->refusal.isEmpty()) {
        result.outcome = TransferResult::Outcome::Refused;
        result.reason = r->refusal;
    } else if (result.httpStatus >= 400) {
        result.outcome = TransferResult::Outcome::HttpError;
        result.reason = rs::format(rs::DownloadHttpStatus, {QString::number(result.httpStatus)});
    } else if (r->timedOut || error == QNetworkReply::OperationCanceledError
               || error == QNetworkReply::TimeoutError) {
        // Only the deadlines cancel unasked: our own refusals and cancel() are handled above.
        result.outcome = TransferResult::Outcome::Failed;
        result.reason = QString::fromUtf16(rs::DownloadTimeout);
    } else if (error == QNetworkReply::SslHandshakeFailedError || !r->sslErrors.isEmpty()) {
        QStringList why;
        for (const QSslError& e : r->sslErrors)
            why.append(e.errorString());
        result.outcome = TransferResult::Outcome::TlsFailed;
        result.tlsErrors = why.isEmpty() ? r->reply->errorString() : why.join(QStringLiteral("; "));
        result.reason = rs::format(rs::DownloadTlsFailed, {result.tlsErrors});
    } else if (error != QNetworkReply::NoError || !isSuccess(result.httpStatus)) {
        result.outcome = TransferResult::Outcome::Failed;
        result.reason = QString::fromUtf16(rs::DownloadNoConnection);
    } else {
        result.outcome = TransferResult::Outcome::Ok;
        result.bytes = r->bytes;
        result.body = std::move(r->body);
        result.sha256 = r->hash.result();
    }
    r->deleteLater();
    Q_EMIT finished(result);
}

void HttpTransfer::cancel()
{
    Running* r = running_;
    if (!r)
        return;
    running_ = nullptr;
    r->stopTimers();
    disconnect(r->reply, nullptr, r, nullptr);
    r->reply->abort();
    r->deleteLater();
}

} // namespace vexo::updater
