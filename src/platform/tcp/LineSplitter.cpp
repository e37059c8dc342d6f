#include "platform/tcp/LineSplitter.h"

#include <algorithm>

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

std::optional<LineSplitter::Piece> LineSplitter::next()
{
    const qsizetype available = buffered();
    if (available == 0)
        return std::nullopt;
    if (eol_.isEmpty())
        return take(std::min(available, pieceLength_), 0, false);

    const qsizetype found = buffer_.indexOf(eol_, scanFrom_);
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
