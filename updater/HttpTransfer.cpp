// Requests through one QNetworkAccessManager, each waited for in a local event loop.
#include "updater/HttpTransfer.h"

#include "shared/ResourceStrings.h"
#include "updater/UpdateLogic.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileDevice>
#include <QNetworkCookieJar>
#include <QNetworkReply>

#include <memory>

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

QString failureReason(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // only the transfer time-out cancels unasked
        return QString::fromUtf16(rs::DownloadTimeout);
    case QNetworkReply::SslHandshakeFailedError:
        return QString::fromUtf16(rs::DownloadTlsFailed);
    default:
        return QString::fromUtf16(rs::DownloadNoConnection);
    }
}

} // namespace

HttpTransfer::HttpTransfer(QObject* parent)
    : QObject(parent)
{
    manager_.setCookieJar(new QNetworkCookieJar(&manager_));
}

QNetworkRequest HttpTransfer::request(const QUrl& address) const
{
    QNetworkRequest req(address);
    req.setRawHeader(QByteArrayLiteral("Accept"), kAccept);
    req.setHeader(QNetworkRequest::UserAgentHeader, kUserAgent);
    // Every hop of a redirect must pass the same address rule as the first request.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::UserVerifiedRedirectPolicy);
    if (timeoutMs_ > 0)
        req.setTransferTimeout(timeoutMs_);
    return req;
}

TransferResult HttpTransfer::get(const QUrl& address, qint64 limit)
{
    return run(manager_.get(request(address)), nullptr, limit, true);
}

TransferResult HttpTransfer::head(const QUrl& address)
{
    return run(manager_.head(request(address)), nullptr, 0, false);
}

TransferResult HttpTransfer::getToFile(const QUrl& address, QIODevice& file, qint64 limit)
{
    return run(manager_.get(request(address)), &file, limit, false);
}

TransferResult HttpTransfer::run(QNetworkReply* raw, QIODevice* sink, qint64 limit, bool keepBody)
{
    const std::unique_ptr<QNetworkReply> reply(raw);
    TransferResult r;
    QString refusal;
    QCryptographicHash hash(QCryptographicHash::Sha256);

    const auto refuse = [&](const QString& why) {
        if (refusal.isEmpty())
            refusal = why;
        reply->abort();
    };
    const auto tooLarge = [&](qint64 bytes) { return bytes > limit; };
    const auto take = [&] {
        const QByteArray chunk = reply->readAll();
        // An error page is no installer: only a successful answer's body counts.
        if (chunk.isEmpty() || !refusal.isEmpty() || !isSuccess(statusOf(*reply)))
            return;
        if (tooLarge(r.bytes + chunk.size()))
            return refuse(QString::fromUtf16(rs::DownloadTooLarge));
        r.bytes += chunk.size();
        hash.addData(chunk);
        if (keepBody)
            r.body += chunk;
        if (sink && sink->write(chunk) != chunk.size()) {
            const auto* device = qobject_cast<QFileDevice*>(sink);
            const QString name = device ? QDir::toNativeSeparators(device->fileName()) : QString();
            refuse(rs::format(rs::DownloadCannotWrite, {name}));
        }
    };

    QEventLoop loop;
    connect(reply.get(), &QNetworkReply::redirected, &loop, [&](const QUrl& target) {
        if (isAllowedAddress(target))
            Q_EMIT reply->redirectAllowed();
        else
            refuse(rs::format(rs::DownloadInsecureAddress, {target.toDisplayString()}));
    });
    connect(reply.get(), &QNetworkReply::metaDataChanged, &loop, [&] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (keepBody || sink) {
            if (isSuccess(statusOf(*reply)) && length.isValid() && tooLarge(length.toLongLong()))
                refuse(QString::fromUtf16(rs::DownloadTooLarge));
        }
    });
    connect(reply.get(), &QNetworkReply::readyRead, &loop, take);
    connect(reply.get(), &QNetworkReply::downloadProgress, this, [&](qint64 received, qint64) {
        if (refusal.isEmpty() && isSuccess(statusOf(*reply)))
            Q_EMIT progress(received);
    });
    connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (refusal.isEmpty() && reply->error() == QNetworkReply::NoError)
        take();

    r.httpStatus = statusOf(*reply);
    r.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    if (!refusal.isEmpty()) {
        r.outcome = TransferResult::Outcome::Refused;
        r.reason = refusal;
    } else if (r.httpStatus >= 400) {
        r.outcome = TransferResult::Outcome::HttpError;
        r.reason = rs::format(rs::DownloadHttpStatus, {QString::number(r.httpStatus)});
    } else if (reply->error() != QNetworkReply::NoError || !isSuccess(r.httpStatus)) {
        r.outcome = TransferResult::Outcome::Failed;
        r.reason = failureReason(reply->error());
    } else {
        r.outcome = TransferResult::Outcome::Ok;
        r.sha256 = hash.result();
        return r;
    }
    r.body.clear();
    return r;
}

} // namespace vexo::updater
