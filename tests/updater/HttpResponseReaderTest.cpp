// The HTTP answer reader on whole answers, each fed at once and byte by byte: framing, interim
// answers, and the bounds on a head without end and on broken framing.
#include "updater/HttpResponseReader.h"

#include <gtest/gtest.h>

using vexo::updater::HttpResponseReader;
using State = HttpResponseReader::State;

namespace {

// What one run left behind, collected so that the same answer can be compared across piece sizes.
struct Outcome {
    State state;
    int status;
    QByteArray body;
    qsizetype taken; // bytes of the input the reader took
};

// Feeds the answer in pieces of the given size; the connection ends after it when told.
Outcome read(const QByteArray& answer, qsizetype piece, bool closed, bool toHead = false)
{
    // The bound of 1024 bytes for the head is small enough for the endless heads below, of about
    // 2000 bytes, to run into it.
    HttpResponseReader reader(toHead, 1024);
    QByteArray body;
    qsizetype taken = 0;
    const auto sink = [&](QByteArrayView bytes) {
        body.append(bytes);
        return true;
    };
    // The piece size must be above zero, or the loop would not advance.
    for (qsizetype at = 0; at < answer.size(); at += piece) {
        const QByteArrayView chunk = QByteArrayView(answer).sliced(at, std::min(piece, answer.size() - at));
        qsizetype used = 0;
        // The reader stops at the end of the head; the caller then goes on.
        while (used < chunk.size()) {
            // feed may take less than it is offered, so the rest of the chunk is offered again
            // from where it stopped. Without this, body bytes that share a chunk with the end of
            // the head would be lost.
            const qsizetype n = reader.feed(chunk.sliced(used), sink);
            // A reader that is done or has failed takes nothing more; without the break this loop
            // would not end.
            if (n == 0)
                break;
            used += n;
        }
        taken += used;
    }
    // The end of the connection completes a body that has no length, but turns a body short of its
    // length, or a head cut off midway, into Bad.
    if (closed)
        reader.connectionClosed();
    return {reader.state(), reader.status(), body, taken};
}

TEST(HttpResponseReader, FramingBoundsAndBrokenAnswers)
{
    const QByteArray head200 = "HTTP/1.1 200 OK\r\n";
    // Closed tells whether the connection ends after the answer, and toHead whether it answers a
    // HEAD request, where a Content-Length announces no body to wait for.
    const struct {
        const char* what;
        QByteArray answer;
        bool closed;
        bool toHead;
        State state;
        // Stays 0 until a whole head has been accepted: the answer cut off in "Content-Le" has
        // already shown its 200 and still expects 0. After endless interim answers it is the 100
        // of the last one read.
        int status;
        // Holds what reached the sink, even if the answer turns out Bad later: "ab" arrives before
        // the missing line end after its chunk is noticed. Chunk sizes are hexadecimal, so "A"
        // announces the ten bytes 0123456789; the extension ";x=y" and the trailer "T: 1" do not
        // appear.
        QByteArray body;
    } cases[] = {
        {"length", head200 + "Content-Length: 5\r\n\r\nhello", false, false, State::Done, 200, "hello"},
        {"length, more follows", head200 + "Content-Length: 2\r\n\r\nhello", false, false, State::Done, 200, "he"},
        {"length, cut short", head200 + "Content-Length: 9\r\n\r\nhello", true, false, State::Bad, 200, "hello"},
        {"empty body", head200 + "Content-Length: 0\r\n\r\n", false, false, State::Done, 200, ""},
        {"up to the end", head200 + "\r\nhello", true, false, State::Done, 200, "hello"},
        {"up to the end, still open", head200 + "\r\nhello", false, false, State::Body, 200, "hello"},
        {"bare line feeds", "HTTP/1.0 200 OK\nContent-Length: 2\n\nhi", false, false, State::Done, 200, "hi"},
        {"chunked", head200 + "Transfer-Encoding: chunked\r\n\r\n5;x=y\r\nhello\r\nA\r\n0123456789\r\n0\r\nT: 1\r\n\r\n",
         false, false, State::Done, 200, "hello0123456789"},
        {"chunked wins over length", head200 + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n",
         false, false, State::Done, 200, "ab"},
        {"interim answer first", "HTTP/1.1 100 Continue\r\n\r\n" + head200 + "Content-Length: 2\r\n\r\nok", false,
         false, State::Done, 200, "ok"},
        {"HEAD has no body", head200 + "Content-Length: 600000000\r\n\r\n", false, true, State::Done, 200, ""},
        {"error status head", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\n", false, false, State::Body, 404, ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, false, State::Bad, 0, ""},
        {"status not a number", "HTTP/1.1 2x0 OK\r\n\r\n", false, false, State::Bad, 0, ""},
        {"header without colon", head200 + "nonsense\r\n\r\n", false, false, State::Bad, 200, ""},
        {"two lengths", head200 + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc", false, false, State::Bad, 200, ""},
        {"negative length", head200 + "Content-Length: -1\r\n\r\n", false, false, State::Bad, 200, ""},
        {"chunk size not hex", head200 + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", false, false, State::Bad, 200, ""},
        {"chunk without its line end", head200 + "Transfer-Encoding: chunked\r\n\r\n2\r\nabX\r\n", false, false,
         State::Bad, 200, "ab"},
        {"chunk size line without end", head200 + "Transfer-Encoding: chunked\r\n\r\n" + QByteArray(2000, '0'),
         false, false, State::Bad, 200, ""},
        {"closed within the head", head200 + "Content-Le", true, false, State::Bad, 0, ""},
        {"head without end", head200 + QByteArray(2000, 'h'), false, false, State::HeadTooLarge, 0, ""},
        {"header lines without end", head200 + QByteArray("X: y\r\n").repeated(300), false, false,
         State::HeadTooLarge, 0, ""},
        {"interim answers without end", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(100), false, false,
         State::HeadTooLarge, 100, ""},
    };
    for (const auto& c : cases) {
        // Single bytes split each line end and chunk size, and sevens cut at places unrelated to
        // the framing; the result must not depend on either.
        for (const qsizetype piece : {c.answer.size(), qsizetype(1), qsizetype(7)}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const Outcome o = read(c.answer, piece, c.closed, c.toHead);
            EXPECT_EQ(o.state, c.state);
            EXPECT_EQ(o.status, c.status);
            EXPECT_EQ(o.body, c.body);
            // A head without end is never kept beyond its bound.
            if (c.state == State::HeadTooLarge) {
                // The bound covers interim heads together: each has 25 bytes, so 40 of them fit
                // into 1024 and the hundred sent do not.
                EXPECT_LE(o.taken, 1024);
            }
        }
    }
}

TEST(HttpResponseReader, StopsAtTheHeadAndReadsHeadersCaseInsensitively)
{
    HttpResponseReader reader(false);
    const QByteArray answer = "HTTP/1.1 302 Found\r\nLocation: /next\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\n"
                              "Content-Length: 4\r\n\r\nbody";
    int pieces = 0;
    // The sink counts its calls and returns true, so a count of 0 proves that no body byte was
    // handed over along with the head.
    const qsizetype taken = reader.feed(answer, [&](QByteArrayView) { return ++pieces > 0; });
    EXPECT_EQ(taken, answer.size() - 4); // the body waits until the caller has seen the head
    EXPECT_EQ(pieces, 0);
    // The head alone moves the reader on to Body, so status and headers can be read before any of
    // the body is fed.
    EXPECT_EQ(reader.state(), State::Body);
    EXPECT_EQ(reader.status(), 302);
    EXPECT_EQ(reader.header("LOCATION"), QByteArray("/next"));
    // Both spellings of the name are found, with the values in the order they arrived.
    EXPECT_EQ(reader.headers("set-cookie"), (QList<QByteArray>{"a=1", "b=2"}));
    EXPECT_EQ(reader.contentLength(), 4);
    // A header that was not sent gives a null array, which a caller can tell from one sent empty.
    EXPECT_TRUE(reader.header("content-type").isNull());
}

} // namespace
