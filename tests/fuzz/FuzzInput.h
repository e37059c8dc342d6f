#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

// Takes a fuzzer's input apart front to back: single bytes for choices and fields cut
// at a separator byte. Past the end every byte reads as 0 and every field as empty.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(reinterpret_cast<const char*>(data)), size_(size) {}

    bool atEnd() const { return at_ >= size_; }
    uint8_t byte() { return atEnd() ? 0 : uint8_t(data_[at_++]); }
    // The bytes up to the next separator (taken too) or the end.
    QByteArray field(char separator = '\x01')
    {
        size_t end = at_;
        while (end < size_ && data_[end] != separator)
            ++end;
        QByteArray bytes(data_ + at_, qsizetype(end - at_));
        at_ = end < size_ ? end + 1 : end;
        return bytes;
    }
    QByteArray rest()
    {
        QByteArray bytes(data_ + at_, qsizetype(size_ - at_));
        at_ = size_;
        return bytes;
    }

private:
    const char* data_;
    size_t size_;
    size_t at_ = 0;
};

// What every harness needs once: the application object (the station's code runs
// inside one) and a scratch program folder, on a memory file system where there is
// one so that a file's flush to disk costs nothing.
struct FuzzEnvironment {
    static FuzzEnvironment& get()
    {
        static FuzzEnvironment environment;
        return environment;
    }
    QString folder() const { return dir->path(); }

private:
    FuzzEnvironment()
    {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        dir = QDir(QStringLiteral("/dev/shm")).exists()
                  ? std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/quorvn32-fuzz-XXXXXX"))
                  : std::make_unique<QTemporaryDir>();
        if (!dir->isValid()) {
            std::fprintf(stderr, "no scratch folder\n");
            std::abort();
        }
    }
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<QTemporaryDir> dir;
};

// A broken property of the code under test: reported like a crash, with the input kept.
#define FUZZ_CHECK(condition)                                                                                \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
