// Reads one HTTP/1.1 answer from its bytes as they arrive: the head, bounded in size, then the
// body by its length, in chunks, or up to the end of the connection. It keeps no more than the
// head and one chunk's size line; the body goes on at once.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>

namespace vexo::updater {

class HttpResponseReader {
public:
    enum class State {
        Head,         // the head is still arriving
        Body,         // the head is complete; body bytes follow
        Done,         // the answer is complete
        Bad,          // not an HTTP answer, or its framing is broken
        HeadTooLarge, // the head, interim answers included, exceeds the bound
    };

    // Far beyond what any web server sends in front of a file; a head this large is an attack.
    static constexpr qsizetype kHeadLimit = 64 * 1024;
    static constexpr qsizetype kChunkLineLimit = 1024;

    // Takes a piece of the body; false stops the reading.
    using BodySink = std::function<bool(QByteArrayView)>;

    // An answer to HEAD has no body, whatever its head says.
    explicit HttpResponseReader(bool toHeadRequest, qsizetype headLimit = kHeadLimit);

    // Takes bytes from the front and returns how many it took. It stops at the end of the head,
    // so that the caller can decide on the answer before any of its body is read, and when the
    // sink refuses a piece.
    qsizetype feed(QByteArrayView bytes, const BodySink& sink);
    // The connection has ended: completes an answer whose body runs up to it.
    void connectionClosed();

    State state() const { return state_; }
    bool hasHead() const { return state_ == State::Body || state_ == State::Done; }

    int status() const { return status_; }
    // The value of the first header of that name (case-insensitive), or a null array.
    QByteArray header(QByteArrayView name) const;
    // All values of the headers of that name, in order.
    QList<QByteArray> headers(QByteArrayView name) const;
    // The announced body length; -1 when the body is chunked or runs to the end of the connection.
    qint64 contentLength() const { return framing_ == Framing::Length ? length_ : -1; }

private:
    enum class Framing { None, Length, Chunked, UntilClose };
    enum class ChunkStep { Size, Data, DataEnd };

    qsizetype readHead(QByteArrayView bytes);
    bool parseHead(const QByteArray& head);
    qsizetype readBody(QByteArrayView bytes, const BodySink& sink);
    qsizetype readChunked(QByteArrayView bytes, const BodySink& sink);
    // Collects one line of a chunked body; true once it is complete.
    bool collectLine(QByteArrayView bytes, qsizetype& taken);

    bool toHeadRequest_;
    qsizetype headLimit_;
    qsizetype headBytes_ = 0; // of every head so far, interim answers included
    State state_ = State::Head;
    QByteArray head_;
    QByteArray line_;
    int status_ = 0;
    QList<QPair<QByteArray, QByteArray>> headers_; // names in lower case
    Framing framing_ = Framing::None;
    ChunkStep chunkStep_ = ChunkStep::Size;
    qint64 length_ = -1;
    qint64 remaining_ = 0; // of the body, or of the current chunk
};

} // namespace vexo::updater
