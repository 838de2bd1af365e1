// The loopback server: one request per connection, answered at once from the route table.
#include "tests/updater/LoopbackHttpServer.h"

#include <QTcpSocket>

#include <memory>

namespace vexo::test {

namespace {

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
{
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                Request request;
                if (parseRequest(buffer->left(end), request)) {
                    requests.append(request);
                    answer(socket, request);
                }
                buffer->clear();
            });
        }
    });
}

QString LoopbackHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort());
}

QStringList LoopbackHttpServer::log() const
{
    QStringList lines;
    for (const Request& r : requests)
        lines.append(QString::fromLatin1(r.method + ' ' + r.path()));
    return lines;
}

void LoopbackHttpServer::answer(QTcpSocket* socket, const Request& request)
{
    const auto found = routes_.constFind(request.path());
    const Response response = found != routes_.constEnd() ? *found : Response{404, "no such page"};
    if (response.silent)
        return;
    const bool head = request.method == "HEAD";
    const int status = head && response.headStatus ? response.headStatus : response.status;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (response.withLength)
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    out += "Connection: close\r\n";
    for (const auto& header : response.headers)
        out += header.first + ": " + header.second + "\r\n";
    out += "\r\n";
    if (!head)
        out += response.body;
    socket->write(out);
    socket->disconnectFromHost();
}

QString closedLoopbackAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace vexo::test
