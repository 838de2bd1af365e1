// Requests over a socket of our own, one connection per request, followed by signals and timers
// alone: no request waits in a loop of its own, so the window and a cancel stay live throughout.
// The socket lives on this thread, so ending a request closes its connection at once.
#include "updater/HttpTransfer.h"

#include "shared/ResourceStrings.h"
#include "updater/HttpResponseReader.h"
#include "updater/UpdateLogic.h"

#include <QCryptographicHash>
#include <QNetworkCookie>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#include <memory>
#include <optional>

namespace vexo::updater {

const QByteArray HttpTransfer::kAccept = QByteArrayLiteral("text/html, */*");
const QByteArray HttpTransfer::kUserAgent = QByteArrayLiteral("Mozilla/3.0 (compatible; Indy Library)");

namespace {

// What the socket takes from the system before we have read it. A full buffer leaves the rest
// with the sender, so a body arriving faster than it can be written waits there.
constexpr qint64 kSocketBuffer = 256 * 1024;
constexpr int kMaxRedirects = 10;

bool isSuccess(int status)
{
    return status >= 200 && status < 300;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

// One request, through its redirects, with what has come of it so far. Owns the socket and the
// timers; goes with deleteLater, because it ends inside the socket's own signals.
class HttpTransfer::Running : public QObject {
public:
    Running(HttpTransfer& owner, QByteArray method, const TransferLimits& limits, Sink sink, bool keepBody)
        : QObject(&owner)
        , owner_(owner)
        , method_(std::move(method))
        , limits_(limits)
        , sink_(std::move(sink))
        , keepBody_(keepBody)
    {
        for (QTimer* timer : {&overall_, &idle_, &head_})
            timer->setSingleShot(true);
        connect(&overall_, &QTimer::timeout, this, [this] { timeOut(); });
        connect(&idle_, &QTimer::timeout, this, [this] { timeOut(); });
        connect(&head_, &QTimer::timeout, this, [this] { timeOut(); });
        connect(&window_, &QTimer::timeout, this, [this] {
            if (bytes_ - bytesAtWindowStart_ < limits_.minimumBytes)
                return end(TransferResult::Outcome::Refused, QString::fromUtf16(rs::DownloadTooSlow));
            bytesAtWindowStart_ = bytes_;
        });
        if (limits_.overallMs > 0)
            overall_.start(limits_.overallMs);
        if (limits_.progressWindowMs > 0 && limits_.minimumBytes > 0)
            window_.start(limits_.progressWindowMs);
    }

    // The socket must not call back into a half destroyed request.
    ~Running() override { stop(); }

    void open(const QUrl& address);
    // Closes the connection at once; nothing is reported.
    void stop();

private:
    void closeConnection();
    void sendRequest();
    void readSome();
    // False when this answer is not read on: it ended the request or redirected it.
    bool headArrived();
    bool take(QByteArrayView piece);
    void connectionEnded();
    void socketFailed(QAbstractSocket::SocketError error);
    void timeOut() { end(TransferResult::Outcome::Failed, QString::fromUtf16(rs::DownloadTimeout)); }
    void restartIdle()
    {
        if (limits_.idleMs > 0)
            idle_.start(limits_.idleMs);
    }
    void end(TransferResult::Outcome outcome, const QString& reason);

    HttpTransfer& owner_;
    QByteArray method_;
    TransferLimits limits_;
    Sink sink_;
    bool keepBody_;

    QUrl address_;
    int hops_ = 0;
    std::unique_ptr<QTcpSocket> socket_;
    std::optional<HttpResponseReader> reader_;
    bool ended_ = false;
    QList<QSslError> sslErrors_;

    QCryptographicHash hash_{QCryptographicHash::Sha256};
    QByteArray body_;
    qint64 bytes_ = 0;
    qint64 bytesAtWindowStart_ = 0;

    QTimer overall_;
    QTimer idle_;
    QTimer head_;
    QTimer window_;
};

void HttpTransfer::Running::open(const QUrl& address)
{
    closeConnection();
    address_ = address;
    reader_.emplace(method_ == "HEAD");
    sslErrors_.clear();
    const bool tls = address.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
    if (tls) {
        auto* socket = new QSslSocket;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (!owner_.extraAuthorities_.isEmpty())
            configuration.addCaCertificates(owner_.extraAuthorities_);
        socket->setSslConfiguration(configuration);
        connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) { sslErrors_ += errors; });
        connect(socket, &QSslSocket::encrypted, this, [this] { sendRequest(); });
        socket_.reset(socket);
    } else {
        socket_ = std::make_unique<QTcpSocket>();
        connect(socket_.get(), &QTcpSocket::connected, this, [this] { sendRequest(); });
    }
    socket_->setReadBufferSize(kSocketBuffer);
    connect(socket_.get(), &QTcpSocket::readyRead, this, [this] { readSome(); });
    connect(socket_.get(), &QTcpSocket::disconnected, this, [this] { connectionEnded(); });
    connect(socket_.get(), &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) { socketFailed(e); });

    restartIdle();
    if (limits_.headMs > 0)
        head_.start(limits_.headMs);
    const quint16 port = quint16(address.port(tls ? 443 : 80));
    if (tls)
        static_cast<QSslSocket*>(socket_.get())->connectToHostEncrypted(address.host(), port);
    else
        socket_->connectToHost(address.host(), port);
}

void HttpTransfer::Running::stop()
{
    ended_ = true;
    overall_.stop();
    window_.stop();
    closeConnection();
}

void HttpTransfer::Running::closeConnection()
{
    idle_.stop();
    head_.stop();
    if (socket_) {
        disconnect(socket_.get(), nullptr, this, nullptr);
        socket_->abort();
        // Deleted later: this may run inside one of the socket's own signals.
        socket_.release()->deleteLater();
    }
}

void HttpTransfer::Running::sendRequest()
{
    restartIdle();
    QByteArray target = address_.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment);
    if (target.isEmpty())
        target = "/";
    QByteArray request = method_ + ' ' + target + " HTTP/1.1\r\n";
    request += "Host: " + address_.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1() + "\r\n";
    request += "Accept: " + kAccept + "\r\n";
    request += "User-Agent: " + kUserAgent + "\r\n";
    QList<QByteArray> cookies;
    for (const QNetworkCookie& cookie : owner_.cookies_.cookiesForUrl(address_))
        cookies.append(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    if (!cookies.isEmpty())
        request += "Cookie: " + cookies.join("; ") + "\r\n";
    // One request per connection: the connection's end is the end of the request.
    request += "Connection: close\r\n\r\n";
    socket_->write(request);
}

void HttpTransfer::Running::readSome()
{
    restartIdle();
    // All the socket holds, never more than its bounded buffer: each piece goes on before the
    // socket takes more. Reading it empty is also what lets the socket read on.
    while (!ended_ && socket_ && socket_->bytesAvailable() > 0) {
        const QByteArray piece = socket_->readAll();
        qsizetype at = 0;
        while (!ended_ && at < piece.size()) {
            const bool hadHead = reader_->hasHead();
            at += reader_->feed(QByteArrayView(piece).sliced(at), [this](QByteArrayView p) { return take(p); });
            if (ended_)
                return;
            switch (reader_->state()) {
            case HttpResponseReader::State::HeadTooLarge:
                return end(TransferResult::Outcome::Refused, QString::fromUtf16(rs::DownloadHeadTooLarge));
            case HttpResponseReader::State::Bad:
                return end(TransferResult::Outcome::Failed, QString::fromUtf16(rs::DownloadBadAnswer));
            default:
                break;
            }
            // A redirect opens a new connection: what is left of this one is not read.
            if (!hadHead && reader_->hasHead() && !headArrived())
                return;
            if (reader_->state() == HttpResponseReader::State::Done)
                return end(TransferResult::Outcome::Ok, QString());
        }
    }
}

bool HttpTransfer::Running::headArrived()
{
    using Outcome = TransferResult::Outcome;
    head_.stop();
    const int status = reader_->status();
    for (const QByteArray& cookie : reader_->headers("set-cookie"))
        owner_.cookies_.setCookiesFromUrl(QNetworkCookie::parseCookies(cookie), address_);

    // An error page is not read at all: its status says all we use, and its body may not end.
    if (status >= 400) {
        end(Outcome::HttpError, rs::format(rs::DownloadHttpStatus, {QString::number(status)}));
        return false;
    }
    const QByteArray location = reader_->header("location");
    if (isRedirect(status) && !location.isEmpty()) {
        // Every hop must pass the same address rule as the first request.
        const QUrl target = address_.resolved(QUrl::fromEncoded(location));
        if (!isAllowedAddress(target))
            end(Outcome::Refused, rs::format(rs::DownloadInsecureAddress, {target.toDisplayString()}));
        else if (++hops_ > kMaxRedirects)
            end(Outcome::Refused, QString::fromUtf16(rs::DownloadTooManyRedirects));
        else
            open(target);
        return false;
    }
    if (!isSuccess(status)) {
        end(Outcome::Failed, rs::format(rs::DownloadHttpStatus, {QString::number(status)}));
        return false;
    }
    const qint64 length = reader_->contentLength();
    if (limits_.maxBytes > 0 && length > limits_.maxBytes) {
        end(Outcome::Refused, limits_.tooLarge.isEmpty() ? QString::fromUtf16(rs::DownloadTooLarge) : limits_.tooLarge);
        return false;
    }
    return true;
}

bool HttpTransfer::Running::take(QByteArrayView piece)
{
    if (limits_.maxBytes > 0 && bytes_ + piece.size() > limits_.maxBytes) {
        end(TransferResult::Outcome::Refused,
            limits_.tooLarge.isEmpty() ? QString::fromUtf16(rs::DownloadTooLarge) : limits_.tooLarge);
        return false;
    }
    bytes_ += piece.size();
    hash_.addData(piece);
    if (keepBody_)
        body_.append(piece);
    if (sink_) {
        const QString problem = sink_(piece.toByteArray());
        if (!problem.isEmpty()) {
            end(TransferResult::Outcome::Refused, problem);
            return false;
        }
    }
    Q_EMIT owner_.progress(bytes_);
    return true;
}

void HttpTransfer::Running::connectionEnded()
{
    if (ended_ || !socket_)
        return;
    readSome(); // what arrived before the end
    if (ended_)
        return;
    reader_->connectionClosed();
    if (reader_->state() == HttpResponseReader::State::Done)
        return end(TransferResult::Outcome::Ok, QString());
    end(TransferResult::Outcome::Failed, QString::fromUtf16(rs::DownloadNoConnection));
}

void HttpTransfer::Running::socketFailed(QAbstractSocket::SocketError error)
{
    if (ended_)
        return;
    if (error == QAbstractSocket::RemoteHostClosedError)
        return connectionEnded();
    if (error == QAbstractSocket::SslHandshakeFailedError || !sslErrors_.isEmpty()) {
        QStringList why;
        for (const QSslError& e : std::as_const(sslErrors_))
            why.append(e.errorString());
        const QString tls = why.isEmpty() ? socket_->errorString() : why.join(QStringLiteral("; "));
        TransferResult result;
        result.outcome = TransferResult::Outcome::TlsFailed;
        result.tlsErrors = tls;
        result.reason = rs::format(rs::DownloadTlsFailed, {tls});
        stop();
        return owner_.complete(this, result);
    }
    end(TransferResult::Outcome::Failed, QString::fromUtf16(rs::DownloadNoConnection));
}

void HttpTransfer::Running::end(TransferResult::Outcome outcome, const QString& reason)
{
    if (ended_)
        return;
    TransferResult result;
    result.outcome = outcome;
    result.reason = reason;
    result.httpStatus = reader_ ? reader_->status() : 0;
    if (reader_ && reader_->hasHead())
        result.contentType = QString::fromLatin1(reader_->header("content-type"));
    if (outcome == TransferResult::Outcome::Ok) {
        result.bytes = bytes_;
        result.body = std::move(body_);
        result.sha256 = hash_.result();
    }
    stop();
    owner_.complete(this, result);
}

HttpTransfer::HttpTransfer(QObject* parent)
    : QObject(parent)
{
}

HttpTransfer::~HttpTransfer()
{
    cancel();
}

void HttpTransfer::get(const QUrl& address, const TransferLimits& limits)
{
    begin("GET", address, limits, {}, true);
}

void HttpTransfer::head(const QUrl& address, const TransferLimits& limits)
{
    begin("HEAD", address, limits, {}, false);
}

void HttpTransfer::getInto(const QUrl& address, const TransferLimits& limits, Sink sink)
{
    begin("GET", address, limits, std::move(sink), false);
}

void HttpTransfer::begin(const QByteArray& method, const QUrl& address, const TransferLimits& limits,
                         Sink sink, bool keepBody)
{
    cancel();
    running_ = new Running(*this, method, limits, std::move(sink), keepBody);
    running_->open(address);
}

void HttpTransfer::complete(Running* running, const TransferResult& result)
{
    if (running_ != running)
        return;
    running_ = nullptr;
    running->deleteLater();
    Q_EMIT finished(result);
}

void HttpTransfer::cancel()
{
    Running* r = std::exchange(running_, nullptr);
    if (!r)
        return;
    r->stop();
    r->deleteLater();
}

} // namespace vexo::updater
