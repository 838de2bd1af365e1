// A small HTTP/1.1 server on 127.0.0.1 for the updater's tests: answers HEAD and GET from a table
// of routes with a chosen status, headers and body, and keeps every request it saw. A route can
// also be hostile: never answer, trickle its body byte by byte, never stop sending its body, or
// never end its head. With a certificate it speaks TLS.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

#include <memory>

namespace vexo::test {

class LoopbackHttpServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        int headStatus = 0;      // status of a HEAD request; 0: the same as GET
        bool withLength = true;  // Content-Length, else the end of the connection ends the body
        bool silent = false;     // accept the request, never answer
        int trickleMs = 0;       // the body one byte at a time, one every trickleMs
        bool endless = false;    // the body over and over, never ending (no Content-Length)
        bool endlessHead = false; // header lines without end, at full speed or trickled
    };
    struct Request {
        QByteArray method;
        QByteArray target;                   // path and query as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray path() const { return target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')); }
    };

    LoopbackHttpServer();
    // Over TLS with this certificate and key.
    LoopbackHttpServer(const QSslCertificate& certificate, const QSslKey& key);

    // "http://127.0.0.1:<port>", or https
    QString base() const;
    void route(const QByteArray& path, const Response& response) { routes_[path] = response; }
    void serve(const QByteArray& path, const QByteArray& body) { route(path, Response{200, body}); }

    // Every request seen, in order, as "METHOD path".
    QStringList log() const;
    QList<Request> requests;
    // Connections the other side has not closed yet.
    int openConnections() const;

private:
    void listen();
    void accept();
    void answer(class QTcpSocket* socket, const Request& request);

    std::unique_ptr<QTcpServer> server_;
    QString scheme_ = QStringLiteral("http");
    QHash<QByteArray, Response> routes_;
};

// An address on this machine where nothing listens.
QString closedLoopbackAddress();

} // namespace vexo::test
