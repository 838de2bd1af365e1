// The loopback server: one request per connection, answered from the route table.
#include "tests/updater/LoopbackHttpServer.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace vexo::test {

namespace {

// Turns requests into scripted answers, driven by socket signals and timers in the event loop of
// the thread that made the server. listen binds a port, accept gives a connection its buffer and
// collects bytes up to the blank line, parseRequest fills a Request, and answer looks up its path
// in routes_ and writes. The table is read at that moment, so a route has to be registered before
// its request is complete, or the reply is 404. Timers and slots hang on the socket and end with
// it.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// Splits at line feeds and trims the carriage returns away. "GET /page?a=1 HTTP/1.1" gives the
// method GET and the target /page?a=1; a first line with fewer than two words returns false, and
// accept then drops the request unanswered.
bool parseRequest(const QByteArray& head, LoopbackHttpServer::Request& request)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    if (first.size() < 2)
        return false;
    request.method = first[0];
    request.target = first[1];
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
    }
    return true;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer()
    : server_(std::make_unique<QTcpServer>())
{
    listen();
}

LoopbackHttpServer::LoopbackHttpServer(const QSslCertificate& certificate, const QSslKey& key)
    : scheme_(QStringLiteral("https"))
{
    // Set up as a QSslServer before it goes into server_, because the base class QTcpServer has no
    // TLS configuration.
    auto tls = std::make_unique<QSslServer>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    // The server asks the client for no certificate.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    tls->setSslConfiguration(configuration);
    server_ = std::move(tls);
    listen();
}

void LoopbackHttpServer::listen()
{
    // Without a port number the system picks a free one, so servers running side by side do not
    // collide; base() reports it.
    server_->listen(QHostAddress::LocalHost);
    // A TLS server offers a connection only once its handshake is done.
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] { accept(); });
    // Both signals may come for the same connection. accept takes connections until none is left,
    // so the second call simply finds nothing.
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] { accept(); });
}

void LoopbackHttpServer::accept()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        // A head can arrive in several reads. The lambda shares ownership of the buffer, which
        // lives as long as the connection to readyRead.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            Request request;
            if (parseRequest(buffer->left(end), request)) {
                // Recorded before answering, so requests and log() also hold requests to silent
                // routes and unknown paths.
                requests.append(request);
                answer(socket, request);
            }
            buffer->clear();
        });
    }
}

QString LoopbackHttpServer::base() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(scheme_).arg(server_->serverPort());
}

QStringList LoopbackHttpServer::log() const
{
    QStringList lines;
    for (const Request& r : requests)
        lines.append(QString::fromLatin1(r.method + ' ' + r.path()));
    return lines;
}

int LoopbackHttpServer::openConnections() const
{
    int open = 0;
    // The accepted sockets are children of the QTcpServer. Those already disconnected but still
    // waiting for deleteLater are left out by their state.
    for (const QTcpSocket* socket : server_->findChildren<QTcpSocket*>())
        open += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    return open;
}

namespace {

// Writes as fast as the other side reads, a piece at a time, for ever. Queued, so that the client
// in the same event loop gets its turn where writes never wait (under wine).
void keepWriting(QTcpSocket* socket, const QByteArray& piece)
{
    // Stops once 256 KiB are waiting, which takes four pieces of 64 KiB, and bytesWritten starts
    // it again. Without the bound the loop would fill the memory before the event loop could send
    // anything.
    const auto more = [socket, piece] {
        while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024)
            socket->write(piece);
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more, Qt::QueuedConnection);
    // The first round is called directly, since no bytesWritten comes before something was
    // written.
    more();
}

} // namespace

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    const auto found = routes_.constFind(request.path());
    const Response response = found != routes_.constEnd() ? *found : Response{404, "no such page"};
    if (response.silent)
        return;
    // The blank line that ends a head is not sent here, so the route's headers and body play no
    // part.
    if (response.endlessHead) {
        const QByteArray line = "X-Filler: " + QByteArray(70, 'h') + "\r\n";
        socket->write("HTTP/1.1 " + QByteArray::number(response.status) + " OK\r\n");
        if (response.trickleMs <= 0)
            return keepWriting(socket, line);
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        // Runs through the line a byte at a time and starts over: it has 82 bytes, so the byte
        // counted 82 is again the X at index 0.
        QObject::connect(timer, &QTimer::timeout, socket, [socket, line, sent] {
            socket->write(line.mid((*sent)++ % line.size(), 1));
        });
        timer->start(response.trickleMs);
        return;
    }
    const bool head = request.method == "HEAD";
    // headStatus applies to HEAD alone, and 0 falls back to status.
    const int status = head && response.headStatus ? response.headStatus : response.status;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    // A HEAD gets the length of the body that GET would send. An endless body has no length to
    // announce, whatever withLength says.
    if (response.withLength && !response.endless)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& header : response.headers)
        out += header.first + ": " + header.second + "\r\n";
    out += "\r\n";
    const QByteArray body = head ? QByteArray() : response.body;
    // HEAD and empty bodies are answered at once even on trickling or endless routes. This also
    // keeps body.size() from being zero in the modulo below.
    if (body.isEmpty() || (!response.trickleMs && !response.endless)) {
        socket->write(out + body);
        // The socket closes only after the pending bytes are out; without Content-Length this
        // close marks the end of the body.
        socket->disconnectFromHost();
        return;
    }
    socket->write(out);
    if (response.trickleMs > 0) {
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent, endless = response.endless] {
            socket->write(body.mid(*sent % body.size(), 1));
            // An endless body starts over through the modulo; any other closes the connection
            // after its last byte.
            if (++*sent == body.size() && !endless) {
                timer->stop();
                socket->disconnectFromHost();
            }
        });
        timer->start(response.trickleMs);
        return;
    }
    keepWriting(socket, body);
}

QString closedLoopbackAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    // Read before close, after which serverPort returns 0. The port is not reserved, so the
    // address holds only until another program takes it.
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace vexo::test
