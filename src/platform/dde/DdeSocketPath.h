#pragma once

#include <QString>

#include <optional>

// Where the DDE server of one application listens: the Unix-domain socket <dir>/<application>,
// and whether that folder and socket are safe to talk through. The folder may sit in /tmp, so
// a folder or socket that another user owns, or that group or others may write, is refused:
// whoever controls it could put a server of their own in our place.
class DdeSocketPath {
public:
    enum class Status {
        Missing, // nothing at that path
        Safe,    // owned by this user, not writable by group or others, of the right kind
        Unsafe,  // present but refused; description() says why
    };

    struct Check {
        Status status = Status::Missing;
        QString description; // one line: why it is missing or refused; empty when safe
    };

    // A relative dir is taken from the current folder, here and once: the checks, the
    // connect, the listen and the unlink all use the one absolute path (a relative name
    // would mean another folder to the local-socket layer).
    DdeSocketPath(QString dir, QString application);

    // dir made absolute from the current folder, as it stands (no ".." folded away).
    static QString absoluteDir(const QString& dir);

    // $DDE_DIR, else $XDG_RUNTIME_DIR/dde, else /tmp/dde-<uid>.
    static QString defaultDir();
    // Why the application name cannot name a socket (empty, ".", "..", holds "/", TAB, CR,
    // LF or NUL), or nullopt when it can.
    static std::optional<QString> applicationProblem(const QString& application);

    const QString& dir() const { return dir_; }
    const QString& application() const { return application_; }
    QString path() const;
    // Why the path cannot be bound (longer than a socket address holds), or nullopt.
    std::optional<QString> pathProblem() const;

    // The folder must be a directory (a symbolic link to one only when the link belongs to this
    // user or to root) owned by this user and not writable by group or others.
    Check checkDirectory() const;
    // The socket must be a socket (not a link) owned by this user, not writable by group or others.
    Check checkSocket() const;
    // Creates the folder with mode 0700 (and missing parents) when it is missing, then checks it.
    Check ensureDirectory() const;

    // true when a socket itself (not a link to one) stands at the path.
    bool isSocketFile() const;

private:
    QString dir_;
    QString application_;
};
