#include "platform/tcp/LineSplitter.h"

#include <algorithm>
#include <cstring>

LineSplitter::LineSplitter(qsizetype pieceLength) : pieceLength_(std::max<qsizetype>(1, pieceLength)) {}

void LineSplitter::setEol(const QByteArray& eol)
{
    eol_ = eol;
    scanFrom_ = pos_;
}

void LineSplitter::append(const QByteArray& bytes)
{
    if (pos_ > 0) {
        buffer_.remove(0, pos_);
        scanFrom_ -= pos_;
        pos_ = 0;
    }
    buffer_.append(bytes);
}

LineSplitter::Piece LineSplitter::take(qsizetype length, qsizetype skip, bool eol)
{
    Piece piece{buffer_.mid(pos_, length), eol};
    pos_ += length + skip;
    scanFrom_ = pos_;
    if (pos_ == buffer_.size()) {
        buffer_.clear();
        pos_ = scanFrom_ = 0;
    }
    return piece;
}

qsizetype LineSplitter::findEol() const
{
    // The line end's first byte by memchr, then the rest compared: far cheaper per
    // line than a general search for a short line end.
    const char* data = buffer_.constData();
    const qsizetype size = buffer_.size();
    const qsizetype eolSize = eol_.size();
    for (qsizetype at = scanFrom_; at + eolSize <= size;) {
        const void* hit = std::memchr(data + at, eol_.at(0), size_t(size - eolSize + 1 - at));
        if (!hit)
            return -1;
        at = static_cast<const char*>(hit) - data;
        if (std::memcmp(data + at, eol_.constData(), size_t(eolSize)) == 0)
            return at;
        ++at;
    }
    return -1;
}

std::optional<LineSplitter::Piece> LineSplitter::next()
{
    const qsizetype available = buffered();
    if (available == 0)
        return std::nullopt;
    if (eol_.isEmpty())
        return take(std::min(available, pieceLength_), 0, false);

    const qsizetype found = findEol();
    if (found >= 0 && found - pos_ <= pieceLength_)
        return take(found - pos_, eol_.size(), true);
    // A line end that starts at or before the piece length would lie complete within this
    // many bytes; once they are here without one, a full piece goes out.
    if (available >= pieceLength_ + eol_.size())
        return take(pieceLength_, 0, false);
    // An incomplete line end can only start in the last eol-1 bytes: scan from there next time.
    scanFrom_ = std::max(pos_, buffer_.size() - eol_.size() + 1);
    return std::nullopt;
}

std::optional<LineSplitter::Piece> LineSplitter::takeRest()
{
    const qsizetype available = buffered();
    if (available == 0)
        return std::nullopt;
    return take(std::min(available, pieceLength_), 0, false);
}
