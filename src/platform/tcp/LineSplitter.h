#pragma once

#include <QByteArray>

#include <optional>

// Cuts a received byte stream into the pieces a link connection hands over: text up to the
// line end (the line end itself dropped), or, for a line longer than the piece length, pieces
// of exactly that length. With an empty line end every byte that arrives is handed over as it
// comes, in pieces of at most the piece length.
//
// The buffer holds at most pieceLength + eol length - 1 bytes beyond what append() added last,
// as long as the caller takes every available piece with next() before appending again.
class LineSplitter {
public:
    struct Piece {
        QByteArray text;
        bool eol = false; // true: the text was ended by the line end
    };

    explicit LineSplitter(qsizetype pieceLength);

    const QByteArray& eol() const { return eol_; }
    // Takes effect for the bytes not yet handed over.
    void setEol(const QByteArray& eol);

    void append(const QByteArray& bytes);
    // The next complete line or full-length piece; nothing while more bytes are needed.
    std::optional<Piece> next();
    // At the end of the stream: the unterminated rest, in pieces of at most the piece length.
    std::optional<Piece> takeRest();

    qsizetype buffered() const { return buffer_.size() - pos_; }

private:
    Piece take(qsizetype length, qsizetype skip, bool eol);
    // Where the next line end starts at or after scanFrom_, or -1.
    qsizetype findEol() const;

    qsizetype pieceLength_;
    QByteArray eol_;
    QByteArray buffer_;
    qsizetype pos_ = 0;      // first byte not yet handed over
    qsizetype scanFrom_ = 0; // no line end starts between pos_ and here
};
