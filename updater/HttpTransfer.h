// The updater's HTTP client: a page into memory, a HEAD request, a body into a file. Each call
// returns when its request has ended; events keep being processed meanwhile, so the window that
// waits keeps painting (it blocks its own input while it waits).
#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>

class QIODevice;
class QNetworkReply;

namespace vexo::updater {

struct TransferResult {
    enum class Outcome {
        Ok,
        HttpError, // the server answered with a status of 400 or more
        Refused,   // we stopped it: too large, redirected to an address we do not use, not writable
        Failed,    // connection, name, time-out, TLS
    };
    Outcome outcome = Outcome::Failed;
    int httpStatus = 0;
    QByteArray body;         // get() only
    QString contentType;
    QByteArray sha256;       // of the body as received (get and getToFile)
    qint64 bytes = 0;
    QString reason;          // German, for the message line; empty for Ok

    bool ok() const { return outcome == Outcome::Ok; }
};

class HttpTransfer : public QObject {
    Q_OBJECT
public:
    // The headers every request carries.
    static const QByteArray kAccept;
    static const QByteArray kUserAgent;

    explicit HttpTransfer(QObject* parent = nullptr);

    // Gives up when no byte moves for this long (connecting included); 0 waits for ever.
    void setTimeout(int milliseconds) { timeoutMs_ = milliseconds; }

    TransferResult get(const QUrl& address, qint64 limit);
    TransferResult head(const QUrl& address);
    // The body goes into the open device as it arrives, never more than limit bytes; nothing of
    // an error page is written.
    TransferResult getToFile(const QUrl& address, QIODevice& file, qint64 limit);

Q_SIGNALS:
    // Bytes of the body received so far.
    void progress(qint64 bytes);

private:
    QNetworkRequest request(const QUrl& address) const;
    TransferResult run(QNetworkReply* reply, QIODevice* sink, qint64 limit, bool keepBody);

    QNetworkAccessManager manager_;
    int timeoutMs_ = 0;
};

} // namespace vexo::updater
