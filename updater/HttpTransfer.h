// The updater's HTTP/1.1 client: one request at a time, a page into memory, a HEAD request, or a
// body handed on piece by piece. Every call returns at once; the result comes with finished().
// Each request is bounded in bytes and in time, its head as well as its body, so a server that
// stalls, trickles or never stops talking still ends it; and the connection is read only as fast
// as the body is taken, so no answer piles up in memory.
#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkCookieJar>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <functional>

namespace vexo::updater {

struct TransferResult {
    enum class Outcome {
        Ok,
        HttpError, // the server answered with a status of 400 or more; its body is not read
        Refused,   // we stopped it: too large, too slow, redirected to an address we do not use,
                   // not writable, a head without end
        TlsFailed, // no trustworthy encrypted connection
        Failed,    // connection, name, time-out, not an HTTP answer
    };
    Outcome outcome = Outcome::Failed;
    int httpStatus = 0;
    QByteArray body;         // get() only
    QString contentType;
    QByteArray sha256;       // of the body as received (get and getInto)
    qint64 bytes = 0;
    QString reason;          // German, for the message line; empty for Ok
    QString tlsErrors;       // TlsFailed: why, in Qt's words

    bool ok() const { return outcome == Outcome::Ok; }
};

// How much a request may bring and how long it may take; 0 leaves a bound out.
struct TransferLimits {
    qint64 maxBytes = 0;       // of the body
    QString tooLarge;          // why a larger body is refused; "larger than announced" when empty
    int idleMs = 0;            // without a byte moving, connecting included
    int overallMs = 0;         // for the whole request
    int headMs = 0;            // from the start of each hop until the answer's head is complete
    int progressWindowMs = 0;  // every such stretch of time must bring minimumBytes
    qint64 minimumBytes = 0;
};

class HttpTransfer : public QObject {
    Q_OBJECT
public:
    // The headers every request carries.
    static const QByteArray kAccept;
    static const QByteArray kUserAgent;

    // Takes the next piece of the body; returns why it could not, or an empty text.
    using Sink = std::function<QString(const QByteArray&)>;

    explicit HttpTransfer(QObject* parent = nullptr);
    ~HttpTransfer() override;

    // Certificates trusted beside the system's (tests with their own authority).
    void trustAlso(const QList<QSslCertificate>& authorities) { extraAuthorities_ = authorities; }

    // A request still running is cancelled first.
    void get(const QUrl& address, const TransferLimits& limits);
    void head(const QUrl& address, const TransferLimits& limits);
    // The body goes to the sink as it arrives; nothing of an error page does.
    void getInto(const QUrl& address, const TransferLimits& limits, Sink sink);

    // Stops the running request at once; finished() does not follow.
    void cancel();
    bool isRunning() const { return running_ != nullptr; }

Q_SIGNALS:
    // Bytes of the body received so far.
    void progress(qint64 bytes);
    void finished(const vexo::updater::TransferResult& result);

private:
    class Running;
    void begin(const QByteArray& method, const QUrl& address, const TransferLimits& limits, Sink sink,
               bool keepBody);
    void complete(Running* running, const TransferResult& result);

    QNetworkCookieJar cookies_;
    QList<QSslCertificate> extraAuthorities_;
    Running* running_ = nullptr;
};

} // namespace vexo::updater
