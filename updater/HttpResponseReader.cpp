// The answer's head, its framing and its body, a piece at a time.
#include "updater/HttpResponseReader.h"

#include <algorithm>

namespace vexo::updater {

namespace {

// The head ends with an empty line; lone line feeds are accepted as well as CR LF.
qsizetype headEnd(const QByteArray& head, qsizetype searchFrom)
{
    // Both searches match from the line feed that ends the last header line, so the end lies 3 or
    // 2 bytes further. The earlier match wins, because a later one may already belong to the body.
    const qsizetype crlf = head.indexOf("\n\r\n", searchFrom);
    const qsizetype lf = head.indexOf("\n\n", searchFrom);
    if (crlf < 0)
        return lf < 0 ? -1 : lf + 2;
    if (lf < 0 || crlf < lf)
        return crlf + 3;
    return lf + 2;
}

// Needed beside toLongLong(), which also accepts a sign: "+5" is refused here.
bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

HttpResponseReader::HttpResponseReader(bool toHeadRequest, qsizetype headLimit)
    : toHeadRequest_(toHeadRequest)
    , headLimit_(headLimit)
{
}

// Returns how many of the bytes were used, which can be fewer than given. A call that ends the
// head leaves the body bytes behind it to the next call, so the caller must offer the rest again.
// Once the answer is done or bad, nothing is taken.
qsizetype HttpResponseReader::feed(QByteArrayView bytes, const BodySink& sink)
{
    switch (state_) {
    case State::Head:
        return readHead(bytes);
    case State::Body:
        return framing_ == Framing::Chunked ? readChunked(bytes, sink) : readBody(bytes, sink);
    case State::Done:
    case State::Bad:
    case State::HeadTooLarge:
        break;
    }
    return 0;
}

// Closing is the regular end only for a body without a length. A counted or chunked body still in
// State::Body is cut short, as is an unfinished head.
void HttpResponseReader::connectionClosed()
{
    if (state_ == State::Body)
        state_ = framing_ == Framing::UntilClose ? State::Done : State::Bad;
    else if (state_ == State::Head)
        state_ = State::Bad;
}

qsizetype HttpResponseReader::readHead(QByteArrayView bytes)
{
    // Never more than the bound allows: a head without end must not grow without end.
    const qsizetype room = headLimit_ - headBytes_;
    const qsizetype oldSize = head_.size();
    head_.append(bytes.first(std::min(bytes.size(), room)));
    // The end mark may be split between calls. Its longest form has three bytes, so up to two of
    // them can lie in what was there before.
    const qsizetype end = headEnd(head_, std::max<qsizetype>(0, oldSize - 2));
    if (end < 0) {
        const qsizetype appended = head_.size() - oldSize;
        headBytes_ += appended;
        if (headBytes_ >= headLimit_) {
            state_ = State::HeadTooLarge;
            head_.clear();
        }
        return appended;
    }
    // head_ may also have received bytes behind the end; they are not counted as taken and come
    // back with the next call.
    const qsizetype taken = end - oldSize;
    // Not reset after an interim answer, so all heads of one response share the limit.
    headBytes_ += taken;
    const QByteArray head = head_.left(end);
    head_.clear();
    if (!parseHead(head)) {
        state_ = State::Bad;
        return taken;
    }
    // An interim answer (100 Continue and the like) is followed by the real one.
    if (status_ >= 100 && status_ < 200 && status_ != 101) {
        headers_.clear();
        return taken;
    }

    const QByteArray encoding = header("transfer-encoding").trimmed().toLower();
    const QList<QByteArray> lengths = headers("content-length");
    // The order matters: these answers have no body even if their headers announce one, and a
    // transfer encoding overrides any content length.
    if (toHeadRequest_ || status_ == 204 || status_ == 304 || (status_ >= 100 && status_ < 200)) {
        framing_ = Framing::None;
    } else if (!encoding.isNull()) {
        // The last coding decides: "gzip, chunked" is read in chunks, "gzip" alone until the
        // connection closes.
        framing_ = encoding.endsWith("chunked") ? Framing::Chunked : Framing::UntilClose;
    } else if (!lengths.isEmpty()) {
        const QByteArray first = lengths.first().trimmed();
        bool ok = false;
        const qint64 length = first.toLongLong(&ok);
        ok = ok && isDigits(first);
        // Repeated lengths are accepted only as the same text: 5 and 5 pass, 5 and 6 make the
        // answer bad, since its end would be ambiguous.
        for (const QByteArray& other : lengths)
            ok = ok && other.trimmed() == first;
        if (!ok || length < 0) {
            state_ = State::Bad;
            return taken;
        }
        framing_ = Framing::Length;
        length_ = remaining_ = length;
    } else {
        framing_ = Framing::UntilClose;
    }
    // An answer without body bytes must be finished here, because no further bytes need arrive to
    // finish it.
    state_ = framing_ == Framing::None || (framing_ == Framing::Length && remaining_ == 0) ? State::Done
                                                                                            : State::Body;
    return taken;
}

bool HttpResponseReader::parseHead(const QByteArray& head)
{
    QList<QByteArray> lines = head.split('\n');
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    const QByteArray& statusLine = lines.value(0);
    // "HTTP/1.1" fills places 0 to 7, the blank is at 8 and the code at 9 to 11. So 12 characters
    // are enough, and the reason text may be missing.
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ')
        return false;
    const QByteArrayView code = QByteArrayView(statusLine).sliced(9, 3);
    if (!isDigits(code) || (statusLine.size() > 12 && statusLine[12] != ' '))
        return false;
    status_ = code.toByteArray().toInt();
    headers_.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // Refuses a line without a colon or with nothing before it, and with it the whole head.
        if (colon <= 0)
            return false;
        headers_.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

QByteArray HttpResponseReader::header(QByteArrayView name) const
{
    for (const auto& h : headers_) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

// Returns every value in the order received, where header() stops at the first; the length check
// needs them all.
QList<QByteArray> HttpResponseReader::headers(QByteArrayView name) const
{
    QList<QByteArray> values;
    for (const auto& h : headers_) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            values.append(h.second);
    }
    return values;
}

qsizetype HttpResponseReader::readBody(QByteArrayView bytes, const BodySink& sink)
{
    qsizetype taken = bytes.size();
    // Bytes beyond the announced length stay with the caller.
    if (framing_ == Framing::Length)
        taken = qsizetype(std::min<qint64>(taken, remaining_));
    // When the sink refuses, the bytes count as taken but remaining_ and the state stay as they
    // were, so feeding must not go on after that.
    if (taken > 0 && !sink(bytes.first(taken)))
        return taken;
    if (framing_ == Framing::Length) {
        remaining_ -= taken;
        if (remaining_ == 0)
            state_ = State::Done;
    }
    return taken;
}

// Gathers a line in line_ over as many calls as it takes; true once its line feed is in. The limit
// counts the line feed too, and a longer line makes the answer bad instead of growing the buffer.
bool HttpResponseReader::collectLine(QByteArrayView bytes, qsizetype& taken)
{
    const qsizetype newline = bytes.indexOf('\n');
    const qsizetype take = newline < 0 ? bytes.size() : newline + 1;
    if (line_.size() + take > kChunkLineLimit) {
        state_ = State::Bad;
        taken = take;
        return false;
    }
    line_.append(bytes.first(take));
    taken = take;
    return newline >= 0;
}

// Steps from Size to Data to DataEnd and back to Size. For "5", "hello", an empty line and "0", it
// passes on five bytes, checks the empty line and ends at the zero.
qsizetype HttpResponseReader::readChunked(QByteArrayView bytes, const BodySink& sink)
{
    qsizetype at = 0;
    while (at < bytes.size() && state_ == State::Body) {
        const QByteArrayView rest = bytes.sliced(at);
        if (chunkStep_ == ChunkStep::Data) {
            const qsizetype take = qsizetype(std::min<qint64>(rest.size(), remaining_));
            at += take;
            if (!sink(rest.first(take)))
                return at;
            remaining_ -= take;
            if (remaining_ == 0)
                chunkStep_ = ChunkStep::DataEnd;
            continue;
        }
        qsizetype taken = 0;
        const bool complete = collectLine(rest, taken);
        at += taken;
        // Either the bytes are used up or the state is Bad; the loop condition ends the loop in
        // both cases.
        if (!complete)
            continue;
        // Empties line_ as well, so the next line starts afresh.
        const QByteArray line = std::exchange(line_, QByteArray()).trimmed();
        if (chunkStep_ == ChunkStep::DataEnd) {
            if (!line.isEmpty())
                state_ = State::Bad;
            chunkStep_ = ChunkStep::Size;
            continue;
        }
        // What follows a semicolon is ignored: "1a;x=y" is a chunk of 26 bytes.
        const qsizetype extension = line.indexOf(';');
        const QByteArray size = (extension < 0 ? line : line.left(extension)).trimmed();
        // Fifteen hexadecimal digits always fit in 63 bits, so the number cannot overflow.
        bool ok = !size.isEmpty() && size.size() <= 15;
        const qint64 length = ok ? size.toLongLong(&ok, 16) : 0;
        if (!ok || length < 0) {
            state_ = State::Bad;
        } else if (length == 0) {
            // The trailers after the last chunk carry nothing we use.
            state_ = State::Done;
        } else {
            remaining_ = length;
            chunkStep_ = ChunkStep::Data;
        }
    }
    // Less than bytes.size() when the answer ended or went bad on the way; what follows the zero
    // size line is not taken.
    return at;
}

} // namespace vexo::updater
