/*
 * Checks how LineSplitter cuts a byte stream into pieces at a line end or at a length limit.
 * feed() appends the stream in chunks and drains next() after each one, and feedThenEnd() also
 * collects what is left when the stream stops. The same stream is fed in several chunk sizes,
 * because the pieces must not depend on how the network split it. Results are compared as text
 * with a flag for the line end.
 */
#include "platform/tcp/LineSplitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// LF first, then CR: the reverse of the usual CRLF, which is why CRLF inside a line counts as text
// below.
const QByteArray LinkEol("\n\r");

// Pieces as "text|1" (ended by the line end) or "text|0".
std::vector<std::string> feed(LineSplitter& splitter, const QByteArray& stream, qsizetype chunk)
{
    std::vector<std::string> out;
    for (qsizetype at = 0; at < stream.size(); at += chunk) {
        // mid() shortens the last chunk by itself when fewer bytes remain.
        splitter.append(stream.mid(at, chunk));
        while (auto piece = splitter.next())
            out.push_back(piece->text.toStdString() + (piece->eol ? "|1" : "|0"));
    }
    return out;
}

// Plays a connection that closes: whatever takeRest() yields had no line end, so it is always
// marked 0.
std::vector<std::string> feedThenEnd(LineSplitter& splitter, const QByteArray& stream, qsizetype chunk)
{
    auto out = feed(splitter, stream, chunk);
    while (auto rest = splitter.takeRest())
        out.push_back(rest->text.toStdString() + "|0");
    return out;
}

TEST(LineSplitter, cutsAtTheLineEndWhateverTheSplits)
{
    struct Case {
        const char* what;
        QByteArray stream;
        std::vector<std::string> expected;
    };
    // In "F\n\n\r" the first LF is followed by another LF, so it is text and only the second
    // starts the line end. Fed byte by byte, the splitter must hold back each LF until the next
    // byte decides.
    const Case cases[] = {
        {"many lines in one packet", "ONE\n\rTWO\n\rTHREE\n\r", {"ONE|1", "TWO|1", "THREE|1"}},
        {"empty lines", "\n\r\n\rX\n\r", {"|1", "|1", "X|1"}},
        {"LF or CR alone stay in the text", "A\nB\rC\r\nD\n\r", {"A\nB\rC\r\nD|1"}},
        {"a CR before LF CR", "E\r\n\r", {"E\r|1"}},
        {"an LF before LF CR", "F\n\n\r", {"F\n|1"}},
        {"unterminated rest at the end", "G\n\rTAIL", {"G|1", "TAIL|0"}},
        {"rest that ends in half a line end", "H\n\rI\n", {"H|1", "I\n|0"}},
    };
    // One byte at a time, two, three, and the whole stream at once.
    for (const Case& c : cases)
        for (qsizetype chunk : {qsizetype(1), qsizetype(2), qsizetype(3), c.stream.size()}) {
            // A fresh splitter for each chunk size, so no leftover bytes reach the next run.
            LineSplitter splitter(2048);
            splitter.setEol(LinkEol);
            EXPECT_EQ(feedThenEnd(splitter, c.stream, chunk), c.expected)
                << c.what << ", chunks of " << chunk;
        }
}

TEST(LineSplitter, overLongLinesGoInPiecesOfTheLimit)
{
    struct Case {
        const char* what;
        qsizetype length;
        std::vector<std::pair<qsizetype, bool>> pieces; // lengths and eol flags of the x-runs
    };
    // A line end right after a full piece belongs to that piece: 4096 gives two pieces, the second
    // flagged, with no empty third. At 2049 the first piece goes out unflagged and the single byte
    // left carries the flag.
    const Case cases[] = {
        {"one short of the limit", 2047, {{2047, true}}},
        {"exactly the limit", 2048, {{2048, true}}},
        {"one over", 2049, {{2048, false}, {1, true}}},
        {"two full pieces", 4096, {{2048, false}, {2048, true}}},
        {"two pieces and one", 4097, {{2048, false}, {2048, false}, {1, true}}},
    };
    for (const Case& c : cases)
        for (qsizetype chunk : {qsizetype(1), qsizetype(1000), qsizetype(100000)}) {
            LineSplitter splitter(2048);
            splitter.setEol(LinkEol);
            // NEXT shows that the length count starts again after a long line. The largest chunk
            // exceeds the longest stream, so there everything arrives in one append.
            const QByteArray stream = QByteArray(c.length, 'x') + LinkEol + "NEXT" + LinkEol;
            std::vector<std::string> expected;
            for (const auto& [length, eol] : c.pieces)
                expected.push_back(std::string(static_cast<size_t>(length), 'x') + (eol ? "|1" : "|0"));
            expected.push_back("NEXT|1");
            EXPECT_EQ(feedThenEnd(splitter, stream, chunk), expected) << c.what << ", chunks of " << chunk;
        }
}

TEST(LineSplitter, lineEndAcrossTheCutAndBoundedBuffer)
{
    // An LF at the piece boundary that turns out not to start a line end stays in the text.
    LineSplitter splitter(4);
    splitter.setEol(LinkEol);
    // After "abcd" the limit of 4 is reached, but the LF could still begin a line end. Only X
    // settles it: "abcd" goes out unflagged and the LF opens the next piece.
    EXPECT_EQ(feedThenEnd(splitter, "abcd\nXY\n\r", 1), (std::vector<std::string>{"abcd|0", "\nXY|1"}));

    // A flood without a line end never holds more than a piece and a partial line end.
    LineSplitter flood(2048);
    flood.setEol(LinkEol);
    qsizetype handedOver = 0;
    for (int i = 0; i < 1000; ++i) {
        flood.append(QByteArray(1000, 'z'));
        while (auto piece = flood.next()) {
            EXPECT_EQ(piece->text.size(), 2048);
            handedOver += piece->text.size();
        }
        // The bound is 2048 + 2 - 1 = 2049 bytes: a full piece and an LF whose CR may follow.
        EXPECT_LE(flood.buffered(), 2048 + LinkEol.size() - 1);
    }
    // No byte is lost or doubled: of 1,000,000 bytes, 488 pieces take 999,424 and 576 stay
    // buffered.
    EXPECT_EQ(handedOver + flood.buffered(), 1000 * 1000);
}

TEST(LineSplitter, emptyLineEndHandsOverWhatArrives)
{
    // No setEol() here, so nothing counts as a line end: each chunk comes out as it arrived, LF
    // and CR included, and only the limit cuts it.
    LineSplitter splitter(2048);
    EXPECT_EQ(feed(splitter, "AB\n\rC", 2), (std::vector<std::string>{"AB|0", "\n\r|0", "C|0"}));
    LineSplitter big(2048);
    EXPECT_EQ(feed(big, QByteArray(3000, 'q'), 3000),
              (std::vector<std::string>{std::string(2048, 'q') + "|0", std::string(952, 'q') + "|0"}));

    // Setting a line end later cuts what is still buffered.
    LineSplitter later(2048);
    later.append("X\n\rY");
    later.setEol(LinkEol);
    auto piece = later.next();
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->text, QByteArray("X"));
    EXPECT_TRUE(piece->eol);
    // Y has no line end yet, so it stays in the buffer.
    EXPECT_FALSE(later.next());
}

} // namespace
